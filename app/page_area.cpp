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

PageArea::PageArea(std::shared_ptr<platform::BrowserViewHandle> handle,
                   std::shared_ptr<platform::WindowService> windowService,
                   std::shared_ptr<platform::Settings> settings, QList<QWidget *> page, QWidget *parent)
    : QWidget(parent)
    , m_findBar(new FindBar(handle, this))
    , m_zoomNotice(new platform::BriefNotice) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    page << new LoadingStateListener(*handle) << m_zoomNotice;
    auto *stack = new platform::LayerStack(page, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(stack, 1);
    layout->addWidget(m_findBar);

    auto *zoom = new PageZoom(handle, std::move(settings), m_zoomNotice, this);
    auto *printer = new PagePrinter(handle, this, this);
    new BrowserKeys(this, {handle, windowService, zoom, m_findBar, printer});

    connect(handle.get(), &platform::BrowserViewHandle::contextMenuRequested, this,
            [this, handle](const platform::ContextMenuRequest &request) {
                showPageContextMenu(request, handle, this);
            });
    connect(handle.get(), &platform::BrowserViewHandle::titleChanged, this,
            [windowService](const QString &title) { windowService->setTitle(windowTitleFor(title)); });
}
