#include "my_app.h"

#include "example_browser.h"
#include "navigator_key.h"

MyApp::MyApp(PlatformServices services)
    : m_services(std::move(services)) {}

platform::ApplicationFrame *MyApp::build() const {
    return new platform::ApplicationFrame(
        new platform::Navigator(navigatorKey(), new ExampleBrowser(m_services)));
}
