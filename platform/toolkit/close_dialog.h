#pragma once

#include <QObject>

class QWidget;

namespace platform {

// Closes the dialog whose route holds dialogContext, without a result, wherever the route is in the
// navigator's stack. Does nothing once it has closed.
void closeDialog(QWidget *dialogContext);

// Closes it when `sender` emits `signal`: for example, when the page that asked went away.
template <typename Sender, typename Signal>
void closeDialogOn(QWidget *dialogContext, const Sender *sender, Signal signal) {
    QObject::connect(sender, signal, dialogContext, [dialogContext] { closeDialog(dialogContext); });
}

} // namespace platform
