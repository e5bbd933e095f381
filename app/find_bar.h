#pragma once

#include "browser/find_result.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace platform {
class BrowserViewHandle;
}

// Finds text in the page: the number of matches and which one is selected ("3 of 12"), Enter and
// Shift+Enter for the next and previous match, Escape closes it and clears the highlight.
class FindBar final : public QWidget {
    Q_OBJECT

public:
    explicit FindBar(platform::BrowserViewHandle &handle, QWidget *parent = nullptr);

    // Shows the bar with its text selected, and finds that text again.
    void open();
    void close();

    QString text() const;
    // What the bar says about the matches: "3 of 12", "No matches", or nothing.
    QString matchesText() const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void find(platform::FindDirection direction);
    void showResult(platform::FindResult result);

    platform::BrowserViewHandle &m_handle;
    QLineEdit *m_field;
    QLabel *m_matches;
    QToolButton *m_previous;
    QToolButton *m_next;
};
