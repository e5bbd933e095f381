#pragma once

#include "desktop/count_badge.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

struct TrayMenuEntry {
    QString label;
    // Set for an entry that is on or off, and shows which.
    std::optional<bool> checked{};
    // Called when the user chooses it; with the state it then has for an entry that is on or off.
    std::function<void(bool checked)> chosen{};
};

// The application's icon in the desktop's tray, with a menu; the count is drawn on it.
class TrayIcon : public CountBadge {
public:
    // Whether the desktop has a tray now: without one the icon is nowhere to be seen.
    virtual bool isAvailable() const = 0;
    // Puts the icon in the tray with this menu; clicked runs when the user clicks the icon itself.
    virtual void show(QList<TrayMenuEntry> menu, std::function<void()> clicked) = 0;
    // Takes the icon out of the tray, and forgets the menu and what a click runs.
    virtual void hide() = 0;
    // Shows the entry, by its place in the menu, on or off; calls nothing.
    virtual void setChecked(qsizetype entry, bool checked) = 0;
    // A message from the icon, which the desktop shows a moment.
    virtual void showMessage(const QString &title, const QString &text) = 0;
};

} // namespace platform
