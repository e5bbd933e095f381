#pragma once

#include "window/window_service.h"

#include <Qt>

namespace platform {

// Switches the application frame (the top-level ApplicationFrame) into and out of full screen.
class QtWindowService final : public WindowService {
public:
    QCoro::Task<> ready() override;
    QCoro::Task<> setFullScreen(bool fullScreen) override;
};

} // namespace platform
