#pragma once

#include "browser/page_dialogs.h"

#include <QPointer>

class QWidget;

namespace platform {
class BrowserViewHandle;
}

// Shows the page's alert, confirm or prompt, titled with the page's host: "OK" accepts (with what
// was typed into a prompt), "Cancel" and a dialog closed without an answer do not, and "Don't show
// more dialogs from this page", when offered, does not and silences the page. It closes by itself
// when page goes away.
QCoro::Task<platform::ScriptDialogAnswer> showScriptDialog(QWidget *context,
                                                           platform::ScriptDialogRequest request,
                                                           QPointer<platform::BrowserViewHandle> page);
