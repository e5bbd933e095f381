#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// Hands a link the user chose to the system: a web address to their browser, mailto: and tel: to
// the programs registered for them. Any other scheme is refused with a line on stderr, so that a
// page cannot start whatever program claims a scheme. True when it was handed over.
bool openInSystem(const QUrl &url);

// A downloaded file, with the program the system has for its type.
bool openFile(const QString &path);

// The folder that holds a file, in the system's file manager.
bool showInFolder(const QString &path);

} // namespace platform
