#include "toolkit/after_frame.h"

#include "async/detached.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

// Popups and tool tips paint too, but they are not the application's window.
bool isApplicationWindow(const QWidget *widget) {
    const Qt::WindowType type = widget->window()->windowType();
    return type == Qt::Widget || type == Qt::Window || type == Qt::Dialog;
}

// Sees every event of the application. A paint is a frame only inside the repaint of a window (an
// update request or an expose), so rendering a widget into a pixmap is not taken for one.
class FrameWatcher : public QObject {
public:
    explicit FrameWatcher(QCoreApplication *application)
        : QObject(application) {
        application->installEventFilter(this);
    }

    void add(std::function<void()> callback) { m_pending.push_back(std::move(callback)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::UpdateRequest:
            beginRepaint();
            break;
        case QEvent::Expose:
            if (watched->isWindowType())
                beginRepaint();
            break;
        case QEvent::Paint:
            if (watched->isWindowType())
                beginRepaint();
            else if (m_repainting && watched->isWidgetType() &&
                     isApplicationWindow(static_cast<QWidget *>(watched)))
                takeDue();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void beginRepaint() {
        if (m_repainting || m_pending.empty())
            return;
        m_repainting = true;
        // Queued, so it runs once the repaint that is starting now has finished.
        QMetaObject::invokeMethod(
            this, [this] { endRepaint(); }, Qt::QueuedConnection);
    }

    void takeDue() {
        for (auto &callback : m_pending)
            m_due.push_back(std::move(callback));
        m_pending.clear();
    }

    void endRepaint() {
        m_repainting = false;
        const std::vector<std::function<void()>> due = std::exchange(m_due, {});
        for (const auto &callback : due) {
            // One failing callback must not cost the others their turn.
            try {
                callback();
            } catch (...) {
                reportError(std::current_exception());
            }
        }
    }

    std::vector<std::function<void()>> m_pending;
    std::vector<std::function<void()>> m_due;
    bool m_repainting = false;
};

FrameWatcher &frameWatcher() {
    static QPointer<FrameWatcher> watcher;
    if (!watcher) {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            throw std::logic_error("addPostFrameCallback: there is no application whose window could paint");
        watcher = new FrameWatcher(application);
    }
    return *watcher;
}

} // namespace

void addPostFrameCallback(std::function<void()> callback) {
    frameWatcher().add(std::move(callback));
}

} // namespace platform
