#pragma once

#include "browser/page_dialogs.h"

#include <QPointer>

class QWidget;

namespace platform {
class BrowserViewHandle;
}

// Asks for a user name and password for the site (or proxy) and realm that asked: "Sign in" gives
// them, "Cancel" and a dialog closed without an answer give nothing. The password field is masked.
// It closes by itself when page goes away.
QCoro::Task<std::optional<platform::Credentials>>
showSignInDialog(QWidget *context, platform::AuthenticationRequest request,
                 QPointer<platform::BrowserViewHandle> page);
