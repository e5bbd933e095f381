#pragma once

class QWidget;

namespace platform {
class BrowserViewHandle;
}

// F5 and Ctrl+R reload the page, Shift+F5 and Ctrl+Shift+R without the cache, wherever the focus is
// in `screen`'s window, as long as no dialog is up.
void addReloadKeys(QWidget *screen, platform::BrowserViewHandle &handle);
