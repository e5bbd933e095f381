#pragma once

#include "window/window_placement.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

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
    virtual bool isFullScreen() const = 0;

    // The window's latest placement, kept after the window is gone; full screen is not a placement
    // of its own (the one under it counts). Absent before the window was handed over.
    virtual std::optional<WindowPlacement> placement() const = 0;
    // Puts the window there; a place on none of the screens moves to the primary screen, and a size
    // larger than the screen is cut to it. For a window not yet shown.
    virtual void setPlacement(WindowPlacement placement) = 0;

    virtual void setTitle(QString title) = 0;
    // Shows the window over the others, unminimized, and gives it the focus; a hidden one too.
    virtual void bringToFront() = 0;
    // Takes the window off the screen and out of the taskbar; what it shows keeps running.
    virtual void hide() = 0;
    // Shown, not minimized, and the active window, or it was until a moment ago: a click elsewhere,
    // as on a tray icon, may have just taken that from it.
    virtual bool isInFront() const = 0;
    // Unless the window is the active one, asks for the user's attention (the taskbar flashes, the
    // urgency hint on X11) until it is activated.
    virtual void requestAttention() = 0;
};

} // namespace platform
