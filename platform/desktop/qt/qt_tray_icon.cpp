#include "desktop/qt/qt_tray_icon.h"

#include "desktop/qt/tray_icon_image.h"

#include <QApplication>

namespace platform {

QtTrayIcon::QtTrayIcon() {
    m_icon.setIcon(trayIconImage(QApplication::windowIcon(), 0));
    m_icon.setToolTip(QGuiApplication::applicationDisplayName());
    m_icon.setContextMenu(&m_menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click begins with a click: it does once what the click does.
        if (reason == QSystemTrayIcon::Trigger && m_clicked)
            m_clicked();
    });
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
    m_icon.show();
}

void QtTrayIcon::hide() {
    m_icon.hide();
    m_menu.clear();
    m_clicked = nullptr;
}

void QtTrayIcon::setChecked(qsizetype entry, bool checked) {
    const QList<QAction *> actions = m_menu.actions();
    if (entry >= 0 && entry < actions.size())
        actions[entry]->setChecked(checked);
}

void QtTrayIcon::showMessage(const QString &title, const QString &text) {
    m_icon.showMessage(title, text, m_icon.icon());
}

void QtTrayIcon::showCount(int count) {
    m_icon.setIcon(trayIconImage(QApplication::windowIcon(), count));
}

} // namespace platform
