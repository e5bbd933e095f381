#include "browser/qt/qt_browser_view_handle.h"

#include "browser/qt/engine_preflight.h"
#include "browser/qt/notification_presenter.h"
#include "browser/qt/page_permissions.h"
#include "browser/qt/spell_checking.h"
#include "errors/platform_error.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPrinter>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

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

} // namespace

QtBrowserViewHandle::QtBrowserViewHandle(QObject *parent)
    : BrowserViewHandle(parent) {}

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
    locateInstalledDictionaries();
    m_profile = new QWebEngineProfile(QString::fromLatin1(profileName));
    // An application window is opened instead of a browser tab: keep the session across runs,
    // as a browser restoring its tabs would.
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    PagePermissions::askEveryTime(m_profile);
    checkSpelling(m_profile);

    m_page = new QWebEnginePage(m_profile);
    // Off by default; without it the page's full-screen requests never arrive.
    m_page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &QtBrowserViewHandle::onLoadingChanged);
    connect(m_page, &QWebEnginePage::fullScreenRequested, this, &QtBrowserViewHandle::onFullScreenRequested);
    connect(m_page, &QWebEnginePage::newWindowRequested, this, &QtBrowserViewHandle::onNewWindowRequested);
    m_permissions = new PagePermissions(m_page);

    m_view = new QWebEngineView();
    m_view->setPage(m_page);
    // Owned by the profile; banners go into whichever window holds the view when they come.
    new NotificationPresenter(m_profile, m_view);
    connectPageTools();
}

bool QtBrowserViewHandle::instanceReady() const {
    if (m_released)
        return false;
    if (!m_initialized)
        throw PlatformError(errors::notStarted, u"The browser was used before it was started."_s);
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
                            u"Pop-up window policy %1 is not one of 0, 1 or 2."_s.arg(code));
    }
    if (!instanceReady())
        co_return;
    m_popupPolicy = static_cast<PopupPolicy>(code);
}

QCoro::Task<> QtBrowserViewHandle::loadUrl(QString address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        throw PlatformError(errors::invalidAddress, u"\"%1\" is not a valid web address."_s.arg(address));
    if (!instanceReady())
        co_return;
    m_page->load(url);
}

QCoro::Task<> QtBrowserViewHandle::release() {
    releaseNow();
    co_return;
}

void QtBrowserViewHandle::releaseNow() {
    if (m_released)
        return;
    m_released = true;
    qApp->removeEventFilter(this);
    // Every page goes before its profile, or the engine warns and keeps the profile's data open.
    for (const QPointer<QWebEngineView> &window : std::as_const(m_popupWindows))
        delete window.data();
    m_popupWindows.clear();
    if (m_printer) {
        // The engine's print thread may still draw on it after the view is gone.
        static std::vector<std::shared_ptr<QPrinter>> stillPrinting;
        stillPrinting.push_back(std::move(m_printer));
    }
    delete m_view.data();
    delete m_page;
    m_page = nullptr;
    m_permissions = nullptr;
    delete m_profile;
    m_profile = nullptr;
}

void QtBrowserViewHandle::setPermissionCallback(PermissionCallback callback) {
    // Without a page there is nothing to ask for; the browser view installs it once started.
    if (m_permissions)
        m_permissions->setCallback(std::move(callback));
}

QWidget *QtBrowserViewHandle::view() const {
    return m_view;
}

void QtBrowserViewHandle::reload() {
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Reload);
}

void QtBrowserViewHandle::reloadBypassingCache() {
    if (m_page)
        m_page->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}

void QtBrowserViewHandle::onLoadingChanged(const QWebEngineLoadingInfo &info) {
    Q_EMIT loadingStateChanged(info.status() == QWebEngineLoadingInfo::LoadStartedStatus
                                   ? LoadingState::Loading
                                   : LoadingState::NavigationCompleted);
}

void QtBrowserViewHandle::onFullScreenRequested(QWebEngineFullScreenRequest request) {
    // Rejecting a request leaves the page unable to use full screen at all.
    request.accept();
    // Escape must leave full screen even from a text field, which would otherwise take the key.
    if (request.toggleOn())
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    Q_EMIT fullScreenChanged(request.toggleOn());
}

bool QtBrowserViewHandle::eventFilter(QObject *watched, QEvent *event) {
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (keyEvent && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && m_view && (widget == m_view || m_view->isAncestorOf(widget))) {
            // Claimed before the window's shortcuts see it, so the key comes here as a key press.
            if (event->type() == QEvent::KeyPress)
                m_page->triggerAction(QWebEnginePage::ExitFullScreen);
            event->accept();
            return true;
        }
    }
    return BrowserViewHandle::eventFilter(watched, event);
}

void QtBrowserViewHandle::onNewWindowRequested(QWebEngineNewWindowRequest &request) {
    switch (m_popupPolicy) {
    case PopupPolicy::OpenInApplication:
        openPopupWindow(request);
        return;
    case PopupPolicy::LoadInPlace:
        m_page->load(request.requestedUrl());
        return;
    case PopupPolicy::KeepOut: {
        // Only what the user clicked goes to their browser; a script's own windows are dropped.
        const QUrl url = request.requestedUrl();
        const bool web = url.scheme() == u"https"_s || url.scheme() == u"http"_s;
        if (request.isUserInitiated() && web)
            QDesktopServices::openUrl(url);
        return;
    }
    }
}

void QtBrowserViewHandle::openPopupWindow(QWebEngineNewWindowRequest &request) {
    auto *window = new QWebEngineView();
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *page = new QWebEnginePage(m_profile, window);
    page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    connect(page, &QWebEnginePage::windowCloseRequested, window, &QWidget::close);
    window->setPage(page);
    request.openIn(page);
    const QRect geometry = request.requestedGeometry();
    if (geometry.isValid())
        window->resize(geometry.size());
    else
        window->resize(m_view ? m_view->size() * 0.8 : QSize(800, 600));
    m_popupWindows.append(window);
    window->show();
}

} // namespace platform
