#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QWidget>

namespace platform {

// A thin bar with a segment that sweeps along it while work of unknown length runs. It repaints a
// few times a second only while shown: over the engine's composited view every repaint of the
// window costs a whole frame, so the style's smooth animation would take more CPU than the page.
class IndeterminateProgressBar final : public QWidget {
    Q_OBJECT

public:
    explicit IndeterminateProgressBar(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_frames;
    QElapsedTimer m_running;
};

} // namespace platform
