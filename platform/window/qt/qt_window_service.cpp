#include "window/qt/qt_window_service.h"

#include "errors/platform_error.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace platform {

QCoro::Task<> QtWindowService::ready() {
    if (!qApp)
        throw PlatformError(errors::toolkitNotReady,
                            u"The window service was asked before the toolkit started."_s);
    // Requests can be taken once the event loop runs.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!QGuiApplication::primaryScreen())
        throw PlatformError(errors::noScreen,
                            u"No screen is connected. Connect a display and start the application again."_s);
}

QCoro::Task<> QtWindowService::setFullScreen(bool fullScreen) {
    if (!m_window)
        co_return;
    // The other state flags (maximized) stay as they were, so leaving restores them.
    const Qt::WindowStates state = m_window->windowState();
    const Qt::WindowStates wanted = fullScreen ? state | Qt::WindowFullScreen : state & ~Qt::WindowFullScreen;
    if (wanted != state)
        m_window->setWindowState(wanted);
    co_return;
}

} // namespace platform
