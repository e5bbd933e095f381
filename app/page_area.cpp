/*
 * Stacks the browser view, its layers, the loading listener and the zoom notice into one widget,
 * and wires the handle's signals to the helpers that serve the page. Zoom and printing are made
 * before the keys, which are handed both. The find bar joins the same layout later, on the first
 * call of findBar().
 */
#include "page_area.h"

#include "async/detached.h"
#include "browser/browser_view_handle.h"
#include "browser_keys.h"
#include "find_bar.h"
#include "loading_state_listener.h"
#include "page_context_menu.h"
#include "page_printer.h"
#include "page_zoom.h"
#include "toolkit/brief_notice.h"
#include "toolkit/layer_stack.h"
#include "window/window_service.h"
#include "window_title.h"

#include <QVBoxLayout>

PageArea::PageArea(platform::BrowserViewHandle &handle,
                   std::shared_ptr<platform::WindowService> windowService,
                   std::shared_ptr<platform::Settings> settings, QList<QWidget *> page, QWidget *parent)
    : QWidget(parent)
    , m_handle(handle)
    , m_layout(new QVBoxLayout(this))
    , m_zoomNotice(new platform::BriefNotice) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The list is bottom first, so what is appended here lies over the page.
    page << new LoadingStateListener(handle) << m_zoomNotice;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(new platform::LayerStack(page, this), 1);

    auto *zoom = new PageZoom(handle, std::move(settings), m_zoomNotice, this);
    auto *printer = new PagePrinter(handle, this, this);
    // The find bar is passed as a function, since calling findBar() here would already build it.
    new BrowserKeys(this, {handle, windowService, zoom, [this] { return findBar(); }, printer});

    connect(&handle, &platform::BrowserViewHandle::contextMenuRequested, this,
            [this](const platform::ContextMenuRequest &request) {
                showPageContextMenu(request, m_handle, this);
            });
    connect(&handle, &platform::BrowserViewHandle::titleChanged, this,
            [windowService](const QString &title) { windowService->setTitle(windowTitleFor(title)); });
}

FindBar *PageArea::findBar() {
    if (!m_findBar) {
        m_findBar = new FindBar(m_handle, this);
        // Added without stretch, so the bar keeps its own height below the stack, which takes the
        // spare room.
        m_layout->addWidget(m_findBar);
    }
    return m_findBar;
}
