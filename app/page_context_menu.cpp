/*
 * Builds a menu from what lay under the pointer, each kind of target adding its own group of
 * items, and opens it without waiting for a choice. The function has returned by the time an item
 * is chosen, so the handlers hold copies of the strings and addresses they need and a reference to
 * the handle, which must outlive the menu.
 */
#include "page_context_menu.h"

#include "browser/browser_view_handle.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenu>

using namespace Qt::StringLiterals;
using platform::PageAction;

namespace {

struct PageContextMenu {
    Q_DECLARE_TR_FUNCTIONS(PageContextMenu)
};

// QUrl gives the scheme in lower case, so a plain comparison is enough. With another scheme, such
// as mailto, the link's open item is shown disabled.
bool isWebAddress(const QUrl &url) {
    return url.scheme() == u"https"_s || url.scheme() == u"http"_s;
}

// Links leave the application for the user's own browser.
void openInSystemBrowser(const QUrl &url) {
    if (isWebAddress(url))
        QDesktopServices::openUrl(url);
}

// Lives only while the menu is being built. Handlers must capture what they need and not the
// builder, which is why the one for page actions takes the handle out of m_handle.
class MenuBuilder {
public:
    MenuBuilder(QMenu *menu, platform::BrowserViewHandle &handle)
        : m_menu(menu)
        , m_handle(handle) {}

    void add(const QString &text, bool enabled, std::function<void()> run) {
        QAction *action = m_menu->addAction(text);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, m_menu, std::move(run));
    }
    void add(const QString &text, bool enabled, PageAction pageAction) {
        // The handle may be released while the menu is open: it then does nothing.
        add(text, enabled, [&handle = m_handle, pageAction] { handle.trigger(pageAction); });
    }
    // Ends a group. An empty menu gets no separator, and two never follow each other, so callers
    // need not know which groups came before.
    void section() {
        if (!m_menu->isEmpty() && !m_menu->actions().constLast()->isSeparator())
            m_menu->addSeparator();
    }

private:
    QMenu *m_menu;
    platform::BrowserViewHandle &m_handle;
};

} // namespace

QMenu *showPageContextMenu(const platform::ContextMenuRequest &request, platform::BrowserViewHandle &handle,
                           QWidget *parent) {
    auto *menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(u"pageContextMenu"_s);
    MenuBuilder items(menu, handle);

    if (request.isEditable && !request.misspelledWord.isEmpty()) {
        for (const QString &suggestion : request.spellingSuggestions)
            items.add(suggestion, true, [&handle, suggestion] { handle.replaceMisspelledWord(suggestion); });
        if (request.spellingSuggestions.isEmpty())
            items.add(PageContextMenu::tr("No spelling suggestions"), false, [] {});
        items.section();
    }
    if (!request.linkUrl.isEmpty()) {
        const QUrl link = request.linkUrl;
        items.add(PageContextMenu::tr("Open link in browser"), isWebAddress(link),
                  [link] { openInSystemBrowser(link); });
        items.add(PageContextMenu::tr("Copy link address"), true, PageAction::CopyLinkAddress);
        items.section();
    }
    if (!request.imageUrl.isEmpty()) {
        items.add(PageContextMenu::tr("Copy image"), true, PageAction::CopyImage);
        items.add(PageContextMenu::tr("Copy image address"), true, PageAction::CopyImageAddress);
        items.section();
    }
    // In a field the editing items keep their places and are disabled when they do not apply.
    // Elsewhere Copy appears only when text is selected.
    if (request.isEditable) {
        items.add(PageContextMenu::tr("Cut"), request.canCut, PageAction::Cut);
        items.add(PageContextMenu::tr("Copy"), request.canCopy, PageAction::Copy);
        items.add(PageContextMenu::tr("Paste"), request.canPaste, PageAction::Paste);
        items.section();
        items.add(PageContextMenu::tr("Select all"), request.canSelectAll, PageAction::SelectAll);
    } else if (!request.selectedText.isEmpty()) {
        items.add(PageContextMenu::tr("Copy"), true, PageAction::Copy);
    }
    // The page's own items only where nothing more particular was under the pointer.
    if (menu->isEmpty()) {
        items.add(PageContextMenu::tr("Back"), request.canGoBack, PageAction::Back);
        items.add(PageContextMenu::tr("Forward"), request.canGoForward, PageAction::Forward);
        items.add(PageContextMenu::tr("Reload"), true, [&handle] { handle.reload(); });
    }
    // The last group may leave its separator behind: a link alone gives open, copy and a
    // separator, which is taken off here.
    if (!menu->isEmpty() && menu->actions().constLast()->isSeparator())
        menu->removeAction(menu->actions().constLast());
    // popup() returns at once, unlike exec(). The caller gets a menu that deletes itself on
    // closing, so the pointer must not be kept beyond that.
    menu->popup(request.globalPosition);
    return menu;
}
