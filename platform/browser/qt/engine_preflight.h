#pragma once

#include "errors/platform_error.h"

#include <optional>

namespace platform {

// The browser engine ends the whole process when it cannot run; these checks find those cases
// first so they can be reported instead. They make no engine object.
std::optional<PlatformError> helperProcessProblem();
// Per platform: sandbox_check_linux.cpp, sandbox_check_other.cpp.
std::optional<PlatformError> sandboxProblem();

} // namespace platform
