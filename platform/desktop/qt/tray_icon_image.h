#pragma once

#include <QIcon>

namespace platform {

// The tray's icon: the application's own with the count drawn on it, "99+" above 99; 0 leaves it
// plain.
QIcon trayIconImage(const QIcon &applicationIcon, int count);

} // namespace platform
