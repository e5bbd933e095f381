#pragma once

namespace platform {

// Makes SIGTERM and SIGINT end the event loop, so the application removes its screen and writes its
// data before it exits, as when the window is closed, but without asking the page whether it may
// be left. Call once, after the QApplication exists.
void quitOnTerminationSignals();

} // namespace platform
