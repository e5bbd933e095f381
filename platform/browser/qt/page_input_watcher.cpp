#include "browser/qt/page_input_watcher.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace platform {
namespace {

bool isEscape(const QEvent *event) {
    return static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape;
}

} // namespace

PageInputWatcher::PageInputWatcher(QWidget *view)
    : QObject(view) {
    watch(view);
}

void PageInputWatcher::watch(QObject *object) {
    // A widget being added may still be in its constructor: only what QObject offers is used.
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QWidget *inside : object->findChildren<QWidget *>())
        inside->installEventFilter(this);
}

bool PageInputWatcher::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    // The engine adds its render widget when the page gets a renderer, and a new one for each
    // renderer after it.
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::MouseButtonPress:
    // A press soon after the last at the same place comes as this instead.
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        Q_EMIT clicked();
        break;
    case QEvent::ShortcutOverride:
        // Taken before the window's shortcuts see it, so the key comes here as a key press.
        if (m_claimsEscape && isEscape(event)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const bool claimed = m_claimsEscape && isEscape(event);
        Q_EMIT keyPressed(static_cast<QKeyEvent *>(event)->key());
        if (claimed) {
            Q_EMIT escapePressed();
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const bool claimed = m_claimsCtrlWheel && wheel->modifiers().testFlag(Qt::ControlModifier);
        Q_EMIT wheelTurned();
        if (claimed) {
            Q_EMIT ctrlWheelTurned(wheel->angleDelta().y());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
