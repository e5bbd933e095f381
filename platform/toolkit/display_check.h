#pragma once

#include "errors/platform_error.h"

#include <optional>

namespace platform {

// Qt ends the process inside the QApplication constructor when it cannot open a display; this finds
// that case first so it can be reported instead. Call it before the toolkit starts, with main's
// arguments (Qt reads -platform from them). Per platform: display_check_linux.cpp,
// display_check_other.cpp.
std::optional<PlatformError> displayProblem(int argc, char **argv);

} // namespace platform
