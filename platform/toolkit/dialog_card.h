#pragma once

#include "toolkit/dialog.h"

#include <QElapsedTimer>
#include <QWidget>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace platform {

// The dialog itself: a rounded card with a bold title, the content lines, its fields and choices, and
// the actions in a row at the trailing edge. Tab stays among its fields, choices and actions. Accessibility
// sees it as a dialog named after its title, described by its content.
class DialogCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 8;

    explicit DialogCard(const AlertDialog &dialog, QWidget *parent = nullptr);

    // Where focus goes when the dialog appears: its first field, else its main action, else its first
    // action, else the card.
    QWidget *firstFocus();

    QStringList fieldTexts() const;
    int choice() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void press(const DialogAction &action, std::chrono::milliseconds armDelay) const;

    QList<QPushButton *> m_buttons;
    QList<QLineEdit *> m_fields;
    QButtonGroup *m_choices = nullptr;
    // Everything Tab goes round, in order.
    QList<QWidget *> m_focusChain;
    int m_mainAction = -1;
    QElapsedTimer m_shown;
};

} // namespace platform
