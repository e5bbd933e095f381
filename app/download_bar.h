#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

class DownloadRow;

namespace platform {
class Download;
}

// The downloads of the window, a row each, in a bar along its bottom edge. It shows itself when a
// download starts or one is refused, and the user can close it; rows that are still running come
// back with it.
class DownloadBar final : public QFrame {
    Q_OBJECT

public:
    // Finished rows beyond this many go, the oldest first; running rows always stay.
    static constexpr int mostRows = 5;

    explicit DownloadBar(QWidget *parent = nullptr);

    void add(platform::Download *download);
    // `count` downloads the page started on its own were refused since the user's last click.
    void showRefused(int count);
    // Hides the bar and forgets the finished rows.
    void dismiss();

    QList<DownloadRow *> rows() const;

private:
    void dropOldFinishedRows();

    QVBoxLayout *m_rows;
    QLabel *m_refused;
};
