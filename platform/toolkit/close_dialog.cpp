#include "toolkit/close_dialog.h"

#include "toolkit/navigator.h"

namespace platform {

void closeDialog(QWidget *dialogContext) {
    Route *route = nullptr;
    for (QWidget *widget = dialogContext; widget && !route; widget = widget->parentWidget())
        route = qobject_cast<Route *>(widget);
    Navigator *navigator = Navigator::of(route);
    if (!route || !navigator || !navigator->routes().contains(route))
        return;
    if (navigator->routes().constLast() == route) {
        navigator->pop();
        return;
    }
    // A route below the top one: the navigator lets a deleted route leave its stack, and the route
    // ends without a result.
    delete route;
}

} // namespace platform
