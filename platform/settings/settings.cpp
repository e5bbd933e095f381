/*
 * Keeps the settings in a QSettings object over one INI file. The getters fetch through stored()
 * and work on the value's text, so a missing key and one that does not parse both come back as
 * nullopt, but only the latter is reported. Changes set m_changed, which save() clears and the
 * destructor checks. The constructor settles what a bad file means: a damaged one is replaced, an
 * unreadable one makes save() write nothing.
 */
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cmath>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// Lends the messages a translation context, since Settings is no QObject with a tr() of its own.
struct SettingsFile {
    Q_DECLARE_TR_FUNCTIONS(SettingsFile)
};

} // namespace

QString Settings::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(u"settings.ini"_s);
}

Settings::Settings(const QString &filePath)
    : m_filePath(filePath)
    , m_file(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
    switch (m_file->status()) {
    case QSettings::NoError:
        return;
    case QSettings::FormatError:
        qWarning().noquote() << SettingsFile::tr(
                                    "Ignoring the settings file %1: it is damaged. Starting with the default "
                                    "settings; the file is replaced when they are next saved.")
                                    .arg(filePath);
        // QSettings never writes over a file it cannot parse, and keeps its first error for good.
        m_file.reset();
        QFile::remove(filePath);
        // With the damaged file gone, a new object starts empty and without the old error, so
        // later saves can go through.
        m_file = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
        return;
    case QSettings::AccessError:
        qWarning().noquote()
            << SettingsFile::tr("Ignoring the settings file %1: it cannot be read. Starting with the default "
                                "settings, which are not saved while the file cannot be read.")
                   .arg(filePath);
        // Keeps save() from calling sync() over contents that were never read.
        m_unreadable = true;
        return;
    }
}

Settings::~Settings() {
    if (m_changed)
        save();
}

std::optional<QVariant> Settings::stored(const QString &key) const {
    if (!m_file->contains(key))
        return std::nullopt;
    return m_file->value(key);
}

void Settings::ignoreValue(const QString &key, const QString &kind) const {
    if (m_reported.contains(key))
        return;
    m_reported.insert(key);
    qWarning().noquote()
        << SettingsFile::tr("Ignoring the setting %1 in %2: it is not %3.").arg(key, filePath(), kind);
}

std::optional<int> Settings::integer(const QString &key) const {
    const std::optional<QVariant> value = stored(key);
    if (!value)
        return std::nullopt;
    bool ok = false;
    // Going through text treats a value set in this run like one read from the file: a double 12.5
    // fails just as "12.5" does, where QVariant's own toInt() would convert it.
    const int result = value->toString().toInt(&ok);
    if (!ok) {
        ignoreValue(key, SettingsFile::tr("a whole number"));
        return std::nullopt;
    }
    return result;
}

std::optional<double> Settings::number(const QString &key) const {
    const std::optional<QVariant> value = stored(key);
    if (!value)
        return std::nullopt;
    bool ok = false;
    const double result = value->toString().toDouble(&ok);
    if (!ok || !std::isfinite(result)) {
        ignoreValue(key, SettingsFile::tr("a number"));
        return std::nullopt;
    }
    return result;
}

std::optional<bool> Settings::flag(const QString &key) const {
    const std::optional<QVariant> value = stored(key);
    if (!value)
        return std::nullopt;
    const QString text = value->toString();
    // Only these exact lower-case words count, which is also how a bool given to setValue() reads
    // as text; "1" or "True" is reported and ignored.
    if (text == u"true"_s)
        return true;
    if (text == u"false"_s)
        return false;
    ignoreValue(key, SettingsFile::tr("true or false"));
    return std::nullopt;
}

std::optional<QString> Settings::text(const QString &key) const {
    const std::optional<QVariant> value = stored(key);
    if (!value)
        return std::nullopt;
    return value->toString();
}

void Settings::setValue(const QString &key, const QVariant &value) {
    // The old complaint no longer applies: if the new value is of the wrong kind too, it is
    // reported again.
    m_reported.remove(key);
    m_file->setValue(key, value);
    m_changed = true;
}

void Settings::remove(const QString &key) {
    m_reported.remove(key);
    m_file->remove(key);
    m_changed = true;
}

void Settings::save() {
    // Cleared even when the write then fails, so the destructor does not repeat the attempt and
    // its warning unless something changes again.
    m_changed = false;
    if (m_unreadable)
        return;
    m_file->sync();
    if (m_file->status() == QSettings::NoError)
        return;
    qWarning().noquote()
        << SettingsFile::tr("Could not save the settings to %1: the file or its folder cannot be written.")
               .arg(filePath());
}

} // namespace platform
