#pragma once

#include "window/window_service.h"

#include <QPointer>
#include <QWidget>

namespace platform {

// Switches the window it was handed into and out of full screen.
class QtWindowService final : public WindowService {
public:
    QCoro::Task<> ready() override;
    void setWindow(QWidget *window) override { m_window = window; }
    QCoro::Task<> setFullScreen(bool fullScreen) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace platform
