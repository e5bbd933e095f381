#pragma once

#include "window/window_placement.h"

#include <memory>
#include <optional>

namespace platform {
class Settings;
class WindowService;
} // namespace platform

// The window's place, size and maximized state, from the end of one run to the start of the next.
// A full-screen window is saved as what it was under full screen.
std::optional<platform::WindowPlacement> savedWindowPlacement(const platform::Settings &settings,
                                                              const platform::WindowService &windowService);
void saveWindowPlacement(platform::Settings &settings, const platform::WindowService &windowService);

// Puts the window just handed to the window service, not yet shown, where it was at the end of the
// last run, and saves its place and the settings when the application quits.
void rememberWindowPlacement(std::shared_ptr<platform::Settings> settings,
                             std::shared_ptr<platform::WindowService> windowService);
