/*
 * Binds four key combinations to two reload methods of the page's handle. Each shortcut keeps a
 * guarded pointer to the handle, so a key pressed after the handle is gone does nothing.
 */
#include "reload_keys.h"

#include "browser/browser_view_handle.h"

#include <QPointer>
#include <QShortcut>
#include <QWidget>

void addReloadKeys(QWidget *screen, platform::BrowserViewHandle &handle) {
    const QPointer<platform::BrowserViewHandle> target(&handle);
    auto bind = [screen, target](QList<QKeySequence> keys, void (platform::BrowserViewHandle::*reload)()) {
        for (const QKeySequence &key : keys) {
            // The screen is the parent, so the shortcuts are deleted with it and need no other
            // owner.
            auto *shortcut = new QShortcut(key, screen);
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, screen, [target, reload] {
                if (target)
                    (target.data()->*reload)();
            });
        }
    };
    bind({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)},
         &platform::BrowserViewHandle::reload);
    bind({QKeySequence(Qt::SHIFT | Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
         &platform::BrowserViewHandle::reloadBypassingCache);
}
