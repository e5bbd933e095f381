#include "desktop/qt/autostart_entry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

struct Autostart {
    Q_DECLARE_TR_FUNCTIONS(Autostart)
};

QString entryPath() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(u"autostart/"_s + QGuiApplication::desktopFileName() + u".desktop"_s);
}

// The desktop entry's quoting of one argument of Exec: in double quotes, with \ " ` $ escaped; a
// per cent sign doubled, as it starts a field code.
QString quotedArgument(QString argument) {
    argument.replace(u'\\', u"\\\\"_s)
        .replace(u'"', u"\\\""_s)
        .replace(u'`', u"\\`"_s)
        .replace(u'$', u"\\$"_s);
    argument.replace(u'%', u"%%"_s);
    // The entry's own escapes of a string value come on top.
    argument.replace(u'\\', u"\\\\"_s);
    return u'"' + argument + u'"';
}

QString entryText(const QString &name) {
    return u"[Desktop Entry]\n"
           u"Type=Application\n"
           u"Name=%1\n"
           u"Exec=%2 --background\n"
           u"Icon=%3\n"
           u"Terminal=false\n"
           u"X-GNOME-Autostart-enabled=true\n"_s.arg(name,
                                                     quotedArgument(QCoreApplication::applicationFilePath()),
                                                     QGuiApplication::desktopFileName());
}

} // namespace

AutostartEntry::AutostartEntry(QString name)
    : m_name(std::move(name)) {}

bool AutostartEntry::setEnabled(bool enabled) {
    const QString path = entryPath();
    if (!enabled) {
        if (!QFile::exists(path) || QFile::remove(path))
            return true;
        qWarning().noquote() << Autostart::tr("Could not remove %1: it stays, and starts the application at "
                                              "sign-in until it is removed.")
                                    .arg(path);
        return false;
    }
    QSaveFile file(path);
    if (QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)) {
        file.write(entryText(m_name).toUtf8());
        if (file.commit())
            return true;
    }
    qWarning().noquote()
        << Autostart::tr("Could not write %1: the application does not start at sign-in.").arg(path);
    return false;
}

} // namespace platform
