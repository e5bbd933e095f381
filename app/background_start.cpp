/*
 * Picks the window's first show from the start mode and the tray; a hidden start without an
 * available tray also launches a detached wait that minimizes the window if none turns up.
 */
#include "background_start.h"

#include "async/detached.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds trayWait = 10s;
constexpr std::chrono::milliseconds trayCheckInterval = 250ms;

// Sleeps before each check, so 10 s at 250 ms gives at most 40 checks. The window may be destroyed
// during a sleep, hence the QPointer; tray must not be null, which setFirstShow rules out first.
QCoro::Task<> minimizeUnlessATrayComes(QPointer<platform::ApplicationFrame> frame,
                                       std::shared_ptr<platform::TrayIcon> tray) {
    for (std::chrono::milliseconds waited = 0ms; waited < trayWait; waited += trayCheckInterval) {
        co_await QCoro::sleepFor(trayCheckInterval);
        if (!frame || tray->isAvailable())
            co_return;
    }
    // Unless the user has brought it up meanwhile.
    if (frame && !frame->isVisible())
        frame->showMinimized();
}

} // namespace

void setFirstShow(platform::ApplicationFrame &frame, StartMode mode,
                  std::shared_ptr<platform::TrayIcon> tray) {
    using FirstShow = platform::ApplicationFrame::FirstShow;
    if (mode == StartMode::Shown) {
        frame.setFirstShow(FirstShow::Shown);
        return;
    }
    if (!tray) {
        frame.setFirstShow(FirstShow::Minimized);
        return;
    }
    frame.setFirstShow(FirstShow::Hidden);
    if (!tray->isAvailable())
        platform::startDetached(minimizeUnlessATrayComes(&frame, std::move(tray)));
}
