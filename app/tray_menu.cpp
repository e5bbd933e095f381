/*
 * Builds the tray icon's menu from the stored choices and routes clicks to the window service, the
 * settings, the sign-in start and the quit callback. The Entry values are positions in the menu
 * list, and one of them is used later to correct a check mark, so enum and list must agree. The
 * choices are read once, when show() runs.
 */
#include "tray_menu.h"

#include "background_choices.h"
#include "desktop/sign_in_start.h"
#include "desktop/tray_icon.h"
#include "settings/settings.h"
#include "window/window_service.h"

namespace {

// Quit stays last, because show() sizes the list as Quit + 1.
enum Entry : qsizetype { ShowWindow, KeepRunning, StartAtSignIn, Quit };

} // namespace

TrayMenu::TrayMenu(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts)) {
    // From the event loop: the icon waits for the window and the first page's start.
    QMetaObject::invokeMethod(this, &TrayMenu::show, Qt::QueuedConnection);
}

// May run before the queued show() has; Qt then discards that call along with the object.
TrayMenu::~TrayMenu() {
    m_parts.tray->hide();
}

void TrayMenu::show() {
    const std::shared_ptr<platform::WindowService> windowService = m_parts.windowService;
    const std::shared_ptr<platform::Settings> settings = m_parts.settings;
    QList<platform::TrayMenuEntry> menu(Quit + 1);
    menu[ShowWindow] = {tr("Show %1").arg(QStringLiteral(SERVICE_WINDOW_DISPLAY_NAME)), std::nullopt,
                        [windowService](bool) { windowService->bringToFront(); }};
    menu[KeepRunning] = {tr("Keep running when the window is closed"), keepsRunningWhenClosed(*settings),
                         [settings](bool on) { setKeepsRunningWhenClosed(*settings, on); }};
    menu[StartAtSignIn] = {tr("Start when I sign in"), startsAtSignIn(*settings),
                           [this](bool on) { setStartAtSignIn(on); }};
    menu[Quit] = {tr("Quit"), std::nullopt, [quit = m_parts.quit](bool) { quit(); }};
    m_parts.tray->show(std::move(menu), [this] { toggleWindow(); });
}

void TrayMenu::toggleWindow() {
    if (m_parts.windowService->isInFront())
        m_parts.windowService->hide();
    else
        m_parts.windowService->bringToFront();
}

// The choice is stored only after the sign-in start has accepted it. If turning it on fails, the
// check mark goes back to off and the setting keeps its old value.
void TrayMenu::setStartAtSignIn(bool on) {
    if (!m_parts.signInStart->setEnabled(on)) {
        m_parts.tray->setChecked(StartAtSignIn, !on);
        return;
    }
    setStartsAtSignIn(*m_parts.settings, on);
}
