#pragma once

#include <QList>
#include <QWidget>
#include <memory>

class FindBar;
class PageZoom;
class QVBoxLayout;

namespace platform {
class BriefNotice;
class BrowserViewHandle;
class Settings;
class WindowService;
} // namespace platform

// The page as the window shows it: the browser view under the loading bar and the zoom level's
// notice, the find bar below it, and around it what a browser window does without being asked:
// its keys, its context menu, zoom, find, print, and the window's title following the page's.
class PageArea final : public QWidget {
    Q_OBJECT

public:
    // `page`: the browser view and the layers that lie over it, bottom first.
    PageArea(platform::BrowserViewHandle &handle, std::shared_ptr<platform::WindowService> windowService,
             std::shared_ptr<platform::Settings> settings, QList<QWidget *> page, QWidget *parent = nullptr);

    // Made the first time it is wanted: its icons cost the start-up more than anything else around
    // the page.
    FindBar *findBar();
    platform::BriefNotice *zoomNotice() const { return m_zoomNotice; }

private:
    platform::BrowserViewHandle &m_handle;
    QVBoxLayout *m_layout;
    FindBar *m_findBar = nullptr;
    platform::BriefNotice *m_zoomNotice;
};
