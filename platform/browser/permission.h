#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

// What a page asks for; the order is fixed, the engine adapter maps onto it.
enum class PermissionKind {
    Unknown,
    Microphone,
    Camera,
    GeoLocation,
    Notifications,
    OtherSensors,
    ClipboardRead
};

// The text form shown to the user, such as "PermissionKind.camera".
QString toString(PermissionKind kind);

// What a request of kind Unknown asks for, where the engine tells; None for the other kinds.
enum class PermissionDetail {
    None,
    // The user chooses a screen or a window to share after allowing it.
    ScreenShare,
    ScreenAndSoundShare,
    // The engine shares the whole screen: it offers no choice.
    WholeScreenShare,
    WholeScreenAndSoundShare,
    PointerLock,
    LocalFonts
};

enum class PermissionDecision { None, Allow, Deny };

// Puts one permission request of a page to the user; the origin and the user-started flag are
// passed on as the engine reports them.
using PermissionCallback = std::function<QCoro::Task<PermissionDecision>(
    QUrl origin, PermissionKind kind, bool isUserInitiated, PermissionDetail detail)>;

} // namespace platform
