#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// Ctrl and the mouse wheel over `view` ask for zoom steps, which the application takes in its own
// fixed levels; the engine's own wheel zoom never sees them.
class CtrlWheelZoom final : public QObject {
    Q_OBJECT

public:
    explicit CtrlWheelZoom(QWidget *view);

Q_SIGNALS:
    // Positive to zoom in.
    void zoomRequested(int steps);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    // Touchpads scroll in small deltas: they add up to whole steps.
    int m_pendingDelta = 0;
};

} // namespace platform
