#pragma once

#include "toolkit/dialog.h"

#include <QPointer>
#include <QUrl>
#include <chrono>

namespace platform {
class BrowserViewHandle;
}

// What the prompts and dialogs shown for the page share.

// Long enough that a click or key meant for the page cannot answer a prompt the page put under it.
inline constexpr std::chrono::milliseconds pagePromptArmDelay{500};

// An action that closes the dialog of dialogContext with the result made when it is pressed.
platform::DialogAction closingWith(const QString &label, QWidget *dialogContext,
                                   std::function<QVariant()> result);

// Closes the dialog of dialogContext without a result once the page that asked for it goes away.
void closeWithPage(QWidget *dialogContext, const QPointer<platform::BrowserViewHandle> &page);

// How a dialog of the page names it: its host, and its port when the address has one.
QString pageHost(const QUrl &url);
