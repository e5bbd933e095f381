#include "startup_failure.h"

#include "async/detached.h"

void showStartupFailureAfterNextFrame(QPointer<QWidget> screen, platform::PlatformError error) {
    Q_UNUSED(screen);
    platform::reportError(std::make_exception_ptr(error));
}
