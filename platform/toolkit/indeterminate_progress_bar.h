#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

class Navigator;
class SweepWindow;

// A thin bar with a segment that sweeps along it while work of unknown length runs, a few frames a
// second. The sweep is a small native window of its own, shown only while the bar runs: over the
// engine's composited view, a repaint of any ordinary widget, also one shown or hidden, makes the
// whole window compose and present again, which cost more CPU than the page while it loads. So a
// bar that stops keeps its place, draws nothing there and lets input through to what lies below.
// A native window stays above the widgets of the window, so the sweep steps aside while a route of
// the navigator covers it.
class IndeterminateProgressBar final : public QWidget {
    Q_OBJECT

public:
    explicit IndeterminateProgressBar(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Whether work runs (from the start): a bar that does not run shows nothing.
    void setRunning(bool running);
    bool isRunning() const;
    // Whether the sweep is on screen: the bar runs, is shown in a window that is not minimized and no
    // route covers it.
    bool isSweeping() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void followState();

    SweepWindow *m_sweep;
    QWidget *m_container;
    QPointer<Navigator> m_navigator;
    bool m_running = true;
};

} // namespace platform
