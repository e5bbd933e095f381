/*
 * Stacks the Back bar, the page and the download bar in one column. The handle's signals drive the
 * bars, and a Back press goes the other way, to the handle.
 */
#include "browser_pane.h"

#include "async/detached.h"
#include "browser/browser_view_handle.h"
#include "download_bar.h"
#include "file_viewer_bar.h"

#include <QVBoxLayout>

BrowserPane::BrowserPane(platform::BrowserViewHandle &handle, QWidget *browserView, QWidget *parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *fileViewer = new FileViewerBar(this);
    connect(&handle, &platform::BrowserViewHandle::fileViewerShown, fileViewer, &QWidget::setVisible);
    // The lambda keeps a reference, so the handle must still exist whenever Back can be pressed.
    connect(fileViewer, &FileViewerBar::backPressed, this,
            [&handle] { platform::startDetached(handle.goBack()); });
    auto *downloads = new DownloadBar(this);
    connect(&handle, &platform::BrowserViewHandle::downloadStarted, downloads, &DownloadBar::add);
    connect(&handle, &platform::BrowserViewHandle::automaticDownloadsRefused, downloads,
            &DownloadBar::showRefused);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fileViewer);
    // The stretch of 1 gives the page the spare height.
    layout->addWidget(browserView, 1);
    layout->addWidget(downloads);
}
