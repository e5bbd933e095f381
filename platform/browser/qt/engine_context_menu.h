#pragma once

#include "browser/context_menu_request.h"

class QWebEngineView;

namespace platform {

// What the engine reported about the context menu the user opened at `position` (in the view's
// coordinates), with the page's history as it is now.
ContextMenuRequest contextMenuRequestOf(const QWebEngineView &view, QPoint position);

} // namespace platform
