#pragma once

#include <functional>

namespace platform {

// Runs the callback once, right after the application's window next paints; a repaint of any widget
// in it counts. Callbacks run in the order registered. Registering one requests no paint: it waits
// for whatever paints next. One registered while callbacks run waits for the paint after that.
void addPostFrameCallback(std::function<void()> callback);

} // namespace platform
