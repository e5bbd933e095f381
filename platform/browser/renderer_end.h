#pragma once

#include <QString>

namespace platform {

// How the process that rendered the page ended.
struct RendererEnd {
    // The engine's own name for the way it ended, such as "CrashedTerminationStatus".
    QString status;
    int exitCode = 0;
    // The same in plain words, for the user.
    QString reason;
};

} // namespace platform
