#include "startup_failure.h"

#include "async/detached.h"
#include "toolkit/after_frame.h"
#include "toolkit/dialog.h"
#include "toolkit/navigator.h"

using namespace Qt::StringLiterals;

void showStartupFailureAfterNextFrame(QPointer<QWidget> screen, platform::PlatformError error) {
    platform::addPostFrameCallback([screen, error] {
        // A screen removed in the meantime has no context to show the dialog from.
        if (!screen)
            return;
        auto builder = [screen, error](QWidget *) {
            return platform::AlertDialog{
                u"Error"_s,
                {u"Code: "_s + error.code(), u"Message: "_s + error.message().value_or(u"null"_s)},
                {{u"Continue"_s,
                  [screen] {
                      // The screen's own navigator, which holds the dialog on top.
                      if (platform::Navigator *navigator = platform::Navigator::of(screen))
                          navigator->pop();
                  }}},
            };
        };
        platform::startDetached(platform::showDialog(screen, builder));
    });
}
