// Windows: the system ends a GUI process through its window, which already closes the application.
#include "toolkit/termination_signals.h"

namespace platform {

void quitOnTerminationSignals() {}

} // namespace platform
