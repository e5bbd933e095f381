#include "browser/open_policy.h"

using namespace Qt::StringLiterals;

namespace platform {
namespace {

enum class Kind {
    Web,           // http, https
    SystemHandled, // mailto, tel: the user's mail and phone programs
    Blank,         // an empty window a script fills in (window.open('', ...))
    InPage,        // content the engine makes itself: about:, blob:, data:
    Other,         // file:, javascript:, custom schemes, ...
};

Kind kindOf(const QUrl &url) {
    if (url.isEmpty())
        return Kind::Blank;
    const QString scheme = url.scheme();
    if (scheme == u"https"_s || scheme == u"http"_s)
        return Kind::Web;
    if (scheme == u"mailto"_s || scheme == u"tel"_s)
        return Kind::SystemHandled;
    if (scheme == u"about"_s && url.path() == u"blank"_s)
        return Kind::Blank;
    if (scheme == u"about"_s || scheme == u"blob"_s || scheme == u"data"_s)
        return Kind::InPage;
    return Kind::Other;
}

} // namespace

bool leavesForTheSystem(const QUrl &url) {
    const Kind kind = kindOf(url);
    return url.isValid() && (kind == Kind::Web || kind == Kind::SystemHandled);
}

QString addressForLog(const QUrl &url) {
    if (url.isEmpty())
        return u"an empty address"_s;
    const QString host = url.host();
    if (host.isEmpty())
        return url.scheme() + u":"_s;
    return url.scheme() + u"://"_s + host;
}

WindowOutcome decideWindowRequest(PopupPolicy policy, WindowRequest request, bool userClicked,
                                  const QUrl &url) {
    const Kind kind = kindOf(url);
    if (kind == Kind::SystemHandled)
        return userClicked ? WindowOutcome::OpenInSystem : WindowOutcome::Refuse;
    if (kind != Kind::Web && kind != Kind::Blank)
        return WindowOutcome::Refuse;
    switch (policy) {
    case PopupPolicy::OpenInApplication:
        return WindowOutcome::OpenPopupWindow;
    case PopupPolicy::LoadInPlace:
        return kind == Kind::Web ? WindowOutcome::LoadInPlace : WindowOutcome::Refuse;
    case PopupPolicy::KeepOut:
        break;
    }
    // The usual pop-up blocker: a script's own windows are never opened.
    if (!userClicked)
        return WindowOutcome::Refuse;
    // A sign-in pop-up must stay here to reach its opener; a new tab is the user's browser's job,
    // and an empty one has nothing to show there.
    if (request == WindowRequest::Popup)
        return WindowOutcome::OpenPopupWindow;
    return kind == Kind::Web ? WindowOutcome::OpenInSystem : WindowOutcome::Refuse;
}

NavigationOutcome decideNavigation(const QUrl &url, bool mainFrame) {
    switch (kindOf(url)) {
    case Kind::Web:
    case Kind::SystemHandled:
    case Kind::Blank:
        return NavigationOutcome::Proceed;
    case Kind::InPage:
        // A top-level data: page is a classic disguise; frames may use them freely.
        return mainFrame && url.scheme() == u"data"_s ? NavigationOutcome::Refuse
                                                      : NavigationOutcome::Proceed;
    case Kind::Other:
        break;
    }
    return NavigationOutcome::Refuse;
}

} // namespace platform
