#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

class Navigator;
class SweepWindow;

// A thin bar with a segment that sweeps along it while work of unknown length runs, a few frames a
// second and only while shown. The bar is a small native window of its own: over the engine's
// composited view, a repaint of any ordinary widget makes the whole window compose and present
// again, which cost more CPU than the page while it loads. A native window stays above the
// widgets of the window, so the bar steps aside while a route of the navigator covers it.
class IndeterminateProgressBar final : public QWidget {
    Q_OBJECT

public:
    explicit IndeterminateProgressBar(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Whether the sweep is on screen: the bar is shown and no route covers it.
    bool isSweeping() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void followRoutes();

    SweepWindow *m_sweep;
    QWidget *m_container;
    QPointer<Navigator> m_navigator;
};

} // namespace platform
