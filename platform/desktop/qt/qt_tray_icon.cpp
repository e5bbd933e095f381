#include "desktop/qt/qt_tray_icon.h"

#include "desktop/qt/session_bus.h"
#include "desktop/qt/tray_icon_image.h"

#include <QApplication>

namespace platform {

QtTrayIcon::QtTrayIcon() = default;

QSystemTrayIcon &QtTrayIcon::systemTrayIcon() {
    if (m_icon)
        return *m_icon;
    m_icon = std::make_unique<QSystemTrayIcon>(trayIconImage(QApplication::windowIcon(), m_count));
    m_icon->setToolTip(QGuiApplication::applicationDisplayName());
    m_icon->setContextMenu(&m_menu);
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A double click begins with a click: it does once what the click does.
                if (reason == QSystemTrayIcon::Trigger && m_clicked)
                    m_clicked();
            });
    return *m_icon;
}

bool QtTrayIcon::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::show(QList<TrayMenuEntry> menu, std::function<void()> clicked) {
    m_menu.clear();
    for (TrayMenuEntry &entry : menu) {
        QAction *action = m_menu.addAction(entry.label);
        action->setCheckable(entry.checked.has_value());
        action->setChecked(entry.checked.value_or(false));
        connect(action, &QAction::triggered, this, std::move(entry.chosen));
    }
    m_clicked = std::move(clicked);
    m_wanted = true;
    switch (m_bus) {
    case Bus::Reached:
        systemTrayIcon().show();
        break;
    case Bus::NotAsked:
        m_bus = Bus::Reaching;
        reachSessionBus(this, [this](bool) {
            m_bus = Bus::Reached;
            if (m_wanted)
                systemTrayIcon().show();
        });
        break;
    case Bus::Reaching:
        break;
    }
}

void QtTrayIcon::hide() {
    m_wanted = false;
    if (m_icon)
        m_icon->hide();
    m_menu.clear();
    m_clicked = nullptr;
}

void QtTrayIcon::setChecked(qsizetype entry, bool checked) {
    const QList<QAction *> actions = m_menu.actions();
    if (entry >= 0 && entry < actions.size())
        actions[entry]->setChecked(checked);
}

void QtTrayIcon::showMessage(const QString &title, const QString &text) {
    systemTrayIcon().showMessage(title, text, systemTrayIcon().icon());
}

void QtTrayIcon::showCount(int count) {
    m_count = count;
    if (m_icon)
        m_icon->setIcon(trayIconImage(QApplication::windowIcon(), count));
}

} // namespace platform
