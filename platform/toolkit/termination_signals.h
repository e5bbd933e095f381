#pragma once

namespace platform {

// Makes SIGTERM and SIGINT end the event loop like closing the window does, so the application
// removes its screen and writes its data before it exits. Call once, after the QApplication exists.
void quitOnTerminationSignals();

} // namespace platform
