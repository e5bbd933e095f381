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

    // Asked each time the user closes the window; the window closes only once it answers true.
    // Quitting the application (SIGTERM, SIGINT) does not ask.
    void setCloseGuard(std::function<QCoro::Task<bool>()> guard) { m_closeGuard = std::move(guard); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QCoro::Task<> askToClose();

    Navigator *m_navigator;
    std::function<QCoro::Task<bool>()> m_closeGuard;
    bool m_asking = false;
    bool m_closeAllowed = false;
};

// The application root: builds the frame the toolkit shows.
class AppRoot {
public:
    virtual ~AppRoot() = default;
    virtual ApplicationFrame *build() const = 0;
};

// Shows the root's frame as the application's window. The frame lives until the application quits;
// it is deleted then, while the toolkit still runs, so everything in it is removed cleanly.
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
