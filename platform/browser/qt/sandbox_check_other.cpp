// Windows and macOS: the engine's sandbox needs nothing that can be missing before it starts.
#include "browser/qt/engine_preflight.h"

namespace platform {

std::optional<PlatformError> sandboxProblem() {
    return std::nullopt;
}

} // namespace platform
