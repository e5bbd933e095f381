#include "toolkit/dialog_route.h"

#include "toolkit/dialog_card.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace platform {
namespace {

// The barrier: black at 54%, dark enough to say "not now" about everything below.
constexpr QColor barrierColor(0, 0, 0, 138);
constexpr int minimumCardWidth = 280;
constexpr int maximumCardWidth = 560;
// Space kept between the card and the navigator's edges.
constexpr int horizontalMargin = 40;
constexpr int verticalMargin = 24;

} // namespace

DialogRoute::DialogRoute(Navigator *navigator, const DialogBuilder &builder)
    : Route(navigator) {
    m_card = new DialogCard(builder(this), this);
    setFocusProxy(m_card->firstFocus());
    // Focus that lands below the top dialog by any means (a click is not one: the barrier takes it)
    // is brought back.
    m_focusGuard =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepFocus(now); });
    // Only the top dialog draws the barrier, so dialogs stacked up never darken the window more.
    connect(navigator, &Navigator::routesChanged, this, qOverload<>(&QWidget::update));
}

DialogRoute::~DialogRoute() {
    // Focus moves while the widgets go; the guard must not see it with the route half gone.
    disconnect(m_focusGuard);
}

bool DialogRoute::isTop() const {
    const Navigator *navigator = Navigator::of(this);
    return navigator && !navigator->routes().isEmpty() && navigator->routes().constLast() == this;
}

void DialogRoute::dismiss() {
    if (isTop())
        Navigator::of(this)->pop();
}

void DialogRoute::keepFocus(QWidget *now) {
    if (!now || now == this || isAncestorOf(now) || !isTop())
        return;
    if (Navigator::of(this)->isAncestorOf(now))
        setFocus(Qt::OtherFocusReason);
}

void DialogRoute::placeCard() {
    const int available = qMax(0, width() - 2 * horizontalMargin);
    const int preferred = qBound(minimumCardWidth, m_card->sizeHint().width(), maximumCardWidth);
    const int cardWidth = qMin(preferred, available);
    const int cardHeight =
        m_card->hasHeightForWidth() ? m_card->heightForWidth(cardWidth) : m_card->sizeHint().height();
    // Centred; a card taller than the route starts at the top margin rather than above the edge.
    const int top = qMax(verticalMargin, (height() - cardHeight) / 2);
    m_card->setGeometry((width() - cardWidth) / 2, top, cardWidth, cardHeight);
    update();
}

bool DialogRoute::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Shortcuts of the widgets below must not fire while the dialog is up: the key is ours.
        event->accept();
        return true;
    case QEvent::LayoutRequest:
        placeCard();
        break;
    default:
        break;
    }
    return Route::event(event);
}

void DialogRoute::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (isTop())
        painter.fillRect(rect(), barrierColor);
    // A soft shadow just under the card lifts it off the barrier.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF card = m_card->geometry();
    for (int spread = 1; spread <= 4; ++spread) {
        painter.setBrush(QColor(0, 0, 0, 24));
        painter.drawRoundedRect(card.adjusted(-spread, -spread + 2, spread, spread + 2),
                                DialogCard::cornerRadius + spread, DialogCard::cornerRadius + spread);
    }
}

void DialogRoute::resizeEvent(QResizeEvent *event) {
    Route::resizeEvent(event);
    placeCard();
}

void DialogRoute::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        dismiss();
    // Whatever the dialog did not use stops here, short of the widgets below.
    event->accept();
}

void DialogRoute::mousePressEvent(QMouseEvent *event) {
    // The card takes its own presses; one that gets here is on the barrier.
    m_barrierPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void DialogRoute::mouseReleaseEvent(QMouseEvent *event) {
    const bool click = std::exchange(m_barrierPressed, false) && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint()) &&
                       !m_card->geometry().contains(event->position().toPoint());
    event->accept();
    if (click)
        dismiss();
}

void DialogRoute::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
}

void DialogRoute::wheelEvent(QWheelEvent *event) {
    event->accept();
}

void DialogRoute::contextMenuEvent(QContextMenuEvent *event) {
    event->accept();
}

} // namespace platform
