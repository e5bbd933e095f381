#include "toolkit/dialog_route.h"

#include "toolkit/dialog_card.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace platform {
namespace {

// The barrier: black at 54%, dark enough to say "not now" about everything below.
constexpr QColor barrierColor(0, 0, 0, 138);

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
    m_card->centreIn(size());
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
    // Only the top barrier dims: stacked dialogs never darken the window more than one does.
    if (isTop())
        painter.fillRect(rect(), barrierColor);
    DialogCard::paintShadow(painter, m_card->geometry());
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
