#pragma once

#include "platform_services.h"
#include "toolkit/application_frame.h"

// The application root: a frame whose navigator bears navigatorKey, with the browser screen as
// its home page. The frame is the window the window service acts on.
class MyApp final : public platform::AppRoot {
public:
    explicit MyApp(PlatformServices services);

    platform::ApplicationFrame *build() const override;

private:
    PlatformServices m_services;
};
