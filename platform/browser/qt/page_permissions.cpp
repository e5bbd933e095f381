#include "browser/qt/page_permissions.h"

#include "async/detached.h"
#include "browser/qt/page_life.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

namespace platform {
namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
QList<PermissionKind> kindsOf(QWebEnginePermission::PermissionType type) {
    using Type = QWebEnginePermission::PermissionType;
    switch (type) {
    case Type::MediaAudioCapture:
        return {PermissionKind::Microphone};
    case Type::MediaVideoCapture:
        return {PermissionKind::Camera};
    case Type::MediaAudioVideoCapture:
        return {PermissionKind::Microphone, PermissionKind::Camera};
    case Type::Geolocation:
        return {PermissionKind::GeoLocation};
    case Type::Notifications:
        return {PermissionKind::Notifications};
    case Type::ClipboardReadWrite:
        return {PermissionKind::ClipboardRead};
    default:
        return {PermissionKind::Unknown};
    }
}

PermissionDetail detailOf(QWebEnginePermission::PermissionType type) {
    using Type = QWebEnginePermission::PermissionType;
    switch (type) {
    case Type::DesktopVideoCapture:
        return PermissionDetail::ScreenShare;
    case Type::DesktopAudioVideoCapture:
        return PermissionDetail::ScreenAndSoundShare;
    case Type::MouseLock:
        return PermissionDetail::PointerLock;
    case Type::LocalFontsAccess:
        return PermissionDetail::LocalFonts;
    default:
        return PermissionDetail::None;
    }
}

QString originKey(const QUrl &origin) {
    return origin.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}
#else
QList<PermissionKind> kindsOf(QWebEnginePage::Feature feature) {
    switch (feature) {
    case QWebEnginePage::MediaAudioCapture:
        return {PermissionKind::Microphone};
    case QWebEnginePage::MediaVideoCapture:
        return {PermissionKind::Camera};
    case QWebEnginePage::MediaAudioVideoCapture:
        return {PermissionKind::Microphone, PermissionKind::Camera};
    case QWebEnginePage::Geolocation:
        return {PermissionKind::GeoLocation};
    case QWebEnginePage::Notifications:
        return {PermissionKind::Notifications};
    default:
        return {PermissionKind::Unknown};
    }
}

// This engine offers no choice of what to share: it shares the whole screen.
PermissionDetail detailOf(QWebEnginePage::Feature feature) {
    switch (feature) {
    case QWebEnginePage::DesktopVideoCapture:
        return PermissionDetail::WholeScreenShare;
    case QWebEnginePage::DesktopAudioVideoCapture:
        return PermissionDetail::WholeScreenAndSoundShare;
    case QWebEnginePage::MouseLock:
        return PermissionDetail::PointerLock;
    default:
        return PermissionDetail::None;
    }
}
#endif

} // namespace

void PagePermissions::askEveryTime([[maybe_unused]] QWebEngineProfile *profile) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    profile->setPersistentPermissionsPolicy(QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime);
#endif
}

PagePermissions::PagePermissions(QWebEnginePage *page, const PageLife *life)
    : QObject(page)
    , m_page(page)
    , m_life(life) {
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            m_requests.pageLoaded();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            m_screenSharesAllowed.clear();
#endif
        }
    });
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(page, &QWebEnginePage::permissionRequested, this,
            [this](QWebEnginePermission permission) { startDetached(answer(std::move(permission))); });
#else
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                startDetached(answer(origin, feature));
            });
#endif
}

QCoro::Task<PermissionDecision> PagePermissions::askUser(QUrl origin, QList<PermissionKind> kinds,
                                                         PermissionDetail detail) {
    const QPointer<PagePermissions> self(this);
    PermissionDecision combined = PermissionDecision::Allow;
    for (const PermissionKind kind : kinds) {
        if (!self || !self->m_callback || origin.isEmpty())
            co_return PermissionDecision::None;
        // The engine tells nothing of whether the user's own action started the request.
        const PermissionCallback callback = self->m_callback;
        const PermissionDecision decision = co_await self->m_requests.ask(callback, origin, kind, detail);
        if (decision == PermissionDecision::Deny)
            co_return PermissionDecision::Deny;
        if (decision == PermissionDecision::None)
            combined = PermissionDecision::None;
    }
    co_return combined;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
QCoro::Task<PermissionDecision> PagePermissions::askToShareScreen(QUrl origin) {
    const QPointer<PagePermissions> self(this);
    // A named list: GCC 12 destroys a braced temporary argument twice inside a coroutine.
    QList<PermissionKind> kinds{PermissionKind::Unknown};
    const PermissionDecision decision =
        co_await askUser(origin, std::move(kinds), PermissionDetail::ScreenShare);
    if (self && decision == PermissionDecision::Allow)
        self->m_screenSharesAllowed.insert(originKey(origin));
    co_return decision;
}

void PagePermissions::forgetScreenShare(const QUrl &origin) {
    m_screenSharesAllowed.remove(originKey(origin));
}

QCoro::Task<> PagePermissions::answer(QWebEnginePermission permission) {
    using Type = QWebEnginePermission::PermissionType;
    const Type type = permission.permissionType();
    if ((type == Type::DesktopVideoCapture || type == Type::DesktopAudioVideoCapture) &&
        m_screenSharesAllowed.remove(originKey(permission.origin()))) {
        permission.grant();
        co_return;
    }
    const QPointer<PagePermissions> self(this);
    const quint64 generation = m_life->generation();
    const PermissionDecision decision = co_await askUser(
        permission.origin(), kindsOf(permission.permissionType()), detailOf(permission.permissionType()));
    if (!self || self->m_life->generation() != generation || !permission.isValid())
        co_return;
    if (decision == PermissionDecision::Allow)
        permission.grant();
    else
        permission.deny();
}
#else
QCoro::Task<> PagePermissions::answer(QUrl origin, int feature) {
    const auto engineFeature = static_cast<QWebEnginePage::Feature>(feature);
    const QPointer<PagePermissions> self(this);
    const quint64 generation = m_life->generation();
    const PermissionDecision decision =
        co_await askUser(origin, kindsOf(engineFeature), detailOf(engineFeature));
    if (!self || self->m_life->generation() != generation)
        co_return;
    const bool granted = decision == PermissionDecision::Allow;
    self->m_page->setFeaturePermission(origin, engineFeature,
                                       granted ? QWebEnginePage::PermissionGrantedByUser
                                               : QWebEnginePage::PermissionDeniedByUser);
    // The engine would answer later requests from a refusal; forgetting it asks the user anew.
    if (!granted)
        self->m_page->setFeaturePermission(origin, engineFeature, QWebEnginePage::PermissionUnknown);
}
#endif

} // namespace platform
