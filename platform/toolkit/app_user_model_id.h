#pragma once

namespace platform {

// Gives the process its application user model ID on Windows: the taskbar groups its windows by it
// and the shell attributes its notifications to it. Nothing elsewhere. Call once, before any window
// is shown.
void setAppUserModelId();

} // namespace platform
