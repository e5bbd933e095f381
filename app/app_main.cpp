/*
 * Holds the services until the window service is ready, then moves them into MyApp.
 */
#include "app_main.h"

#include "my_app.h"

QCoro::Task<> appMain(PlatformServices services, StartMode mode) {
    co_await services.windowService->ready();
    platform::runApp(MyApp(std::move(services), mode));
}
