#pragma once

#include "platform_services.h"
#include "start_mode.h"

#include <QCoro/QCoroTask>

// Start-up once the toolkit is ready: waits for the window service, then runs MyApp as the root.
// A failed ready call ends it with that error, before any root exists.
QCoro::Task<> appMain(PlatformServices services, StartMode mode = StartMode::Shown);
