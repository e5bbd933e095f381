#include "browser/qt/popup_window.h"

#include "browser/qt/navigation_guard.h"
#include "browser/qt/page_input_watcher.h"
#include "browser/qt/page_life.h"
#include "browser/qt/page_permissions.h"

#include <QScreen>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// A pop-up is never smaller than a sign-in form needs, nor larger than most of the screen, whatever
// the page asks.
constexpr QSize smallest(320, 240);
constexpr double largestShareOfScreen = 0.9;

QString siteOf(const QUrl &url) {
    return url.scheme() + u"://"_s + url.host();
}

QWidget *windowOf(const QWebEnginePage *page) {
    const QWebEngineView *view = QWebEngineView::forPage(page);
    return view ? view->window() : nullptr;
}

} // namespace

PopupWindow::PopupWindow(QWebEngineProfile *profile, QWebEnginePage *opener,
                         QWebEngineNewWindowRequest &request)
    : QWebEngineView(windowOf(opener))
    , m_openerSite(siteOf(opener->url()))
    , m_userActs(new PageInputWatcher(this)) {
    // A window of its own that the window manager keeps above its opener's (a dialog is), and no
    // reason to keep the application running.
    setWindowFlag(Qt::Dialog);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *page = new QWebEnginePage(profile, this);
    guardNavigations(page);
    // Nobody is asked on the pop-up's behalf: its permission requests are refused.
    new PagePermissions(page, new PageLife(page));
    connect(page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(page, &QWebEnginePage::urlChanged, this, &PopupWindow::showHostOf);
    setPage(page);

    connect(opener, &QWebEnginePage::urlChanged, this, &PopupWindow::followOpener);
    connect(opener, &QObject::destroyed, this, &QWidget::close);

    showHostOf(opener->url());
    showHostOf(request.requestedUrl());
    place(request.requestedGeometry(), parentWidget());
    request.openIn(page);
}

void PopupWindow::place(const QRect &requested, const QWidget *openerWindow) {
    const QScreen *screen = openerWindow ? openerWindow->screen() : this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QSize size = requested.size();
    if (size.isEmpty())
        size = openerWindow ? openerWindow->size() * 0.8 : QSize(800, 600);
    size = size.expandedTo(smallest).boundedTo(available.size() * largestShareOfScreen);
    resize(size);
    // Over the middle of its opener, never where the page asks: a page could hide it off screen.
    QRect frame(QPoint(), size);
    frame.moveCenter(openerWindow ? openerWindow->geometry().center() : available.center());
    frame.moveLeft(qBound(available.left(), frame.left(), available.right() - size.width()));
    frame.moveTop(qBound(available.top(), frame.top(), available.bottom() - size.height()));
    move(frame.topLeft());
}

void PopupWindow::showHostOf(const QUrl &url) {
    // An empty pop-up shows its opener's content; keep the host it has until a page with one loads.
    const QString host = url.adjusted(QUrl::RemoveUserInfo).authority();
    if (!host.isEmpty())
        setWindowTitle(host);
}

void PopupWindow::followOpener(const QUrl &url) {
    if (siteOf(url) != m_openerSite)
        close();
}

} // namespace platform
