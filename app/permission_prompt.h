#pragma once

#include "browser/permission.h"

#include <QCoro/QCoroTask>

class QWidget;

// Asks the user whether the page may have `kind`: "Deny" answers deny, "Allow" allow, and a
// prompt closed without an answer none.
QCoro::Task<platform::PermissionDecision> showPermissionPrompt(QWidget *context,
                                                               platform::PermissionKind kind);
