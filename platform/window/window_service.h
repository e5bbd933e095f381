#pragma once

#include <QCoro/QCoroTask>

namespace platform {

// Controls the application's top-level window.
class WindowService {
public:
    virtual ~WindowService() = default;

    // Completes once the service can take requests.
    virtual QCoro::Task<> ready() = 0;
    // Enters full screen on true, and on false leaves it for the state the window had before.
    virtual QCoro::Task<> setFullScreen(bool fullScreen) = 0;
};

} // namespace platform
