#pragma once

#include <QPoint>
#include <QSize>

namespace platform {

// Where the window is when it is neither maximized nor full screen, and whether it is maximized.
struct WindowPlacement {
    // The outer top-left corner, frame included, in screen coordinates.
    QPoint position;
    // The inside, without the frame.
    QSize size;
    bool maximized = false;

    friend bool operator==(const WindowPlacement &, const WindowPlacement &) = default;
};

} // namespace platform
