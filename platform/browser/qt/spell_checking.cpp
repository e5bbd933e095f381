#include "browser/qt/spell_checking.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWebEngineProfile>

using namespace Qt::StringLiterals;

namespace platform {

void locateInstalledDictionaries() {
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DICTIONARIES_PATH"))
        return;
    const QDir applicationDir(QCoreApplication::applicationDirPath());
    if (QFileInfo::exists(applicationDir.filePath(u"qtwebengine_dictionaries"_s)))
        return;
    // Installed under the data folder where executables may not keep data beside them (Linux).
    const QString installed =
        QDir::cleanPath(applicationDir.filePath(QStringLiteral(INSTALLED_DICTIONARIES_PATH)));
    if (QFileInfo::exists(installed))
        qputenv("QTWEBENGINE_DICTIONARIES_PATH", QFile::encodeName(installed));
}

void checkSpelling(QWebEngineProfile *profile) {
    profile->setSpellCheckLanguages({u"en-US"_s});
    profile->setSpellCheckEnabled(true);
}

} // namespace platform
