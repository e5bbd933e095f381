#include "browser/qt/ctrl_wheel_zoom.h"

#include <QApplication>
#include <QWheelEvent>

namespace platform {
namespace {

// One notch of a mouse wheel.
constexpr int deltaPerStep = QWheelEvent::DefaultDeltasPerStep;

} // namespace

CtrlWheelZoom::CtrlWheelZoom(QWidget *view)
    : QObject(view)
    , m_view(view) {
    // The engine's render widget inside the view comes and goes; the application sees its events first.
    qApp->installEventFilter(this);
}

bool CtrlWheelZoom::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Wheel)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!(wheel->modifiers() & Qt::ControlModifier) || !widget || !m_view ||
        (widget != m_view && !m_view->isAncestorOf(widget)))
        return false;
    m_pendingDelta += wheel->angleDelta().y();
    const int steps = m_pendingDelta / deltaPerStep;
    m_pendingDelta -= steps * deltaPerStep;
    if (steps != 0)
        Q_EMIT zoomRequested(steps);
    return true;
}

} // namespace platform
