#pragma once

#include "window/window_service.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform {

// The window service on the top-level widget it was handed: full screen, placement on the screens
// there are, title, raising.
class QtWindowService final : public QObject, public WindowService {
    Q_OBJECT

public:
    QtWindowService();

    QCoro::Task<> ready() override;
    void setWindow(QWidget *window) override;
    QCoro::Task<> setFullScreen(bool fullScreen) override;
    bool isFullScreen() const override;
    std::optional<WindowPlacement> placement() const override;
    void setPlacement(WindowPlacement placement) override;
    void setTitle(QString title) override;
    void bringToFront() override;
    void hide() override;
    bool isInFront() const override;

    // The window handed over; null before and once it is gone.
    QWidget *window() const { return m_window; }
    void requestAttention() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct NormalGeometry {
        QPoint position;
        QSize size;
    };
    // The window's place and state as they are now, when they are its own: shown, neither full
    // screen nor minimized.
    std::optional<WindowPlacement> placementNow() const;
    // Takes them as the latest, once they have settled.
    void settle();
    void showInFront();
    QCoro::Task<> showInFrontOnceFocusIsGone();

    QPointer<QWidget> m_window;
    // The window's place when neither maximized nor full screen, and whether it is maximized. A
    // change counts once the window has kept it a moment: window managers report a passing state
    // between two (maximized, none, full screen), or the maximized size before the state.
    std::optional<NormalGeometry> m_normal;
    bool m_maximized = false;
    // From the request on: the window manager's reports on the way in are no state of the window's.
    bool m_fullScreen = false;
    // Asked of a window not yet shown: some window managers take the state only from a shown one.
    bool m_maximizeWhenShown = false;
    QTimer m_settle;
    // Since the window was last active.
    QElapsedTimer m_sinceActive;
};

} // namespace platform
