#pragma once

#include "browser/context_menu_request.h"

class QMenu;
class QWidget;

namespace platform {
class BrowserViewHandle;
}

// The menu for what the user opened it on, with only what fits a window that shows one service:
// spelling suggestions in a field, the link's and the image's items, editing in text fields, and
// Back, Forward and Reload on the page itself. Opens at the request's place and deletes itself
// when closed; returns it for those who want to look at it.
QMenu *showPageContextMenu(const platform::ContextMenuRequest &request, platform::BrowserViewHandle &handle,
                           QWidget *parent);
