#pragma once

#include "errors/platform_error.h"

#include <QPointer>

class QWidget;

// After the next frame, tells the user on the screen's own context why the browser could not start.
void showStartupFailureAfterNextFrame(QPointer<QWidget> screen, platform::PlatformError error);
