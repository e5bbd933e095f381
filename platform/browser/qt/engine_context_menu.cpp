/*
 * Gathers what a context menu needs from two sources: position and history come from the view
 * itself, and everything about the clicked spot comes from the engine's last report.
 */
#include "browser/qt/engine_context_menu.h"

#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace platform {

ContextMenuRequest contextMenuRequestOf(const QWebEngineView &view, QPoint position) {
    ContextMenuRequest request;
    request.globalPosition = view.mapToGlobal(position);
    request.canGoBack = view.history()->canGoBack();
    request.canGoForward = view.history()->canGoForward();
    const QWebEngineContextMenuRequest *data = view.lastContextMenuRequest();
    // Without a report, the link, selection and editing fields keep their defaults, while position
    // and history are still usable.
    if (!data)
        return request;
    request.linkUrl = data->linkUrl();
    // Video and audio also have a media address, which must not be offered as an image.
    if (data->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage)
        request.imageUrl = data->mediaUrl();
    request.selectedText = data->selectedText();
    request.isEditable = data->isContentEditable();
    request.misspelledWord = data->misspelledWord();
    request.spellingSuggestions = data->spellCheckerSuggestions();
    const QWebEngineContextMenuRequest::EditFlags flags = data->editFlags();
    request.canCut = flags.testFlag(QWebEngineContextMenuRequest::CanCut);
    request.canCopy = flags.testFlag(QWebEngineContextMenuRequest::CanCopy);
    request.canPaste = flags.testFlag(QWebEngineContextMenuRequest::CanPaste);
    request.canSelectAll = flags.testFlag(QWebEngineContextMenuRequest::CanSelectAll);
    return request;
}

} // namespace platform
