#include "browser/qt/engine_reports.h"

#include <QMetaEnum>
#include <QWebEngineLoadingInfo>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// The engine's network error codes (Chromium's net errors) that this code tells apart.
enum NetError {
    Aborted = -3,
    TimedOut = -7,
    SocketNotConnected = -15,
    NetworkChanged = -21,
    ConnectionClosed = -100,
    ConnectionReset = -101,
    ConnectionRefused = -102,
    ConnectionAborted = -103,
    ConnectionFailed = -104,
    NameNotResolved = -105,
    InternetDisconnected = -106,
    AddressUnreachable = -109,
    ConnectionTimedOut = -118,
    SocksConnectionFailed = -120,
    SocksHostUnreachable = -121,
    ProxyConnectionFailed = -130,
    NameResolutionFailed = -137,
    EmptyResponse = -324,
    CertCommonNameInvalid = -200,
    CertDateInvalid = -201,
    CertAuthorityInvalid = -202,
    CertContainsErrors = -203,
    CertRevoked = -206,
    CertInvalid = -207,
    CertWeakSignatureAlgorithm = -208,
    CertWeakKey = -211,
};

// Why the service could not be reached, or an empty string when the error is of another kind.
QString unreachableReason(int code, QWebEngineLoadingInfo::ErrorDomain domain) {
    if (domain == QWebEngineLoadingInfo::DnsErrorDomain)
        return u"Its address could not be found."_s;
    switch (code) {
    case ConnectionRefused:
        return u"The service refused the connection."_s;
    case ConnectionClosed:
    case ConnectionReset:
    case ConnectionAborted:
    case EmptyResponse:
        return u"The connection to the service was cut off."_s;
    case NameNotResolved:
    case NameResolutionFailed:
        return u"Its address could not be found."_s;
    case TimedOut:
    case ConnectionTimedOut:
        return u"The service took too long to answer."_s;
    case InternetDisconnected:
        return u"This computer is offline."_s;
    case NetworkChanged:
        return u"The network changed while connecting."_s;
    case SocketNotConnected:
    case ConnectionFailed:
    case AddressUnreachable:
        return u"It cannot be reached from this network."_s;
    case SocksConnectionFailed:
    case SocksHostUnreachable:
    case ProxyConnectionFailed:
        return u"The proxy server could not be reached."_s;
    default:
        return {};
    }
}

QString certificateReason(int code) {
    switch (code) {
    case CertCommonNameInvalid:
        return u"Its certificate was made for a different address."_s;
    case CertDateInvalid:
        return u"Its certificate has expired or is not valid yet; check this computer's date and time."_s;
    case CertAuthorityInvalid:
        return u"Its certificate is not signed by an authority this computer trusts."_s;
    case CertRevoked:
        return u"Its certificate has been revoked."_s;
    case CertContainsErrors:
    case CertInvalid:
        return u"Its certificate is not valid."_s;
    case CertWeakSignatureAlgorithm:
    case CertWeakKey:
        return u"Its certificate is protected too weakly."_s;
    default:
        return u"Its certificate could not be verified (error %1)."_s.arg(code);
    }
}

} // namespace

LoadResult loadResultOf(const QWebEngineLoadingInfo &info) {
    LoadResult result;
    result.url = info.url();
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        return result;
    result.errorCode = info.errorCode();
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus || result.errorCode == Aborted) {
        result.outcome = LoadResult::Outcome::Aborted;
        return result;
    }
    if (info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain) {
        result.outcome = LoadResult::Outcome::UntrustedCertificate;
        result.reason = certificateReason(result.errorCode);
        return result;
    }
    result.reason = unreachableReason(result.errorCode, info.errorDomain());
    if (!result.reason.isEmpty()) {
        result.outcome = LoadResult::Outcome::Unreachable;
        return result;
    }
    result.outcome = LoadResult::Outcome::OtherFailure;
    result.reason = info.errorString();
    return result;
}

std::optional<RendererEnd> rendererEndOf(QWebEnginePage::RenderProcessTerminationStatus status,
                                         int exitCode) {
    RendererEnd end;
    end.status = QString::fromLatin1(
        QMetaEnum::fromType<QWebEnginePage::RenderProcessTerminationStatus>().valueToKey(status));
    end.exitCode = exitCode;
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return std::nullopt;
    case QWebEnginePage::CrashedTerminationStatus:
        end.reason = u"The page crashed."_s;
        break;
    case QWebEnginePage::KilledTerminationStatus:
        end.reason = u"The system stopped the page, perhaps because memory ran low."_s;
        break;
    case QWebEnginePage::AbnormalTerminationStatus:
        end.reason = u"The page ended unexpectedly (exit code %1)."_s.arg(exitCode);
        break;
    }
    return end;
}

} // namespace platform
