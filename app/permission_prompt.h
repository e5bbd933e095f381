#pragma once

#include "browser/permission.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class QWidget;

namespace platform {
class BrowserViewHandle;
}

// Asks the user whether the page may have `kind`: "Deny" answers deny, "Allow" allow, and a
// prompt closed without an answer none. It closes by itself when page (if given) goes away.
QCoro::Task<platform::PermissionDecision>
showPermissionPrompt(QWidget *context, platform::PermissionKind kind,
                     QPointer<platform::BrowserViewHandle> page = {});
