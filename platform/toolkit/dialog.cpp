/*
 * Opens a dialog as a route on the context's navigator and reads back what the user entered. The
 * readers climb from a widget inside the dialog to its DialogRoute, then search down for the card
 * that holds the fields and choices.
 */
#include "toolkit/dialog.h"

#include "toolkit/dialog_card.h"
#include "toolkit/dialog_route.h"
#include "toolkit/navigator.h"
#include "toolkit/route_result.h"

#include <stdexcept>

namespace platform {

// Not a coroutine itself: the checks throw from the call, and the route is pushed before the
// caller awaits the returned task.
QCoro::Task<std::optional<QVariant>> showDialog(QWidget *context, DialogBuilder builder) {
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        throw std::logic_error("showDialog: the context widget has no Navigator above it");
    if (!builder)
        throw std::logic_error("showDialog: no builder for the dialog");
    auto *route = new DialogRoute(navigator, builder);
    // Listening starts before the push, so no way of ending the route is missed.
    QCoro::Task<std::optional<QVariant>> result = poppedResult(route);
    navigator->push(route);
    return result;
}

namespace {

DialogRoute *routeOf(const QWidget *dialogContext) {
    for (auto *widget = const_cast<QWidget *>(dialogContext); widget; widget = widget->parentWidget()) {
        if (auto *route = qobject_cast<DialogRoute *>(widget))
            return route;
    }
    return nullptr;
}

// Null when no dialog route is above the widget or the route holds no card.
const DialogCard *cardOf(const QWidget *dialogContext) {
    const DialogRoute *route = routeOf(dialogContext);
    return route ? route->findChild<const DialogCard *>() : nullptr;
}

} // namespace

QStringList dialogFieldTexts(const QWidget *dialogContext) {
    const DialogCard *card = cardOf(dialogContext);
    return card ? card->fieldTexts() : QStringList();
}

// A card without choices gives -1 too, just as a missing card does.
int dialogChoice(const QWidget *dialogContext) {
    const DialogCard *card = cardOf(dialogContext);
    return card ? card->choice() : -1;
}

} // namespace platform
