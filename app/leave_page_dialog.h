#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>

class QWidget;

namespace platform {
class BrowserViewHandle;
}

// Asks whether to leave a page whose beforeunload handler asked for it: true for "Leave"; false
// for "Stay" and for a dialog closed without an answer. It closes by itself when page goes away.
QCoro::Task<bool> showLeavePageDialog(QWidget *context, QPointer<platform::BrowserViewHandle> page);
