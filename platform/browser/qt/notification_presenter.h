#pragma once

class QWebEngineProfile;

namespace platform {

// Shows the notifications that pages of `profile` were allowed to show: as the system tray's message
// where the desktop has a tray, otherwise as a banner inside the application's window. A click on
// one brings the window to the front and tells the page.
void presentNotifications(QWebEngineProfile *profile);

} // namespace platform
