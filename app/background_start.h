#pragma once

#include "desktop/tray_icon.h"
#include "start_mode.h"
#include "toolkit/application_frame.h"

#include <memory>

// How the window shows first: a start with the session leaves it hidden in the tray. At sign-in the
// desktop's panel, which holds the tray, may come up after the programs started with the session:
// without a tray yet the window waits hidden a few seconds for one, and is minimized if none comes.
void setFirstShow(platform::ApplicationFrame &frame, StartMode mode,
                  std::shared_ptr<platform::TrayIcon> tray);
