#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class FindBar;
class PagePrinter;
class PageZoom;
class QAction;
class QWidget;

namespace platform {
class BrowserViewHandle;
class WindowService;
} // namespace platform

// The keys a browser window answers to, as actions of `owner`'s window: they work while the page
// or anything else in the window has the focus, and not while a dialog is up. The platform's own
// key sequences are used where Qt knows one.
class BrowserKeys final : public QObject {
    Q_OBJECT

public:
    struct Targets {
        platform::BrowserViewHandle &handle;
        std::shared_ptr<platform::WindowService> windowService;
        PageZoom *zoom;
        // Made the first time it is wanted.
        std::function<FindBar *()> findBar;
        PagePrinter *printer;
    };

    BrowserKeys(QWidget *owner, Targets targets);

private:
    QAction *add(const QString &name, QList<QKeySequence> keys, std::function<void()> run);
    void toggleFullScreen();

    QWidget *m_owner;
    Targets m_targets;
};
