#pragma once

class QWidget;

namespace platform {
class BrowserViewHandle;
}

// Puts the page's own dialogs, sign-in requests, certificate choices and the choice of what a screen
// share shows to the user on the navigator, each closing by itself when the page goes away, and has
// the window ask the page before it closes (its beforeunload handler). The page closing itself
// closes the window as its close button does. screen is in the window.
void presentPageDialogs(platform::BrowserViewHandle &handle, QWidget *screen);
