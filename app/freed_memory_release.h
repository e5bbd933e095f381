#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;
namespace platform {
class ApplicationFrame;
class BrowserViewHandle;
} // namespace platform

// Hands the memory the heap keeps free back to the system after what leaves much of it free: a
// dialog or card leaving the window, a page load finishing (the document before and its drawing
// gone), the page's view resized (the engine's buffers at the size before gone). It releases once
// the last of them and the window's drawing have been over for half a second, so a burst ends in one
// release after the frames that follow it; a window that keeps drawing gets one release 2 s after
// the last of them, and one more once it stops.
class FreedMemoryRelease final : public QObject {
    Q_OBJECT

public:
    // `release` hands the memory back: platform::releaseFreedMemory.
    FreedMemoryRelease(platform::ApplicationFrame &window, platform::BrowserViewHandle &handle,
                       std::function<void()> release);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void releaseSoon();

    QTimer m_quiet;
    QTimer m_atLatest;
    QWidget *m_window;
    qsizetype m_routes = 0;
    QPointer<QWidget> m_pageView;
};
