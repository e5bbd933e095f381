#pragma once

#include <QObject>

namespace platform {

class PageInputWatcher;

// Ctrl and the mouse wheel over the page ask for zoom steps, which the application takes in its own
// fixed levels; the engine's own wheel zoom never sees them.
class CtrlWheelZoom final : public QObject {
    Q_OBJECT

public:
    explicit CtrlWheelZoom(PageInputWatcher *acts);

Q_SIGNALS:
    // Positive to zoom in.
    void zoomRequested(int steps);

private:
    void turned(int angle);

    // Touchpads scroll in small deltas: they add up to whole steps.
    int m_pendingDelta = 0;
};

} // namespace platform
