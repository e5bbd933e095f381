#pragma once

#include <QSet>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace platform {

// The application's own settings: one small INI file in the platform's config location, which the
// user may delete to start fresh. A file that cannot be read or parsed, and a value of the wrong
// kind, are ignored with one line on stderr; nothing here throws.
class Settings {
public:
    // <config location>/settings.ini, e.g. ~/.config/service-window/settings.ini on Linux.
    static QString defaultFilePath();

    explicit Settings(const QString &filePath);
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;
    // Saves what changed since the last save.
    ~Settings();

    QString filePath() const { return m_filePath; }

    // Absent when the key is not set or does not hold a value of that kind.
    std::optional<int> integer(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    std::optional<bool> flag(const QString &key) const;
    std::optional<QString> text(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Writes the file now; a failure is reported on stderr and the settings stay in memory. A file
    // that could not be read is left alone.
    void save();

private:
    std::optional<QVariant> stored(const QString &key) const;
    void ignoreValue(const QString &key, const QString &kind) const;

    QString m_filePath;
    std::unique_ptr<QSettings> m_file;
    bool m_unreadable = false;
    bool m_changed = false;
    // Each value of the wrong kind is reported once, however often it is read.
    mutable QSet<QString> m_reported;
};

} // namespace platform
