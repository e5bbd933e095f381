#include "browser/browser_view.h"

#include "async/detached.h"
#include "browser/browser_view_handle.h"
#include "browser/download_bar.h"
#include "browser/file_viewer_bar.h"

#include <QVBoxLayout>

namespace platform {

BrowserView::BrowserView(BrowserViewHandle &handle, PermissionCallback onPermissionRequested, QWidget *parent)
    : QWidget(parent)
    , m_handle(&handle)
    , m_onPermissionRequested(std::move(onPermissionRequested)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *fileViewer = new FileViewerBar(this);
    connect(&handle, &BrowserViewHandle::fileViewerShown, fileViewer, &QWidget::setVisible);
    connect(fileViewer, &FileViewerBar::backPressed, this, [this] {
        if (m_handle)
            startDetached(m_handle->goBack());
    });
    layout->addWidget(fileViewer);
    if (QWidget *page = handle.view())
        layout->addWidget(page, 1);
    // Beside the page rather than over it: nothing of the page is hidden while these show.
    auto *downloads = new DownloadBar(this);
    connect(&handle, &BrowserViewHandle::downloadStarted, downloads, &DownloadBar::add);
    connect(&handle, &BrowserViewHandle::automaticDownloadsRefused, downloads, &DownloadBar::showRefused);
    layout->addWidget(downloads);
}

void BrowserView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_callbackInstalled && m_handle) {
        m_callbackInstalled = true;
        m_handle->setPermissionCallback(m_onPermissionRequested);
    }
}

} // namespace platform
