#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace platform {

// Controls the application's top-level window.
class WindowService {
public:
    virtual ~WindowService() = default;

    // Completes once the service can take requests.
    virtual QCoro::Task<> ready() = 0;
    // The window the requests act on, handed over by the root that made it. Until then, and once
    // the window is gone, requests change nothing.
    virtual void setWindow(QWidget *window) = 0;
    // Enters full screen on true, and on false leaves it for the state the window had before.
    virtual QCoro::Task<> setFullScreen(bool fullScreen) = 0;
};

} // namespace platform
