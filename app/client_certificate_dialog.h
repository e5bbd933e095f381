#pragma once

#include "browser/page_dialogs.h"

#include <QPointer>

class QWidget;

namespace platform {
class BrowserViewHandle;
}

// Asks which of the offered certificates identifies the user to the site: "Send certificate" gives
// the chosen one's index; "Continue without" and a dialog closed without an answer give none. It
// closes by itself when page goes away.
QCoro::Task<std::optional<qsizetype>> showClientCertificateDialog(QWidget *context,
                                                                  platform::ClientCertificateRequest request,
                                                                  QPointer<platform::BrowserViewHandle> page);
