#include "browser/qt/qt_browser_view_handle.h"

#include "browser/qt/download_manager.h"
#include "browser/qt/engine_preflight.h"
#include "browser/qt/engine_reports.h"
#include "browser/qt/file_viewer_watch.h"
#include "browser/qt/navigation_guard.h"
#include "browser/qt/notification_presenter.h"
#include "browser/qt/page_accessibility.h"
#include "browser/qt/page_authentication.h"
#include "browser/qt/page_console.h"
#include "browser/qt/page_input_watcher.h"
#include "browser/qt/page_life.h"
#include "browser/qt/page_permissions.h"
#include "browser/qt/page_unread_count.h"
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include "browser/qt/display_share_choice.h"
#endif
#include "browser/qt/popup_window.h"
#include "browser/qt/popup_windows.h"
#include "browser/qt/responsiveness_probe.h"
#include "browser/qt/script_dialog_page.h"
#include "browser/qt/spell_checking.h"
#include "errors/platform_error.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPrinter>
#include <QStandardPaths>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace platform {
namespace {

// Storage name of the persistent profile: cookies, local storage and cache live under the
// application's data location.
constexpr auto profileName = "default";

// The opaque colour that `color` gives over `behind`: what transparency would show, without the
// engine's transparent mode, which draws the page above every sibling widget.
QColor blendOver(QRgb color, const QColor &behind) {
    const int alpha = qAlpha(color);
    auto channel = [alpha](int top, int bottom) {
        return (top * alpha + bottom * (255 - alpha) + 127) / 255;
    };
    return QColor(channel(qRed(color), behind.red()), channel(qGreen(color), behind.green()),
                  channel(qBlue(color), behind.blue()));
}

// The engine may be waiting inside the page for a dialog's answer: the page, and the profile after
// it, go once it is no longer.
void deleteOutsideDialogs(QPointer<ScriptDialogPage> page, QWebEngineProfile *profile) {
    if (page && page->isInDialog()) {
        page->endDialog();
        QMetaObject::invokeMethod(
            qApp, [page, profile] { deleteOutsideDialogs(page, profile); }, Qt::QueuedConnection);
        return;
    }
    delete page.data();
    delete profile;
}

} // namespace

QtBrowserViewHandle::QtBrowserViewHandle(QUrl serviceAddress, std::shared_ptr<Settings> settings,
                                         QObject *parent)
    : BrowserViewHandle(parent)
    , m_serviceAddress(std::move(serviceAddress))
    , m_settings(std::move(settings)) {
    connect(&m_reachability, &NetworkReachability::returned, this, &BrowserViewHandle::networkReturned);
}

QtBrowserViewHandle::~QtBrowserViewHandle() {
    releaseNow();
}

QCoro::Task<> QtBrowserViewHandle::start() {
    if (m_released || m_initialized)
        co_return;
    if (auto problem = helperProcessProblem())
        throw *problem;
    if (auto problem = sandboxProblem())
        throw *problem;
    createInstance();
    m_initialized = true;
}

void QtBrowserViewHandle::createInstance() {
    keepPageConsoleOffStderr();
    locateInstalledDictionaries();
    exposePageContentToAccessibility();
    m_profile = new QWebEngineProfile(QString::fromLatin1(profileName));
    // An application window is opened instead of a browser tab: keep the session across runs,
    // as a browser restoring its tabs would.
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    PagePermissions::askEveryTime(m_profile);
    checkSpelling(m_profile);
    m_downloads = new DownloadManager(
        m_profile, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), this);
    connect(m_downloads, &DownloadManager::started, this, &BrowserViewHandle::downloadStarted);
    connect(m_downloads, &DownloadManager::automaticDownloadsRefused, this,
            &BrowserViewHandle::automaticDownloadsRefused);
    m_popups = new PopupWindows(m_profile, this);

    m_page = new ScriptDialogPage(m_profile, m_settings);
    connect(m_page->life(), &PageLife::gone, this, &BrowserViewHandle::pageGone);
    connect(m_page, &ScriptDialogPage::closedItself, this, [this] {
        if (!m_released)
            Q_EMIT closeRequested();
    });
    // Off by default; without it the page's full-screen requests never arrive.
    m_page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &QtBrowserViewHandle::onLoadingChanged);
    connect(m_page, &QWebEnginePage::fullScreenRequested, this, &QtBrowserViewHandle::onFullScreenRequested);
    // PDFs show in the engine's viewer, which is a plugin, rather than download.
    m_page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    m_page->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    // The page may copy to the clipboard, as in browsers. Reading it is asked of the user where the
    // engine asks: JavascriptCanPaste stays off, since with it the engine lets the page read unasked.
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    // Off by default, and then a screen share is refused before the user is asked.
    m_page->settings()->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
    connect(new FileViewerWatch(m_page), &FileViewerWatch::showsFileChanged, this,
            &BrowserViewHandle::fileViewerShown);
    guardNavigations(m_page);
    m_popups->watch(m_page);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                if (const std::optional<RendererEnd> end = rendererEndOf(status, exitCode))
                    onRendererEnded(*end);
            });
    connect(new PageUnreadCount(m_page, m_serviceAddress), &PageUnreadCount::countChanged, this,
            [this](int count) {
                if (!m_released)
                    Q_EMIT unreadCountChanged(count);
            });
    m_permissions = new PagePermissions(m_page, m_page->life());
    m_authentication = new PageAuthentication(m_page, m_page->life());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    m_displayShare = new DisplayShareChoice(m_page, m_page->life(), m_permissions);
