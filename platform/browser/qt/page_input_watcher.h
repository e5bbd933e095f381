#pragma once

#include <QObject>

class QWidget;

namespace platform {

// The user's acts on a page's view, as signals for whatever needs to know the user is at the page.
// It watches the view and every widget inside it, among them the engine's render widget, which
// comes and goes with the page's renderer. No other event of the application passes through it.
// Every act is told by clicked, keyPressed or wheelTurned; an act a subscriber claimed is told
// again by its own signal and goes no further: neither the page nor the window's shortcuts get it.
class PageInputWatcher final : public QObject {
    Q_OBJECT

public:
    explicit PageInputWatcher(QWidget *view);

    void setClaimsEscape(bool claims) { m_claimsEscape = claims; }
    void setClaimsCtrlWheel(bool claims) { m_claimsCtrlWheel = claims; }

Q_SIGNALS:
    // A mouse button or a finger went down.
    void clicked();
    // A Qt::Key.
    void keyPressed(int key);
    void wheelTurned();
    // While claimed.
    void escapePressed();
    // While claimed: the wheel's turn in eighths of a degree, positive away from the user.
    void ctrlWheelTurned(int angle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);

    bool m_claimsEscape = false;
    bool m_claimsCtrlWheel = false;
};

} // namespace platform
