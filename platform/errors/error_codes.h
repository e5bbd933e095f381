#pragma once

#include <QStringView>
#include <array>

namespace platform {

// A code a PlatformError carries: the name the user sees and reports, and what it means.
struct ErrorCode {
    QStringView name;
    QStringView meaning;
};

namespace errors {

// Before the toolkit starts.
inline constexpr ErrorCode noDisplay{u"no-display", u"no display could be opened to show the window on"};
// The window service's ready call.
inline constexpr ErrorCode toolkitNotReady{u"toolkit-not-ready",
                                           u"the window service was asked before the toolkit started"};
inline constexpr ErrorCode noScreen{u"no-screen", u"the display has no screen to show the window on"};
// The browser's start, in the start-up failure dialog.
inline constexpr ErrorCode helperProcessMissing{u"helper-process-missing",
                                                u"the browser engine's helper program is not where it looks"};
inline constexpr ErrorCode helperProcessNotExecutable{u"helper-process-not-executable",
                                                      u"the browser engine's helper program cannot be run"};
inline constexpr ErrorCode sandboxUnavailable{u"sandbox-unavailable",
                                              u"the browser engine's sandbox cannot run"};
// Faults of the build itself.
inline constexpr ErrorCode invalidAddress{u"invalid-address",
                                          u"a load was asked for an address that is not a web address"};
inline constexpr ErrorCode invalidPopupWindowPolicy{u"invalid-popup-window-policy",
                                                    u"a pop-up window policy other than 0, 1 or 2 was set"};
inline constexpr ErrorCode notStarted{u"not-started", u"the browser was used before it was started"};

// Every code above; README.md's troubleshooting tables have a row for each (tests/errors/).
inline constexpr std::array all{noDisplay,
                                toolkitNotReady,
                                noScreen,
                                helperProcessMissing,
                                helperProcessNotExecutable,
                                sandboxUnavailable,
                                invalidAddress,
                                invalidPopupWindowPolicy,
                                notStarted};

} // namespace errors
} // namespace platform
