/*
 * Replaces Qt's accessible object for the application with one that leaves out offscreen windows.
 * The installed factory answers for the application object alone and returns null for others,
 * which lets Qt go on to its other factories. Child count, lookup and index all come from
 * windows(), which builds the list anew on each call, so they agree as long as no window comes or
 * goes in between.
 */
#include "toolkit/accessible_application.h"

#include <QAccessibleObject>
#include <QGuiApplication>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QWindow>

namespace platform {
namespace {

// A window drawn into another one for display is shown only as part of that one.
bool isOffscreenPart(QWindow *window) {
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    return quickWindow && QQuickRenderControl::renderWindowFor(quickWindow) != nullptr;
}

class AccessibleApplication : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size()); }

    QAccessibleInterface *child(int index) const override {
        const QObjectList shown = windows();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index))
                                                  : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        return child ? int(windows().indexOf(child->object())) : -1;
    }

private:
    // As Qt's own list: the top-level windows but pop-ups, each by its accessible root.
    static QObjectList windows() {
        QObjectList found;
        const QWindowList all = QGuiApplication::topLevelWindows();
        for (QWindow *window : all) {
            if (window->type() == Qt::Popup || window->type() == Qt::Desktop || isOffscreenPart(window))
                continue;
            // The list holds the roots' objects rather than the windows, which may differ, because
            // indexOfChild() searches it for child->object().
            if (QAccessibleInterface *root = window->accessibleRoot(); root && root->object())
                found.append(root->object());
        }
        return found;
    }
};

QAccessibleInterface *accessibleApplication(const QString &, QObject *object) {
    // Qt's accessibility cache owns the interface returned here and deletes it.
    if (object && object == qApp)
        return new AccessibleApplication;
    return nullptr;
}

} // namespace

void leaveOffscreenWindowsOutOfAccessibility() {
    QAccessible::installFactory(accessibleApplication);
}

} // namespace platform
