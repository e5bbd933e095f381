#include "toolkit/dialog_route.h"

#include "toolkit/card_overlay.h"
#include "toolkit/dialog_card.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace platform {
namespace {

constexpr char keptOverDialogs[] = "keptOverDialogs";

} // namespace

void keepOverDialogs(QAction *action) {
    action->setProperty(keptOverDialogs, true);
}

DialogRoute::DialogRoute(Navigator *navigator, const DialogBuilder &builder)
    : Route(navigator)
    , m_overlay(new CardOverlay(this)) {
    DialogCard *card = m_overlay->setCard(builder(this));
    setFocusProxy(card->firstFocus());
    // Its actions take the focus once they can take presses.
    connect(card, &DialogCard::armed, this, [this, card] { setFocusProxy(card->firstFocus()); });
    connect(m_overlay, &CardOverlay::barrierClicked, this, &DialogRoute::dismiss);
    // Focus that lands below the top dialog by any means (a click is not one: the barrier takes it)
    // is brought back.
    m_focusGuard =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepFocus(now); });
    // Only the top dialog dims, so dialogs stacked up never darken the window more than one does.
    connect(navigator, &Navigator::routesChanged, this, [this] { m_overlay->setDimmed(isTop()); });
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

bool DialogRoute::isKeptOverDialogs(const QKeyEvent *key) const {
    const QKeySequence pressed(key->keyCombination());
    const QList<QAction *> actions = window()->findChildren<QAction *>();
    return std::any_of(actions.begin(), actions.end(), [&pressed](const QAction *action) {
        return action->property(keptOverDialogs).toBool() && action->isEnabled() &&
               action->shortcuts().contains(pressed);
    });
}

bool DialogRoute::event(QEvent *event) {
    // Shortcuts of the widgets below must not fire while the dialog is up, but for those kept over
    // dialogs: the key is ours.
    if (event->type() == QEvent::ShortcutOverride && !isKeptOverDialogs(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return Route::event(event);
}

void DialogRoute::resizeEvent(QResizeEvent *event) {
    Route::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

void DialogRoute::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        dismiss();
    // Whatever the dialog did not use stops here, short of the widgets below.
    event->accept();
}

} // namespace platform
