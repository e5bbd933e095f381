#pragma once

#include "window/window_service.h"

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct NormalGeometry {
        QPoint position;
        QSize size;
    };
    void followState();

    QPointer<QWidget> m_window;
    // Where the window is when neither maximized nor full screen, followed as it changes. A new
    // place counts once the window has kept it a moment: the window manager may report the size of
    // a maximized window before it reports the state.
    std::optional<NormalGeometry> m_normal;
    std::optional<NormalGeometry> m_candidate;
    QTimer m_settle;
    bool m_maximized = false;
};

} // namespace platform
