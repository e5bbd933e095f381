#include "browser/system_handlers.h"

#include "browser/open_policy.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace platform {

bool openInSystem(const QUrl &url) {
    if (!leavesForTheSystem(url)) {
        qWarning("Refused to hand %s to the system: only web, mailto: and tel: links leave the window",
                 qUtf8Printable(addressForLog(url)));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool openFile(const QString &path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool showInFolder(const QString &path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace platform
