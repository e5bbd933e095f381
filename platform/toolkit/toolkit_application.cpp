#include "toolkit/toolkit_application.h"

#include "toolkit/accessible_application.h"
#include "toolkit/app_user_model_id.h"
#include "toolkit/termination_signals.h"

#include <QIcon>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace platform {

ToolkitApplication::ToolkitApplication(int &argc, char **argv)
    : QApplication(argc, argv) {
    setAppUserModelId();
    // Fusion's standard palette is light on every desktop; the platform styles follow a dark theme.
    setStyle(QStyleFactory::create(u"Fusion"_s));
    setPalette(style()->standardPalette());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Desktops match the window to its installed entry and icon by the program's name.
    setDesktopFileName(applicationName());
    setWindowIcon(QIcon::fromTheme(applicationName()));
    quitOnTerminationSignals();
    leaveOffscreenWindowsOutOfAccessibility();
}

} // namespace platform
