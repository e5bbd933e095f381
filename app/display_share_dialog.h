#pragma once

#include "browser/page_dialogs.h"

#include <QPointer>

class QWidget;

namespace platform {
class BrowserViewHandle;
}

// Asks which of the screens and windows offered the page sees: "Share" gives the chosen one's
// index, "Cancel" and a dialog closed without an answer give none. It closes by itself when page
// goes away.
QCoro::Task<std::optional<qsizetype>> showDisplayShareDialog(QWidget *context,
                                                             platform::DisplayShareRequest request,
                                                             QPointer<platform::BrowserViewHandle> page);
