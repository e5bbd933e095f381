#pragma once

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

namespace platform {

class Navigator;

// The application's top-level window: its navigator fills it.
class ApplicationFrame : public QWidget {
    Q_OBJECT

public:
    explicit ApplicationFrame(Navigator *navigator);

    Navigator *navigator() const { return m_navigator; }
    QSize sizeHint() const override;

    // Asked each time the window is to close and the application quit; it does only once the guard
    // answers true. The termination signals (SIGTERM, SIGINT) do not ask.
    void setCloseGuard(std::function<QCoro::Task<bool>()> guard) { m_closeGuard = std::move(guard); }
    // Asked first each time the user closes the window: on true the window hides instead, nothing
    // asks the guard, and the application keeps running.
    void setHidesOnClose(std::function<bool()> hidesOnClose) { m_hidesOnClose = std::move(hidesOnClose); }
    // Closes the window, shown or hidden, and quits the application, once the guard allows it. A
    // hidden window shows when the guard puts a question on the navigator.
    void quit();

    // How the window first shows once made.
    enum class FirstShow { Shown, Minimized, Hidden };
    void setFirstShow(FirstShow firstShow) { m_firstShow = firstShow; }
    FirstShow firstShow() const { return m_firstShow; }

Q_SIGNALS:
    // The user closed the window and it hid instead.
    void hiddenOnClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QCoro::Task<> askToClose();

    Navigator *m_navigator;
    std::function<QCoro::Task<bool>()> m_closeGuard;
    std::function<bool()> m_hidesOnClose;
    FirstShow m_firstShow = FirstShow::Shown;
    bool m_asking = false;
    bool m_closeAllowed = false;
};

// The application root: builds the frame the toolkit shows.
class AppRoot {
public:
    virtual ~AppRoot() = default;
    virtual ApplicationFrame *build() const = 0;
};

// Shows the root's frame as the application's window, as its first show says. The frame lives until
// the application quits, which its closing does, and no other window's; it is deleted then, while the
// toolkit still runs, so everything in it is removed cleanly.
// While a FirstFrameDeferral is held, the frame is made but shown only once the last is released.
void runApp(const AppRoot &root);

// Holds back the showing of the application's window, and so its first frame, from when it is
// made until it is released or destroyed, or `atMost` has passed. The first frame takes the main
// thread for a long moment (graphics set-up, the whole window drawn), which the work that must
// come first then waits for. Made after the window was shown, it changes nothing.
class FirstFrameDeferral final {
public:
    explicit FirstFrameDeferral(std::chrono::milliseconds atMost);
    ~FirstFrameDeferral();
    FirstFrameDeferral(const FirstFrameDeferral &) = delete;
    FirstFrameDeferral &operator=(const FirstFrameDeferral &) = delete;

    void release();

private:
    QTimer m_limit;
    bool m_held = true;
};

} // namespace platform
