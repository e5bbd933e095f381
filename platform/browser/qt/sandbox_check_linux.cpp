// Linux: the engine's sandbox needs a user that is not root and unprivileged user namespaces.
#include "browser/qt/engine_preflight.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// Gives the free functions below a tr() with its own translation context.
struct SandboxCheck {
    Q_DECLARE_TR_FUNCTIONS(SandboxCheck)
};

bool sandboxTurnedOff() {
    // Being set is enough: even a value of 0 counts as turned off.
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return true;
    const QString noSandbox = u"--no-sandbox"_s;
    // Split into whole words, so that a longer flag that merely contains this text does not match.
    if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS")
            .split(u' ', Qt::SkipEmptyParts)
            .contains(noSandbox))
        return true;
    return QCoreApplication::arguments().contains(noSandbox);
}

// A kernel setting that reads "0" turns user namespaces off.
bool kernelSettingIsZero(const QString &path) {
    QFile file(path);
    // A file that is missing or unreadable counts as not zero, since not every kernel has both
    // settings. Trimming drops the line break, so "0\n" matches.
    return file.open(QIODevice::ReadOnly) && file.readAll().trimmed() == "0";
}

} // namespace

std::optional<PlatformError> sandboxProblem() {
    // Comes first: with the sandbox turned off, neither root nor missing namespaces stand in its
    // way.
    if (sandboxTurnedOff())
        return std::nullopt;
    // The effective user decides, so a program started by an ordinary user but running with root's
    // rights is caught too.
    if (geteuid() == 0) {
        return PlatformError(
            errors::sandboxUnavailable,
            SandboxCheck::tr("The browser engine's sandbox cannot run as root. Start the application "
                             "as an ordinary user."));
    }
    // Either setting at zero is enough to report the problem.
    if (kernelSettingIsZero(u"/proc/sys/kernel/unprivileged_userns_clone"_s) ||
        kernelSettingIsZero(u"/proc/sys/user/max_user_namespaces"_s)) {
        return PlatformError(
            errors::sandboxUnavailable,
            SandboxCheck::tr(
                "The browser engine's sandbox needs user namespaces, which this system has turned "
                "off. Ask your administrator to enable them (kernel.unprivileged_userns_clone=1)."));
    }
    return std::nullopt;
}

} // namespace platform
