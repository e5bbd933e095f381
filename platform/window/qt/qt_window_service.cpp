#include "window/qt/qt_window_service.h"

#include "async/detached.h"
#include "errors/platform_error.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWidget>
#include <QScreen>
#include <QWindow>

namespace platform {
namespace {

// Where a window saved at `wanted` goes now: on the screen under its centre, or centred on the
// primary screen when no screen is there any more; never larger than that screen.
QRect fitToScreens(QRect wanted) {
    const QScreen *screen = QGuiApplication::screenAt(wanted.center());
    const bool onAScreen = screen != nullptr;
    if (!onAScreen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    const QRect available = screen->availableGeometry();
    wanted.setSize(wanted.size().boundedTo(available.size()));
    if (!onAScreen)
        wanted.moveCenter(available.center());
    // The top-left corner, where the title bar is, stays reachable.
    wanted.moveLeft(qBound(available.left(), wanted.left(), available.right() - wanted.width() + 1));
    wanted.moveTop(qBound(available.top(), wanted.top(), available.bottom() - wanted.height() + 1));
    return wanted;
}

constexpr std::chrono::milliseconds settleTime{250};
// A window that lost the focus this recently still counts as the one in front.
constexpr std::chrono::milliseconds justActive{500};
// How long a hidden window's focus may take to go.
constexpr std::chrono::milliseconds focusChangeWait{500};

// The engine's view draws through Qt Quick into a texture. The first such widget to join a window
// already made has Qt make the native window again, of the kind that composes textures: it costs
// the start-up a second window, and the window manager shows the new one without the old one's
// state and place. A hidden Qt Quick widget in it from the start has it made that kind at once.
void makeReadyForEngineViews(QWidget *window) {
    if (!window->testAttribute(Qt::WA_WState_Created))
        (new QQuickWidget(window))->hide();
}

} // namespace

QtWindowService::QtWindowService() {
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleTime);
    connect(&m_settle, &QTimer::timeout, this, &QtWindowService::settle);
}

QCoro::Task<> QtWindowService::ready() {
    if (!qApp)
        throw PlatformError(errors::toolkitNotReady,
                            tr("The window service was asked before the toolkit started."));
    // The window is made and shown before the event loop runs, so the engine starts on it at once.
    if (!QGuiApplication::primaryScreen())
        throw PlatformError(errors::noScreen,
                            tr("No screen is connected. Connect a display and start the application again."));
    co_return;
}

void QtWindowService::setWindow(QWidget *window) {
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (!window)
        return;
    window->installEventFilter(this);
    makeReadyForEngineViews(window);
    m_normal = NormalGeometry{window->pos(), window->size()};
    m_maximized = window->windowState() & Qt::WindowMaximized;
}

QCoro::Task<> QtWindowService::setFullScreen(bool fullScreen) {
    if (!m_window)
        co_return;
    if (fullScreen && !m_fullScreen)
        settle();
    m_fullScreen = fullScreen;
    // The other state flags stay as they were, so leaving restores them; some window managers drop
    // maximized on the way in.
    const Qt::WindowStates state = m_window->windowState();
    Qt::WindowStates wanted = fullScreen ? state | Qt::WindowFullScreen : state & ~Qt::WindowFullScreen;
    if (!fullScreen && m_maximized)
        wanted |= Qt::WindowMaximized;
    if (wanted != state)
        m_window->setWindowState(wanted);
    co_return;
}

bool QtWindowService::isFullScreen() const {
    return m_window && m_window->isFullScreen();
}

std::optional<WindowPlacement> QtWindowService::placement() const {
    // A change of the last moment counts too.
    if (m_settle.isActive()) {
        if (const std::optional<WindowPlacement> now = placementNow())
            return now;
    }
    if (!m_normal)
        return std::nullopt;
    return WindowPlacement{m_normal->position, m_normal->size, m_maximized};
}

std::optional<WindowPlacement> QtWindowService::placementNow() const {
    if (!m_window || !m_window->isVisible())
        return std::nullopt;
    const Qt::WindowStates state = m_window->windowState();
    // Full screen and minimized keep what the window was under them.
    if (m_fullScreen || state & (Qt::WindowFullScreen | Qt::WindowMinimized))
        return std::nullopt;
    if (state & Qt::WindowMaximized) {
        const NormalGeometry normal = m_normal.value_or(NormalGeometry{m_window->pos(), m_window->size()});
        return WindowPlacement{normal.position, normal.size, true};
    }
    return WindowPlacement{m_window->pos(), m_window->size(), false};
}

void QtWindowService::setPlacement(WindowPlacement placement) {
    if (!m_window)
        return;
    const QRect fitted = fitToScreens(QRect(placement.position, placement.size));
    m_window->move(fitted.topLeft());
    m_window->resize(fitted.size());
    m_normal = NormalGeometry{fitted.topLeft(), fitted.size()};
    m_maximized = placement.maximized;
    m_maximizeWhenShown = placement.maximized && !m_window->isVisible();
    if (placement.maximized && m_window->isVisible())
        m_window->setWindowState((m_window->windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
}

void QtWindowService::setTitle(QString title) {
    if (m_window)
        m_window->setWindowTitle(title);
}

void QtWindowService::bringToFront() {
    if (!m_window)
        return;
    // A window hidden a moment ago stays Qt's focus window until the desktop's focus change comes
    // (a tenth of a second on X11); shown again before that, Qt 6.8 never activates it.
    const QWindow *handle = m_window->windowHandle();
    if (!m_window->isVisible() && handle && QGuiApplication::focusWindow() == handle) {
        startDetached(showInFrontOnceFocusIsGone());
        return;
    }
    showInFront();
}

QCoro::Task<> QtWindowService::showInFrontOnceFocusIsGone() {
    const QPointer<QtWindowService> self(this);
    co_await qCoro(qGuiApp, &QGuiApplication::focusWindowChanged, focusChangeWait);
    if (self)
        self->showInFront();
}

void QtWindowService::showInFront() {
    if (!m_window)
        return;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void QtWindowService::hide() {
    if (m_window)
        m_window->hide();
}

bool QtWindowService::isInFront() const {
    if (!m_window || !m_window->isVisible() || m_window->isMinimized())
        return false;
    return m_window->isActiveWindow() ||
           (m_sinceActive.isValid() && m_sinceActive.elapsed() < justActive.count());
}

void QtWindowService::requestAttention() {
    if (m_window && !m_window->isActiveWindow())
        QApplication::alert(m_window);
}

bool QtWindowService::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            // A window manager may clear the states of a window that closes: only a shown one counts.
            if (m_window->isVisible())
                m_settle.start();
            break;
        case QEvent::Show:
            if (std::exchange(m_maximizeWhenShown, false))
                m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
            break;
        case QEvent::Hide:
            m_settle.stop();
            m_sinceActive.invalidate();
            break;
        case QEvent::ActivationChange:
            if (!m_window->isActiveWindow())
                m_sinceActive.start();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void QtWindowService::settle() {
    m_settle.stop();
    const std::optional<WindowPlacement> now = placementNow();
    if (!now)
        return;
    m_normal = NormalGeometry{now->position, now->size};
    m_maximized = now->maximized;
}

} // namespace platform
