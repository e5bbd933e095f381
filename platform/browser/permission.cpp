/*
 * Gives each permission kind a fixed, untranslated text.
 */
#include "browser/permission.h"

using namespace Qt::StringLiterals;

namespace platform {

QString toString(PermissionKind kind) {
    // Without a default label, compilers can warn when a new kind has no case here.
    switch (kind) {
    case PermissionKind::Unknown:
        return u"PermissionKind.unknown"_s;
    case PermissionKind::Microphone:
        return u"PermissionKind.microphone"_s;
    case PermissionKind::Camera:
        return u"PermissionKind.camera"_s;
    case PermissionKind::GeoLocation:
        return u"PermissionKind.geoLocation"_s;
    case PermissionKind::Notifications:
        return u"PermissionKind.notifications"_s;
    case PermissionKind::OtherSensors:
        return u"PermissionKind.otherSensors"_s;
    case PermissionKind::ClipboardRead:
        return u"PermissionKind.clipboardRead"_s;
    }
    // Only a value outside the enumerators gets here, which is undefined behaviour in release
    // builds.
    Q_UNREACHABLE();
}

} // namespace platform
