#include "toolkit/card_overlay.h"

#include "toolkit/dialog_card.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace platform {
namespace {

// Black at 54%, dark enough to say "not now" about everything below.
constexpr QColor barrierColor(0, 0, 0, 138);

} // namespace

CardOverlay::CardOverlay(QWidget *parent)
    : QWidget(parent)
    , m_leastCardWidth(DialogCard::leastWidth) {}

DialogCard *CardOverlay::setCard(const AlertDialog &dialog) {
    delete m_card;
    m_card = new DialogCard(dialog, this);
    m_card->show();
    placeCard();
    return m_card;
}

void CardOverlay::removeCard() {
    delete m_card;
    m_card = nullptr;
    update();
}

void CardOverlay::setLeastCardWidth(int width) {
    m_leastCardWidth = width;
    placeCard();
}

void CardOverlay::setDimmed(bool dimmed) {
    m_dimmed = dimmed;
    update();
}

void CardOverlay::placeCard() {
    if (m_card)
        m_card->centreIn(size(), m_leastCardWidth);
    update();
}

bool CardOverlay::event(QEvent *event) {
    // The card's content changed its height.
    if (event->type() == QEvent::LayoutRequest)
        placeCard();
    return QWidget::event(event);
}

void CardOverlay::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (m_dimmed)
        painter.fillRect(rect(), barrierColor);
    if (m_card)
        DialogCard::paintShadow(painter, m_card->geometry());
}

void CardOverlay::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeCard();
}

// What lands on the barrier stops there, short of what is below.
void CardOverlay::mousePressEvent(QMouseEvent *event) {
    // The card takes its own presses; one that gets here is on the barrier.
    m_barrierPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CardOverlay::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    const bool click = std::exchange(m_barrierPressed, false) && event->button() == Qt::LeftButton &&
                       rect().contains(at) && !(m_card && m_card->geometry().contains(at));
    event->accept();
    if (click)
        Q_EMIT barrierClicked();
}

void CardOverlay::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
}

void CardOverlay::wheelEvent(QWheelEvent *event) {
    event->accept();
}

void CardOverlay::contextMenuEvent(QContextMenuEvent *event) {
    event->accept();
}

} // namespace platform
