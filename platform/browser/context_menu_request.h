#pragma once

#include <QMetaType>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

// What the user opened a context menu on, as the page reports it.
struct ContextMenuRequest {
    // Where the menu opens, in screen coordinates.
    QPoint globalPosition;
    // Empty unless the menu was opened on a link, or on an image.
    QUrl linkUrl;
    QUrl imageUrl;
    QString selectedText;
    // An editable field: its edit commands and, over a misspelled word, the spelling suggestions.
    bool isEditable = false;
    QString misspelledWord;
    QStringList spellingSuggestions;
    bool canCut = false;
    bool canCopy = false;
    bool canPaste = false;
    bool canSelectAll = false;
    // The page's history at that moment.
    bool canGoBack = false;
    bool canGoForward = false;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::ContextMenuRequest)
