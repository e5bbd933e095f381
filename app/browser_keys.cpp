#include "browser_keys.h"

#include "async/detached.h"
#include "browser/browser_view_handle.h"
#include "find_bar.h"
#include "page_printer.h"
#include "page_zoom.h"
#include "toolkit/application_frame.h"
#include "toolkit/dialog_route.h"
#include "window/window_service.h"

#include <QAction>
#include <QWidget>

using namespace Qt::StringLiterals;
using platform::PageAction;

namespace {

QList<QKeySequence> standard(QKeySequence::StandardKey key) {
    return QKeySequence::keyBindings(key);
}

QKeySequence keys(QKeyCombination combination) {
    return QKeySequence(combination);
}

} // namespace

BrowserKeys::BrowserKeys(QWidget *owner, Targets targets)
    : QObject(owner)
    , m_owner(owner)
    , m_targets(std::move(targets)) {
    platform::BrowserViewHandle *handle = &m_targets.handle;

    // Over a card of the page too, which goes with the page it came from.
    platform::keepOverDialogs(
        add(u"reload"_s, standard(QKeySequence::Refresh) << keys(Qt::Key_F5) << keys(Qt::CTRL | Qt::Key_R),
            [handle] { handle->reload(); }));
    platform::keepOverDialogs(add(u"reloadBypassingCache"_s,
                                  {keys(Qt::CTRL | Qt::SHIFT | Qt::Key_R), keys(Qt::SHIFT | Qt::Key_F5)},
                                  [handle] { handle->reloadBypassingCache(); }));
    // Backspace is Back on some desktops; in a page it belongs to editing.
    QList<QKeySequence> back = standard(QKeySequence::Back);
    back.removeAll(keys(Qt::Key_Backspace));
    add(u"back"_s, back << keys(Qt::ALT | Qt::Key_Left), [handle] { handle->trigger(PageAction::Back); });
    QList<QKeySequence> forward = standard(QKeySequence::Forward);
    forward.removeAll(keys(Qt::SHIFT | Qt::Key_Backspace));
    add(u"forward"_s, forward << keys(Qt::ALT | Qt::Key_Right),
        [handle] { handle->trigger(PageAction::Forward); });

    PageZoom *zoom = m_targets.zoom;
    add(u"zoomIn"_s, standard(QKeySequence::ZoomIn) << keys(Qt::CTRL | Qt::Key_Equal),
        [zoom] { zoom->zoomIn(); });
    add(u"zoomOut"_s, standard(QKeySequence::ZoomOut), [zoom] { zoom->zoomOut(); });
    add(u"zoomReset"_s, {keys(Qt::CTRL | Qt::Key_0)}, [zoom] { zoom->reset(); });

    add(u"find"_s, standard(QKeySequence::Find), [findBar = m_targets.findBar] { findBar()->open(); });
    PagePrinter *printer = m_targets.printer;
    add(u"print"_s, standard(QKeySequence::Print), [printer] { printer->print(); });
    add(u"fullScreen"_s, standard(QKeySequence::FullScreen) << keys(Qt::Key_F11),
        [this] { toggleFullScreen(); });

    // Escape stops a load; otherwise it is the page's. In the page's full screen the browser takes it
    // first, to leave full screen.
    QAction *stop =
        add(u"stop"_s, standard(QKeySequence::Cancel), [handle] { handle->trigger(PageAction::Stop); });
    stop->setEnabled(false);
    connect(
        handle, &platform::BrowserViewHandle::loadingStateChanged, stop,
        [stop](platform::LoadingState state) { stop->setEnabled(state == platform::LoadingState::Loading); });

    // Quits also where closing the window only hides it, and over a card; the page may still ask to
    // stay.
    QList<QKeySequence> quit = standard(QKeySequence::Quit);
    if (quit.isEmpty())
        quit << keys(Qt::CTRL | Qt::Key_Q);
    platform::keepOverDialogs(add(u"quit"_s, quit, [owner] {
        if (auto *frame = qobject_cast<platform::ApplicationFrame *>(owner->window()))
            frame->quit();
    }));
}

QAction *BrowserKeys::add(const QString &name, QList<QKeySequence> sequences, std::function<void()> run) {
    // One sequence twice in an action would make it ambiguous with itself.
    QList<QKeySequence> distinct;
    for (const QKeySequence &sequence : std::as_const(sequences)) {
        if (!sequence.isEmpty() && !distinct.contains(sequence))
            distinct << sequence;
    }
    auto *action = new QAction(name, m_owner);
    action->setObjectName(name);
    action->setShortcuts(distinct);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, std::move(run));
    m_owner->addAction(action);
    return action;
}

void BrowserKeys::toggleFullScreen() {
    const bool leave = m_targets.windowService->isFullScreen();
    // Leaving takes the page out of its own full screen too, if it is in it.
    if (leave)
        m_targets.handle.trigger(PageAction::ExitFullScreen);
    platform::startDetached(m_targets.windowService->setFullScreen(!leave));
}
