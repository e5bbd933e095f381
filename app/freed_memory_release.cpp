#include "freed_memory_release.h"

#include "browser/browser_view_handle.h"
#include "toolkit/application_frame.h"
#include "toolkit/navigator.h"

#include <QEvent>
#include <QWidget>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds quietTime{500};

} // namespace

FreedMemoryRelease::FreedMemoryRelease(platform::ApplicationFrame &window,
                                       platform::BrowserViewHandle &handle, std::function<void()> release)
    : QObject(&window) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietTime);
    connect(&m_quiet, &QTimer::timeout, this, std::move(release));
    platform::Navigator *navigator = window.navigator();
    m_routes = navigator->routes().size();
    // Only a route that goes frees what drawing it took; one that comes takes more.
    connect(navigator, &platform::Navigator::routesChanged, this, [this, navigator] {
        const qsizetype routes = navigator->routes().size();
        if (routes < m_routes)
            m_quiet.start();
        m_routes = routes;
    });
    connect(&handle, &platform::BrowserViewHandle::loadFinished, &m_quiet, qOverload<>(&QTimer::start));
    // The page's view exists once the browser has started, which its first loading state tells. The
    // window's resizes reach it, and so do the find and download bars', which change its size too.
    connect(&handle, &platform::BrowserViewHandle::loadingStateChanged, this, [this, &handle] {
        QWidget *view = handle.view();
        if (!view || view == m_pageView)
            return;
        m_pageView = view;
        view->installEventFilter(this);
    });
}

bool FreedMemoryRelease::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_pageView && event->type() == QEvent::Resize)
        m_quiet.start();
    return QObject::eventFilter(watched, event);
}
