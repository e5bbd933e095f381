#include "freed_memory_release.h"

#include "browser/browser_view_handle.h"
#include "toolkit/application_frame.h"
#include "toolkit/navigator.h"

#include <QEvent>
#include <QWidget>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds quietTime{500};
// A window that never stops drawing still gives back what the rest freed, this long after the last of it.
constexpr std::chrono::milliseconds latestTime{2000};

} // namespace

FreedMemoryRelease::FreedMemoryRelease(platform::ApplicationFrame &window,
                                       platform::BrowserViewHandle &handle, std::function<void()> release)
    : QObject(&window)
    , m_window(&window) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietTime);
    m_atLatest.setSingleShot(true);
    m_atLatest.setInterval(latestTime);
    connect(&m_quiet, &QTimer::timeout, this, [this, release] {
        m_atLatest.stop();
        release();
    });
    // The release that waits for the drawing to stop stays due: it gives back what the drawing freed.
    connect(&m_atLatest, &QTimer::timeout, this, release);
    platform::Navigator *navigator = window.navigator();
    m_routes = navigator->routes().size();
    // Only a route that goes frees what drawing it took; one that comes takes more.
    connect(navigator, &platform::Navigator::routesChanged, this, [this, navigator] {
        const qsizetype routes = navigator->routes().size();
        if (routes < m_routes)
            releaseSoon();
        m_routes = routes;
    });
    connect(&handle, &platform::BrowserViewHandle::loadFinished, this, &FreedMemoryRelease::releaseSoon);
    // The page's view exists once the browser has started, which its first loading state tells. The
    // window's resizes reach it, and so do the find and download bars', which change its size too.
    connect(&handle, &platform::BrowserViewHandle::loadingStateChanged, this, [this, &handle] {
        QWidget *view = handle.view();
        if (!view || view == m_pageView)
            return;
        m_pageView = view;
        view->installEventFilter(this);
    });
    // Each frame takes its buffers anew and frees those of the frame before: a release while the
    // window keeps drawing is undone by its next frames, so it waits until the drawing has stopped.
    window.installEventFilter(this);
}

void FreedMemoryRelease::releaseSoon() {
    m_quiet.start();
    m_atLatest.start();
}

bool FreedMemoryRelease::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_pageView && event->type() == QEvent::Resize)
        releaseSoon();
    else if (watched == m_window && event->type() == QEvent::UpdateRequest && m_quiet.isActive())
        m_quiet.start();
    return QObject::eventFilter(watched, event);
}