#endif
    m_probe = new ResponsivenessProbe(m_page);
    connect(m_probe, &ResponsivenessProbe::responsivenessChanged, this, [this](bool responsive) {
        if (!m_released)
            Q_EMIT responsivenessChanged(responsive);
    });
    // A question put to the renderer before it was swapped for another is never answered.
    connect(m_page, &QWebEnginePage::renderProcessPidChanged, m_probe, &ResponsivenessProbe::restart);

    m_view = new QWebEngineView();
    m_view->setPage(m_page);
    m_userActs = new PageInputWatcher(m_view);
    m_downloads->countClicksIn(m_userActs);
    m_probe->watchUserIn(m_userActs);
    m_page->watchUserIn(m_userActs);
    connect(m_userActs, &PageInputWatcher::escapePressed, m_page,
            [this] { m_page->triggerAction(QWebEnginePage::ExitFullScreen); });
    // Clicks in a pop-up may download too, and tell that the user is there.
    connect(m_popups, &PopupWindows::opened, this, [this](PopupWindow *window) {
        m_downloads->countClicksIn(window->userActs());
        m_probe->watchUserIn(window->userActs());
    });
    m_notifications = new NotificationPresenter(m_profile);
    connectPageTools();
}

bool QtBrowserViewHandle::instanceReady() const {
    if (m_released)
        return false;
    if (!m_initialized)
        throw PlatformError(errors::notStarted, tr("The browser was used before it was started."));
    return true;
}

QCoro::Task<> QtBrowserViewHandle::setBackgroundColor(QRgb color) {
    if (!instanceReady())
        co_return;
    m_page->setBackgroundColor(blendOver(color, m_view->palette().color(QPalette::Window)));
}

QCoro::Task<> QtBrowserViewHandle::setPopupWindowPolicy(int code) {
    if (code < 0 || code > 2) {
        throw PlatformError(errors::invalidPopupWindowPolicy,
                            tr("Pop-up window policy %1 is not one of 0, 1 or 2.").arg(code));
    }
    if (!instanceReady())
        co_return;
    m_popups->setPolicy(static_cast<PopupPolicy>(code));
}

QCoro::Task<> QtBrowserViewHandle::loadUrl(QString address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        throw PlatformError(errors::invalidAddress, tr("\"%1\" is not a valid web address.").arg(address));
    if (!instanceReady())
        co_return;
    // An open dialog of the page holds up its renderer, and the engine does not end it for a load.
    if (m_page->isInDialog())
        m_page->life()->dismiss();
    m_page->load(url);
}

QCoro::Task<> QtBrowserViewHandle::goBack() {
    if (!instanceReady())
        co_return;
    m_page->triggerAction(QWebEnginePage::Back);
}

void QtBrowserViewHandle::reload() {
    reloadPage(false);
}

void QtBrowserViewHandle::reloadBypassingCache() {
    reloadPage(true);
}

void QtBrowserViewHandle::reloadPage(bool bypassingCache) {
    if (m_released || !m_initialized)
        return;
    if (!m_probe->isResponsive()) {
        replaceRenderer();
        return;
    }
    // A dialog being awaited holds up the renderer, which then could not reload; its card goes with
    // the page.
    m_page->endDialog();
    // The engine reloads its error page's address and a page whose renderer ended, too.
    m_page->triggerAction(bypassingCache ? QWebEnginePage::ReloadAndBypassCache : QWebEnginePage::Reload);
}

