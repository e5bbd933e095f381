#pragma once

#include "browser/permission.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace platform {
class BrowserViewHandle;
}

// Asks the user whether the page may have `kind`: "Deny" answers deny, "Allow" allow, and a
// prompt closed without an answer none. The prompt closes by itself when the page is gone.
QCoro::Task<platform::PermissionDecision> showPermissionPrompt(QWidget *context,
                                                               platform::PermissionKind kind,
                                                               const platform::BrowserViewHandle *page);
