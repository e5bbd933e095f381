#pragma once

#include "toolkit/dialog.h"

#include <QElapsedTimer>
#include <QWidget>
#include <chrono>

class QLabel;
class QPainter;
class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace platform {

class FittingScrollArea;

// The dialog itself: a rounded card with a bold title, the content lines, its fields and choices, and
// the actions in a row at the trailing edge. Tab stays among its fields, choices and actions. Accessibility
// sees it as a dialog named after its title, described by its content. Actions with an arming delay
// are disabled until it has passed. Where the area it is centred in is too low for it, its content,
// fields and choices scroll between the title and the actions.
class DialogCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 8;
    static constexpr int leastWidth = 280;

    explicit DialogCard(const AlertDialog &dialog, QWidget *parent = nullptr);

    // Where focus goes when the dialog appears: its first field, else its main action, else its first
    // action, else the card; an action only once it is armed.
    QWidget *firstFocus();
    // New texts for the content lines, as many as it was made with; focus and presses stay.
    void setContent(const QStringList &content);
    // Takes its width and height within `area`, centred, and at least `least` wide where the area allows.
    void centreIn(const QSize &area, int least = leastWidth);
    // The soft shadow under a card at `geometry`, which lifts it off what is below.
    static void paintShadow(QPainter &painter, const QRectF &geometry);

    QStringList fieldTexts() const;
    int choice() const;

Q_SIGNALS:
    // The actions take presses from now on; the focus, if the card itself held it, is on firstFocus().
    void armed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The card's height at this width, the body made to scroll where the card would be taller than
    // `available`.
    int fitHeight(int width, int available);
    void arm();
    void armIfDue();

    FittingScrollArea *m_body = nullptr;
    QList<QLabel *> m_lines;
    QList<QPushButton *> m_buttons;
    QList<QLineEdit *> m_fields;
    QButtonGroup *m_choices = nullptr;
    // Everything Tab goes round, in order.
    QList<QWidget *> m_focusChain;
    int m_mainAction = -1;
    QElapsedTimer m_shown;
    std::chrono::milliseconds m_armDelay{0};
    bool m_armed = true;
};

} // namespace platform