void QtBrowserViewHandle::replaceRenderer() {
    // A stuck renderer cannot be asked to reload. The engine drops a hidden page's contents, and with
    // them a renderer nothing else uses, and loads the address again in a new renderer when the page
    // is active again. The page object, its profile and so the session stay.
    m_page->life()->rendererReplaced();
    const bool shown = m_view->isVisible();
    m_view->hide();
    m_page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    const bool replaced = m_page->lifecycleState() == QWebEnginePage::LifecycleState::Discarded;
    if (shown)
        m_view->show();
    m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    if (!replaced)
        m_page->triggerAction(QWebEnginePage::Reload);
}

QCoro::Task<> QtBrowserViewHandle::release() {
    releaseNow();
    co_return;
}

void QtBrowserViewHandle::releaseNow() {
    if (m_released)
        return;
    m_released = true;
    // Downloads still running are cancelled, leaving nothing behind. Every page goes before its
    // profile, or the engine warns and keeps the profile's data open.
    delete m_downloads;
    m_downloads = nullptr;
    delete m_popups;
    m_popups = nullptr;
    if (m_printer) {
        // The engine's print thread may still draw on it after the view is gone.
        static std::vector<std::shared_ptr<QPrinter>> stillPrinting;
        stillPrinting.push_back(std::move(m_printer));
    }
    delete m_view.data();
    if (m_page) {
        m_page->life()->dismiss();
        // Nothing is reported once released, also while the page goes.
        disconnect(m_page->life(), nullptr, this, nullptr);
    }
    // The profile may show a notification on the way out: none is reported once released.
    if (m_notifications)
        m_notifications->setCallback({});
    m_notifications = nullptr;
    deleteOutsideDialogs(m_page, m_profile);
    m_page = nullptr;
    m_permissions = nullptr;
    m_authentication = nullptr;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    m_displayShare = nullptr;
#endif
    m_probe = nullptr;
    m_profile = nullptr;
}

void QtBrowserViewHandle::setPermissionCallback(PermissionCallback callback) {
    // Without a page there is nothing to ask for; the browser view installs it once started.
    if (m_permissions)
        m_permissions->setCallback(std::move(callback));
}

void QtBrowserViewHandle::setNotificationCallback(NotificationCallback callback) {
    if (m_notifications)
        m_notifications->setCallback(std::move(callback));
}

void QtBrowserViewHandle::setPageDialogCallbacks(PageDialogCallbacks callbacks) {
    if (!m_page)
        return;
    m_page->setCallback(std::move(callbacks.scriptDialog));
    m_authentication->setCallbacks(std::move(callbacks.authentication),
                                   std::move(callbacks.clientCertificate));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    m_displayShare->setCallback(std::move(callbacks.displayShare));
#endif
}

QCoro::Task<bool> QtBrowserViewHandle::requestClose() {
    if (!m_page)
        co_return true;
    // Whatever the page has open goes: the window is being closed.
    m_page->life()->dismiss();
    co_return co_await m_page->requestClose();
}

QWidget *QtBrowserViewHandle::view() const {
    return m_view;
}

QWebEnginePage *QtBrowserViewHandle::page() const {
    return m_page;
}

void QtBrowserViewHandle::onLoadingChanged(const QWebEngineLoadingInfo &info) {
    // Nothing is reported once released, also while the page goes.
    if (m_released)
        return;
    // A new document is on its way; a question put to the old one may go unanswered.
    m_probe->restart();
    const bool started = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    Q_EMIT loadingStateChanged(started ? LoadingState::Loading : LoadingState::NavigationCompleted);
    if (started)
        return;
    const LoadResult result = loadResultOf(info);
    if (result.outcome == LoadResult::Outcome::Unreachable)
        m_reachability.watch();
    Q_EMIT loadFinished(result);
}

void QtBrowserViewHandle::onRendererEnded(const RendererEnd &end) {
    if (m_released)
        return;
    m_probe->suspend();
    Q_EMIT rendererEnded(end);
}

void QtBrowserViewHandle::onFullScreenRequested(QWebEngineFullScreenRequest request) {
    // Rejecting a request leaves the page unable to use full screen at all.
    request.accept();
    // Escape must leave full screen even from a text field, which would otherwise take the key.
    if (m_userActs)
        m_userActs->setClaimsEscape(request.toggleOn());
    Q_EMIT fullScreenChanged(request.toggleOn());
}

} // namespace platform
