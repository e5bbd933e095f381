/*
 * Walks up from the given widget, itself included, to the nearest Route, which its Navigator then
 * removes from the stack.
 */
#include "toolkit/close_dialog.h"

#include "toolkit/navigator.h"

namespace platform {

void closeDialog(QWidget *dialogContext) {
    Route *route = nullptr;
    for (QWidget *widget = dialogContext; widget && !route; widget = widget->parentWidget())
        route = qobject_cast<Route *>(widget);
    if (Navigator *navigator = route ? Navigator::of(route) : nullptr)
        navigator->remove(route);
}

} // namespace platform
