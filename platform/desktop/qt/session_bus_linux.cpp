/*
 * Opens the session bus connection on a short-lived thread, whose finished signal takes the result
 * to the context's thread and then frees the thread object.
 */
#include "desktop/qt/session_bus.h"

#include <QDBusConnection>
#include <QPointer>
#include <QThread>
#include <atomic>

namespace platform {
namespace {

class BusConnection final : public QThread {
public:
    std::atomic<bool> connected = false;

private:
    void run() override { connected = QDBusConnection::sessionBus().isConnected(); }
};

} // namespace

void reachSessionBus(QObject *context, std::function<void(bool connected)> reached) {
    auto *connecting = new BusConnection;
    QObject::connect(connecting, &QThread::finished, context,
                     [connecting, reached = std::move(reached)] { reached(connecting->connected); });
    // Connected second, so that with `context` in the calling thread the result is read before the
    // object is deleted.
    QObject::connect(connecting, &QThread::finished, connecting, &QObject::deleteLater);
    connecting->start();
}

} // namespace platform
