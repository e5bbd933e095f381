/*
 * Gives the frame a test for whether closing hides it, and answers its hidden signal with a tray
 * message, remembered through a settings flag. Both lambdas share ownership of the tray and the
 * settings.
 */
#include "close_to_tray.h"

#include "background_choices.h"
#include "desktop/tray_icon.h"
#include "settings/settings.h"
#include "toolkit/application_frame.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

struct CloseToTray {
    Q_DECLARE_TR_FUNCTIONS(CloseToTray)
};

const QString toldKey = u"background/toldStillRunning"_s;

} // namespace

void closeToTray(platform::ApplicationFrame &frame, std::shared_ptr<platform::TrayIcon> tray,
                 std::shared_ptr<platform::Settings> settings) {
    // A function rather than a fixed value: each call sees the tray and the setting as they are
    // then.
    frame.setHidesOnClose(
        [tray, settings] { return tray->isAvailable() && keepsRunningWhenClosed(*settings); });
    QObject::connect(&frame, &platform::ApplicationFrame::hiddenOnClose, &frame, [tray, settings] {
        if (settings->flag(toldKey).value_or(false))
            return;
        const QString name = QStringLiteral(SERVICE_WINDOW_DISPLAY_NAME);
        tray->showMessage(name, CloseToTray::tr("%1 is still running. Quit it from here.").arg(name));
        settings->setValue(toldKey, true);
        settings->save();
    });
}
