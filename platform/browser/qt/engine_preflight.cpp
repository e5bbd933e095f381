/*
 * Looks for the engine's helper program before the engine needs it and describes the problem if it
 * cannot be used. The candidates are tried in order, and the first path that exists settles the
 * result, good or bad.
 */
#include "browser/qt/engine_preflight.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// Gives the free functions below a tr() with a translation context of its own.
struct EnginePreflight {
    Q_DECLARE_TR_FUNCTIONS(EnginePreflight)
};

QString helperProcessName() {
#ifdef Q_OS_WIN
    return u"QtWebEngineProcess.exe"_s;
#else
    return u"QtWebEngineProcess"_s;
#endif
}

// The places the engine looks, in its order: the override alone when it is set.
QStringList helperProcessCandidates() {
    // A set override that points nowhere is therefore reported as missing, even if a helper lies
    // in one of the usual places.
    const QString override = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!override.isEmpty())
        return {override};
    const QString name = helperProcessName();
    return {QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + u'/' + name,
            QLibraryInfo::path(QLibraryInfo::BinariesPath) + u'/' + name,
            QCoreApplication::applicationDirPath() + u'/' + name};
}

} // namespace

std::optional<PlatformError> helperProcessProblem() {
    const QStringList candidates = helperProcessCandidates();
    for (const QString &candidate : candidates) {
        const QFileInfo file(candidate);
        if (!file.exists())
            continue;
        // A directory of that name, or a file without execute permission, ends the search: later
        // candidates are not tried in its place.
        if (!file.isFile() || !file.isExecutable()) {
            return PlatformError(
                errors::helperProcessNotExecutable,
                EnginePreflight::tr("The browser engine's helper program %1 cannot be run. Make it "
                                    "executable, or reinstall the application.")
                    .arg(file.absoluteFilePath()));
        }
        return std::nullopt;
    }
    return PlatformError(
        errors::helperProcessMissing,
        EnginePreflight::tr("The browser engine's helper program was not found (looked for %1). "
                            "Reinstall the application, or set QTWEBENGINEPROCESS_PATH to the "
                            "program's location.")
            .arg(candidates.join(u", "_s)));
}

} // namespace platform
