/*
 * Assembles the window: the browser screen becomes the home of a navigator, the navigator goes
 * into a frame, and the helpers are attached to that frame. The order in build() matters: the
 * window service is given the frame before its title and placement are dealt with, and the browser
 * is attached last, after the helpers that take its handle have been made.
 */
#include "my_app.h"

#include "background_start.h"
#include "close_to_tray.h"
#include "example_browser.h"
#include "freed_memory_release.h"
#include "navigator_key.h"
#include "toolkit/memory_release.h"
#include "tray_menu.h"
#include "unread_count_badges.h"
#include "window_memory.h"
#include "window_title.h"

MyApp::MyApp(PlatformServices services, StartMode mode)
    : m_services(std::move(services))
    , m_mode(mode) {}

platform::ApplicationFrame *MyApp::build() const {
    auto *browser = new ExampleBrowser(m_services);
    auto *frame = new platform::ApplicationFrame(new platform::Navigator(navigatorKey(), browser));
    // Kept in no variable: it makes itself a child of the frame, which deletes it.
    new FreedMemoryRelease(*frame, browser->handle(), platform::releaseFreedMemory);
    new UnreadCountBadges(browser->handle(), m_services.countBadges, frame);
    m_services.windowService->setWindow(frame);
    m_services.windowService->setTitle(defaultWindowTitle());
    rememberWindowPlacement(m_services.settings, m_services.windowService);
    if (m_services.trayIcon) {
        closeToTray(*frame, m_services.trayIcon, m_services.settings);
        new TrayMenu({m_services.trayIcon, m_services.windowService, m_services.settings,
                      m_services.signInStart, [frame] { frame->quit(); }},
                     frame);
    }
    setFirstShow(*frame, m_mode, m_services.trayIcon);
    // As the engine's least program loads before it shows: the window is made while the first page
    // loads, and shown once that load has begun.
    browser->attach();
    return frame;
}
