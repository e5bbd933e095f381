#include "my_app.h"

#include "example_browser.h"
#include "navigator_key.h"
#include "window_memory.h"
#include "window_title.h"

MyApp::MyApp(PlatformServices services)
    : m_services(std::move(services)) {}

platform::ApplicationFrame *MyApp::build() const {
    auto *frame = new platform::ApplicationFrame(
        new platform::Navigator(navigatorKey(), new ExampleBrowser(m_services)));
    m_services.windowService->setWindow(frame);
    m_services.windowService->setTitle(defaultWindowTitle());
    rememberWindowPlacement(m_services.settings, m_services.windowService);
    return frame;
}
