// Windows and macOS: the desktop is always there for a program the user started.
#include "toolkit/display_check.h"

namespace platform {

std::optional<PlatformError> displayProblem(int, char **) {
    return std::nullopt;
}

} // namespace platform
