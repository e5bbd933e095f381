#include "toolkit/application_frame.h"

#include "async/detached.h"
#include "toolkit/navigator.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <utility>

namespace platform {
namespace {

// A window to screen readers (a frame), named after its title, rather than a plain widget's filler.
QAccessibleInterface *accessibleFrame(const QString &className, QObject *object) {
    if (className == QLatin1String(ApplicationFrame::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

ApplicationFrame::ApplicationFrame(Navigator *navigator)
    : m_navigator(navigator) {
    static const bool accessibilityInstalled = (QAccessible::installFactory(accessibleFrame), true);
    Q_UNUSED(accessibilityInstalled);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigator);
    // Qt would otherwise cap a new window at two thirds of the screen.
    resize(sizeHint());
    // What the guard asks the user while the window is hidden in the tray must reach them.
    connect(navigator, &Navigator::routesChanged, this, [this] {
        if (m_asking && !isVisible() && !m_navigator->routes().isEmpty()) {
            show();
            raise();
            activateWindow();
        }
    });
}

QSize ApplicationFrame::sizeHint() const {
    // A comfortable size for a web application, never larger than the screen it opens on.
    const QSize preferred(1280, 860);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return preferred;
    return preferred.boundedTo(screen->availableSize() * 0.9);
}

void ApplicationFrame::closeEvent(QCloseEvent *event) {
    if (!m_closeAllowed && m_hidesOnClose && m_hidesOnClose()) {
        event->ignore();
        hide();
        Q_EMIT hiddenOnClose();
        return;
    }
    // Once allowed it stays allowed: quitting closes the window again, and a refusal then would
    // cancel the quit.
    if (m_closeAllowed || !m_closeGuard) {
        m_closeAllowed = true;
        QWidget::closeEvent(event);
        // From the event loop: this close may be the quit's own.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    event->ignore();
    quit();
}

void ApplicationFrame::quit() {
    if (m_closeAllowed || !m_closeGuard) {
        m_closeAllowed = true;
        close();
        return;
    }
    // A second request while the first is being asked about changes nothing.
    if (!m_asking)
        startDetached(askToClose());
}

QCoro::Task<> ApplicationFrame::askToClose() {
    const QPointer<ApplicationFrame> self(this);
    const std::function<QCoro::Task<bool>()> guard = m_closeGuard;
    m_asking = true;
    bool mayClose = true;
    try {
        mayClose = co_await guard();
    } catch (...) {
        // Reported, and the window closes: a guard that fails cannot keep it open.
        reportError(std::current_exception());
    }
    if (!self)
        co_return;
    self->m_asking = false;
    if (mayClose) {
        self->m_closeAllowed = true;
        // From the event loop: a guard that answers at once would close from inside closeEvent,
        // where closing again does nothing.
        ApplicationFrame *frame = self.data();
        QMetaObject::invokeMethod(
            frame, [frame] { frame->close(); }, Qt::QueuedConnection);
    }
}

namespace {

// Shows the frame as it asks to show first.
void showFirst(ApplicationFrame *frame) {
    switch (frame->firstShow()) {
    case ApplicationFrame::FirstShow::Shown:
        frame->show();
        break;
    case ApplicationFrame::FirstShow::Minimized:
        frame->showMinimized();
        break;
    case ApplicationFrame::FirstShow::Hidden:
        break;
    }
}

} // namespace

namespace {

int heldDeferrals = 0;
// The frame made while deferrals were held, until it is shown.
QPointer<ApplicationFrame> deferredFrame;

} // namespace

void runApp(const AppRoot &root) {
    ApplicationFrame *frame = root.build();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, frame, [frame] { delete frame; });
    // A pop-up closed while the frame is hidden is not the last window of the application.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (heldDeferrals > 0)
        deferredFrame = frame;
    else
        showFirst(frame);
}

FirstFrameDeferral::FirstFrameDeferral(std::chrono::milliseconds atMost) {
    ++heldDeferrals;
    m_limit.setSingleShot(true);
    QObject::connect(&m_limit, &QTimer::timeout, &m_limit, [this] { release(); });
    m_limit.start(atMost);
}

FirstFrameDeferral::~FirstFrameDeferral() {
    release();
}

void FirstFrameDeferral::release() {
    if (!std::exchange(m_held, false))
        return;
    m_limit.stop();
    if (--heldDeferrals > 0 || !deferredFrame)
        return;
    // From the event loop: a release from inside the work that had to come first lets it finish.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (heldDeferrals == 0 && deferredFrame)
                showFirst(std::exchange(deferredFrame, nullptr));
        },
        Qt::QueuedConnection);
}

} // namespace platform
