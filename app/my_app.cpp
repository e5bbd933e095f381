#include "my_app.h"

#include "example_browser.h"
#include "freed_memory_release.h"
#include "navigator_key.h"
#include "toolkit/memory_release.h"
#include "unread_count_badges.h"
#include "window_memory.h"
#include "window_title.h"

MyApp::MyApp(PlatformServices services)
    : m_services(std::move(services)) {}

platform::ApplicationFrame *MyApp::build() const {
    auto *browser = new ExampleBrowser(m_services);
    auto *frame = new platform::ApplicationFrame(new platform::Navigator(navigatorKey(), browser));
    new FreedMemoryRelease(*frame, browser->handle(), platform::releaseFreedMemory);
    new UnreadCountBadges(browser->handle(), m_services.countBadges, frame);
    m_services.windowService->setWindow(frame);
    m_services.windowService->setTitle(defaultWindowTitle());
    rememberWindowPlacement(m_services.settings, m_services.windowService);
    // As the engine's least program loads before it shows: the window is made while the first page
    // loads, and shown once that load has begun.
    browser->attach();
    return frame;
}
