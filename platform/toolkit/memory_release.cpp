/*
 * Puts releaseFreedMemory() off until requests pause, so a burst of them costs one release.
 */
#include "toolkit/memory_release.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <chrono>

namespace platform {
namespace {

constexpr std::chrono::milliseconds quietTime{500};

} // namespace

void releaseFreedMemorySoon() {
    // Becomes null when the application deletes the timer, so no dangling one is restarted.
    static QPointer<QTimer> quiet;
    if (!quiet) {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        quiet = new QTimer(application);
        quiet->setSingleShot(true);
        quiet->setInterval(quietTime);
        QObject::connect(quiet, &QTimer::timeout, [] { releaseFreedMemory(); });
    }
    // Restarts a running wait: calls at 0 and 300 ms release once, at about 800 ms.
    quiet->start();
}

} // namespace platform
