#pragma once

#include "desktop/count_badge.h"

#include <QtGlobal>
#include <functional>
#include <memory>

namespace platform {

// The count where the desktop shows it for the application: its launcher entry on Linux, the
// overlay icon of its window's taskbar button on Windows (`window` gives that window's native ID, 0
// while there is none). Null where the desktop has no such place.
std::shared_ptr<CountBadge> makeDesktopCountBadge(std::function<quintptr()> window);

} // namespace platform
