/*
 * Puts the widget the handle has at construction into a layout, and keeps the permission callback
 * in a member until the first show event.
 */
#include "browser/browser_view.h"

#include "browser/browser_view_handle.h"

#include <QVBoxLayout>

namespace platform {

BrowserView::BrowserView(BrowserViewHandle &handle, PermissionCallback onPermissionRequested, QWidget *parent)
    : QWidget(parent)
    , m_handle(handle)
    , m_onPermissionRequested(std::move(onPermissionRequested)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // view() is null until the handle has started; the layout then stays empty.
    if (QWidget *page = handle.view())
        layout->addWidget(page);
}

void BrowserView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Showing again after a hide must not install it twice.
    if (!m_callbackInstalled) {
        m_callbackInstalled = true;
        m_handle.setPermissionCallback(m_onPermissionRequested);
    }
}

} // namespace platform
