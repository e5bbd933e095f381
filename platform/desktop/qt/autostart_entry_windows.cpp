#include "desktop/qt/autostart_entry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

struct Autostart {
    Q_DECLARE_TR_FUNCTIONS(Autostart)
};

const QString runKey = u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"_s;

} // namespace

AutostartEntry::AutostartEntry(QString name)
    : m_name(std::move(name)) {}

bool AutostartEntry::setEnabled(bool enabled) {
    QSettings run(runKey, QSettings::NativeFormat);
    if (enabled) {
        const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
        run.setValue(m_name, QString(u'"' + program + u"\" --background"_s));
    } else {
        run.remove(m_name);
    }
    run.sync();
    if (run.status() == QSettings::NoError)
        return true;
    qWarning().noquote() << Autostart::tr("Could not change the value %1 under %2.").arg(m_name, runKey);
    return false;
}

} // namespace platform
