#include "my_app.h"

#include "example_browser.h"
#include "navigator_key.h"

MyApp::MyApp(PlatformServices services)
    : m_services(std::move(services)) {}

platform::ApplicationFrame *MyApp::build() const {
    auto *frame = new platform::ApplicationFrame(
        new platform::Navigator(navigatorKey(), new ExampleBrowser(m_services)));
    m_services.windowService->setWindow(frame);
    return frame;
}
