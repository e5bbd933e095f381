#pragma once

#include "browser/permission.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>

class QWidget;

namespace platform {
class BrowserViewHandle;
}

// Asks the user whether the page of origin may have `kind`, naming the site and, for a kind only the
// detail tells, what it is: "Deny" answers deny, "Allow" allow, and a prompt closed without an
// answer none. It closes by itself when page (if given) goes away.
QCoro::Task<platform::PermissionDecision>
showPermissionPrompt(QWidget *context, QUrl origin, platform::PermissionKind kind,
                     platform::PermissionDetail detail, QPointer<platform::BrowserViewHandle> page = {});
