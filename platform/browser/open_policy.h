#pragma once

#include <QUrl>

namespace platform {

// What the handle does with windows a page asks to open; the values are the policy's codes.
enum class PopupPolicy { OpenInApplication = 0, KeepOut = 1, LoadInPlace = 2 };

// How a page asked for a new window, as the engine tells it.
enum class WindowRequest {
    Popup,         // a script asked for a window of its own (window.open with size features)
    NewWindow,     // a link or script asked for a browser window (shift click)
    NewTab,        // target=_blank, window.open without features, middle or Ctrl click
    BackgroundTab, // Ctrl+Shift click and the like
};

enum class WindowOutcome {
    OpenPopupWindow, // a small window of the application on the same profile, its opener kept
    LoadInPlace,     // the page's own view loads the address
    OpenInSystem,    // the system browser for web addresses, the system handler for mailto: and tel:
    Refuse,
};

WindowOutcome decideWindowRequest(PopupPolicy policy, WindowRequest request, bool userClicked,
                                  const QUrl &url);

enum class NavigationOutcome { Proceed, Refuse };

// A navigation of a page's frame. mailto: and tel: proceed: the engine hands them to the system
// handler, and only when the user clicked (its unknown-scheme policy), so the click is its to tell.
NavigationOutcome decideNavigation(const QUrl &url, bool mainFrame);

// Whether the system browser or handler may be given this address: web addresses, mailto: and tel:.
bool leavesForTheSystem(const QUrl &url);

// The address as a log line may show it: scheme and host only, since paths and queries can carry
// sign-in codes and other secrets.
QString addressForLog(const QUrl &url);

} // namespace platform
