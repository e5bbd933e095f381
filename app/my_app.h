#pragma once

#include "platform_services.h"
#include "start_mode.h"
#include "toolkit/application_frame.h"

// The application root: a frame whose navigator bears navigatorKey, with the browser screen as
// its home page. The frame is the window the window service acts on; with a tray icon, it may run
// hidden in the tray.
class MyApp final : public platform::AppRoot {
public:
    explicit MyApp(PlatformServices services, StartMode mode = StartMode::Shown);

    platform::ApplicationFrame *build() const override;

private:
    PlatformServices m_services;
    StartMode m_mode;
};
