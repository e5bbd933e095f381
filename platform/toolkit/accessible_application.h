#pragma once

namespace platform {

// The application as screen readers see it: its windows, without the offscreen windows that Qt
// Quick widgets (the engine's view among them) draw into. Those are parts of another window, and
// read as empty frames named "Offscreen". Call before accessibility first asks for the application.
void leaveOffscreenWindowsOutOfAccessibility();

} // namespace platform
