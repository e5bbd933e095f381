#include "example_browser.h"

#include "async/detached.h"
#include "browser/browser_view.h"
#include "browser_pane.h"
#include "errors/platform_error.h"
#include "navigator_key.h"
#include "notification_router.h"
#include "page_area.h"
#include "page_dialogs.h"
#include "page_recovery.h"
#include "permission_prompt.h"
#include "recovery_cards.h"
#include "start_address.h"
#include "startup_failure.h"
#include "toolkit/application_frame.h"
#include "toolkit/show_with_next_frame.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Fully transparent: the window's own background shows through.
constexpr QRgb browserBackgroundColor = 0;
// Windows a page opens stay out of the application.
constexpr int popupWindowPolicy = 1;
// How long the window may wait for the engine to begin the first load before it shows.
constexpr std::chrono::milliseconds firstFrameWait{250};

QLabel *makePlaceholder() {
    auto *placeholder = new QLabel(ExampleBrowser::tr("Not Initialized"));
    QFont font = placeholder->font();
    font.setPixelSize(24);
    font.setWeight(QFont::Black);
    placeholder->setFont(font);
    placeholder->setAlignment(Qt::AlignCenter);
    return placeholder;
}

// Holds the handle from the screen's removal until its release has taken effect: a routine that
// goes on after the removal finds it released, or gone.
QCoro::Task<> releaseAndDelete(std::unique_ptr<platform::BrowserViewHandle> handle) {
    co_await handle->release();
}

} // namespace

ExampleBrowser::ExampleBrowser(PlatformServices services, QWidget *parent)
    : QWidget(parent)
    , m_handle(services.makeBrowserViewHandle())
    , m_windowService(std::move(services.windowService))
    , m_settings(std::move(services.settings))
    , m_recovery(new PageRecovery(*m_handle, std::make_unique<SystemRecoveryClock>(), this))
    , m_notifications(new NotificationRouter(std::move(services.desktopNotifications), m_windowService, this))
    , m_body(new QVBoxLayout(this))
    , m_placeholder(makePlaceholder()) {
    m_body->setContentsMargins(0, 0, 0, 0);
    m_placeholder->setParent(this);
    m_placeholder->hide();
}

ExampleBrowser::~ExampleBrowser() {
    m_attached = false;
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    platform::startDetached(releaseAndDelete(std::move(m_handle)));
}

void ExampleBrowser::attach() {
    if (m_attached)
        return;
    m_attached = true;
    // The window shows once the engine has begun the first load: shown at once, its first frame
    // comes first and the engine's first steps, on the same thread, wait for it, the start of the
    // page's renderer among them.
    m_firstFrame = std::make_unique<platform::FirstFrameDeferral>(firstFrameWait);
    connect(
        m_handle.get(), &platform::BrowserViewHandle::loadingStateChanged, this,
        [this] { m_firstFrame.reset(); }, Qt::SingleShotConnection);
    build();
    platform::startDetached(initPlatformState());
}

void ExampleBrowser::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    attach();
}

QCoro::Task<> ExampleBrowser::initPlatformState() {
    // The screen may be removed while this waits, and its handle deleted once released: from here
    // on both are reached only through QPointers, and the window service the routine holds itself.
    const QPointer<ExampleBrowser> self(this);
    const QPointer<platform::BrowserViewHandle> handle(m_handle.get());
    const std::shared_ptr<platform::WindowService> windowService = m_windowService;
    try {
        co_await handle->start();
        if (!handle)
            co_return;
        if (self) {
            presentPageDialogs(*handle, self);
            handle->setNotificationCallback([router = QPointer<NotificationRouter>(self->m_notifications)](
                                                std::unique_ptr<platform::PageNotification> notification) {
                if (router)
                    router->route(std::move(notification));
            });
            self->m_subscriptions.append(connect(handle, &platform::BrowserViewHandle::fullScreenChanged,
                                                 self.data(), [windowService](bool fullScreen) {
                                                     platform::startDetached(
                                                         windowService->setFullScreen(fullScreen));
                                                 }));
        }
        co_await handle->setBackgroundColor(browserBackgroundColor);
        if (!handle)
            co_return;
        co_await handle->setPopupWindowPolicy(popupWindowPolicy);
        if (!handle)
            co_return;
        co_await handle->loadUrl(startAddress());
        if (!self || !self->m_attached)
            co_return;
        self->markNeedsBuild();
    } catch (const platform::PlatformError &error) {
        if (self)
            self->m_firstFrame.reset();
        showStartupFailureAfterNextFrame(self.data(), error);
    }
}

QCoro::Task<platform::PermissionDecision>
ExampleBrowser::_onPermissionRequested(QUrl origin, platform::PermissionKind kind, bool,
                                       platform::PermissionDetail detail) {
    // The prompt goes on the navigator itself, over whatever it shows now. It touches nothing of
    // the screen, which may be removed while the prompt is open.
    QWidget *context = navigatorKey().currentContext();
    if (!context)
        co_return platform::PermissionDecision::None;
    co_return co_await showPermissionPrompt(context, origin, kind, detail, m_handle.get());
}

void ExampleBrowser::markNeedsBuild() {
    if (m_buildScheduled)
        return;
    m_buildScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_buildScheduled = false;
            build();
        },
        Qt::QueuedConnection);
}

void ExampleBrowser::build() {
    QWidget *next = compositeView();
    if (next == m_shown)
        return;
    if (m_shown) {
        m_body->removeWidget(m_shown);
        m_shown->hide();
    }
    m_body->addWidget(next);
    platform::showWithNextFrame(next);
    m_shown = next;
}

QWidget *ExampleBrowser::compositeView() {
    if (!m_handle->isInitialized())
        return m_placeholder;
    // Made once: later builds keep the live browser view and the listener's subscription.
    if (!m_viewStack) {
        auto *browserView = new platform::BrowserView(
            *m_handle, [this](QUrl origin, platform::PermissionKind kind, bool isUserInitiated,
                              platform::PermissionDetail detail) {
                return _onPermissionRequested(std::move(origin), kind, isUserInitiated, detail);
            });
        // The cards, the loading bar and the find bar go with the page; the download and Back bars
        // beside it stay at hand.
        m_viewStack = new BrowserPane(*m_handle,
                                      new PageArea(*m_handle, m_windowService, m_settings,
                                                   {browserView, new RecoveryCards(*m_recovery)}),
                                      this);
    }
    return m_viewStack;
}
