/*
 * Shows a widget, then delivers at once the UpdateLater events queued for any object.
 */
#include "toolkit/show_with_next_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace platform {

void showWithNextFrame(QWidget *widget) {
    widget->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

} // namespace platform
