#pragma once

#include "desktop/count_badge.h"

#include <functional>
#include <memory>

class QWidget;

namespace platform {

// The count where the desktop shows it for the application: its launcher entry on Linux, the
// overlay icon of its window's taskbar button on Windows (`window` is that window, when there is
// one). Null where the desktop has no such place.
std::shared_ptr<CountBadge> makeDesktopCountBadge(std::function<QWidget *()> window);

} // namespace platform
