#pragma once

#include <QStringList>

enum class StartMode {
    Shown,
    // Started with the user's session: the page loads, and the window waits in the tray (minimized
    // where there is none).
    InBackground,
};

// From the command line, the program's name first: --background, as the start at sign-in passes it;
// any other argument is ignored.
StartMode startModeOf(const QStringList &arguments);
