// Linux only.
#include "desktop/qt/desktop_count_badge.h"
#include "desktop/qt/launcher_entry_badge.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace platform {

std::shared_ptr<CountBadge> makeDesktopCountBadge(std::function<quintptr()>) {
    // The desktop entry the desktop matches the window with.
    return std::make_shared<LauncherEntryBadge>(QGuiApplication::desktopFileName() + u".desktop"_s);
}

} // namespace platform
