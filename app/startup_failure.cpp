#include "startup_failure.h"

#include "async/detached.h"
#include "toolkit/after_frame.h"
#include "toolkit/dialog.h"
#include "toolkit/navigator.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

struct StartupFailure {
    Q_DECLARE_TR_FUNCTIONS(StartupFailure)
};

} // namespace

void showStartupFailureAfterNextFrame(QPointer<QWidget> screen, platform::PlatformError error) {
    platform::addPostFrameCallback([screen, error] {
        // A screen removed in the meantime has no context to show the dialog from.
        if (!screen)
            return;
        auto builder = [screen, error](QWidget *) {
            return platform::AlertDialog{
                StartupFailure::tr("Error"),
                {StartupFailure::tr("Code: ") + error.code(),
                 StartupFailure::tr("Message: ") + error.message().value_or(u"null"_s)},
                {{StartupFailure::tr("Continue"),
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
