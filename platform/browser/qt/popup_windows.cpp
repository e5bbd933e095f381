#include "browser/qt/popup_windows.h"

#include "browser/qt/popup_window.h"
#include "browser/system_handlers.h"

#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace platform {
namespace {

WindowRequest requestOf(QWebEngineNewWindowRequest::DestinationType destination) {
    switch (destination) {
    case QWebEngineNewWindowRequest::InNewDialog:
        return WindowRequest::Popup;
    case QWebEngineNewWindowRequest::InNewWindow:
        return WindowRequest::NewWindow;
    case QWebEngineNewWindowRequest::InNewTab:
        return WindowRequest::NewTab;
    case QWebEngineNewWindowRequest::InNewBackgroundTab:
        break;
    }
    return WindowRequest::BackgroundTab;
}

} // namespace

PopupWindows::PopupWindows(QWebEngineProfile *profile, QObject *parent)
    : QObject(parent)
    , m_profile(profile) {}

PopupWindows::~PopupWindows() {
    for (const QPointer<PopupWindow> &window : std::as_const(m_windows))
        delete window.data();
}

void PopupWindows::setPolicy(PopupPolicy policy) {
    m_policy = policy;
    for (const QPointer<QWebEnginePage> &page : std::as_const(m_pages)) {
        if (page)
            blockScriptWindows(page);
    }
}

void PopupWindows::blockScriptWindows(QWebEnginePage *page) const {
    // The engine's own pop-up blocker refuses a script's windows without a click before they cost
    // a page each; the policy refuses them as well, should one come through.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows,
                                   m_policy != PopupPolicy::KeepOut);
}

void PopupWindows::watch(QWebEnginePage *page) {
    m_pages.removeIf([](const QPointer<QWebEnginePage> &kept) { return kept.isNull(); });
    m_pages.append(page);
    blockScriptWindows(page);
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this, page](QWebEngineNewWindowRequest &request) { onNewWindowRequested(page, request); });
}

QList<PopupWindow *> PopupWindows::windows() const {
    QList<PopupWindow *> open;
    for (const QPointer<PopupWindow> &window : m_windows) {
        if (window)
            open << window;
    }
    return open;
}

void PopupWindows::onNewWindowRequested(QWebEnginePage *opener, QWebEngineNewWindowRequest &request) {
    const QUrl url = request.requestedUrl();
    switch (decideWindowRequest(m_policy, requestOf(request.destination()), request.isUserInitiated(), url)) {
    case WindowOutcome::OpenPopupWindow:
        open(opener, request);
        return;
    case WindowOutcome::LoadInPlace:
        opener->load(url);
        return;
    case WindowOutcome::OpenInSystem:
        openInSystem(url);
        return;
    case WindowOutcome::Refuse:
        break;
    }
    if (request.isUserInitiated())
        qWarning("Refused a window for %s: only web addresses open one", qUtf8Printable(addressForLog(url)));
    else
        qWarning("Refused a window of %s that the user did not click for",
                 qUtf8Printable(addressForLog(url)));
}

void PopupWindows::open(QWebEnginePage *opener, QWebEngineNewWindowRequest &request) {
    m_windows.removeIf([](const QPointer<PopupWindow> &window) { return window.isNull(); });
    if (m_windows.size() >= mostOpenAtOnce) {
        qWarning("Refused a pop-up window of %s: %d are open already",
                 qUtf8Printable(addressForLog(request.requestedUrl())), mostOpenAtOnce);
        return;
    }
    auto *window = new PopupWindow(m_profile, opener, request);
    watch(window->page());
    m_windows.append(window);
    Q_EMIT opened(window);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace platform
