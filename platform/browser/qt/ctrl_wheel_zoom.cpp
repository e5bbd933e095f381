/*
 * Turns wheel angles from the input watcher into whole zoom steps, carrying the rest over to the
 * next turn.
 */
#include "browser/qt/ctrl_wheel_zoom.h"

#include "browser/qt/page_input_watcher.h"

#include <QWheelEvent>

namespace platform {
namespace {

// One notch of a mouse wheel.
constexpr int deltaPerStep = QWheelEvent::DefaultDeltasPerStep;

} // namespace

CtrlWheelZoom::CtrlWheelZoom(PageInputWatcher *acts)
    : QObject(acts) {
    acts->setClaimsCtrlWheel(true);
    connect(acts, &PageInputWatcher::ctrlWheelTurned, this, &CtrlWheelZoom::turned);
}

void CtrlWheelZoom::turned(int angle) {
    m_pendingDelta += angle;
    // Division truncates toward zero: with 120 per step, turns of 100 and 50 give one step and
    // leave 30.
    const int steps = m_pendingDelta / deltaPerStep;
    m_pendingDelta -= steps * deltaPerStep;
    if (steps != 0)
        Q_EMIT zoomRequested(steps);
}

} // namespace platform
