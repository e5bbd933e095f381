/*
 * Translates the engine's reports into LoadResult and RendererEnd values with sentences a user can
 * read. A load is sorted by a chain of checks whose order matters: success, stopped, certificate,
 * unreachable, then anything else. The helpers turn error codes into reasons, and an empty reason
 * from unreachableReason is what passes a load on to the last group.
 */
#include "browser/qt/engine_reports.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QWebEngineLoadingInfo>

namespace platform {
namespace {

// Supplies tr() to the free functions here, so their texts share one translation context.
struct EngineReports {
    Q_DECLARE_TR_FUNCTIONS(EngineReports)
};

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
    // The domain alone decides here, whatever the code, so the codes below are compared only for
    // errors from other domains.
    if (domain == QWebEngineLoadingInfo::DnsErrorDomain)
        return EngineReports::tr("Its address could not be found.");
    switch (code) {
    case ConnectionRefused:
        return EngineReports::tr("The service refused the connection.");
    // These four differ in how the connection ended but mean the same to a user, so they share one
    // text.
    case ConnectionClosed:
    case ConnectionReset:
    case ConnectionAborted:
    case EmptyResponse:
        return EngineReports::tr("The connection to the service was cut off.");
    case NameNotResolved:
    case NameResolutionFailed:
        return EngineReports::tr("Its address could not be found.");
    case TimedOut:
    case ConnectionTimedOut:
        return EngineReports::tr("The service took too long to answer.");
    case InternetDisconnected:
        return EngineReports::tr("This computer is offline.");
    case NetworkChanged:
        return EngineReports::tr("The network changed while connecting.");
    case SocketNotConnected:
    case ConnectionFailed:
    case AddressUnreachable:
        return EngineReports::tr("It cannot be reached from this network.");
    case SocksConnectionFailed:
    case SocksHostUnreachable:
    case ProxyConnectionFailed:
        return EngineReports::tr("The proxy server could not be reached.");
    default:
        // The empty result means "not a reachability error" to loadResultOf, so a case added above
        // must return some text.
        return {};
    }
}

// Unlike unreachableReason this always gives a text, because the caller already knows from the
// domain that the certificate is at fault.
QString certificateReason(int code) {
    switch (code) {
    case CertCommonNameInvalid:
        return EngineReports::tr("Its certificate was made for a different address.");
    case CertDateInvalid:
        return EngineReports::tr(
            "Its certificate has expired or is not valid yet; check this computer's date and time.");
    case CertAuthorityInvalid:
        return EngineReports::tr("Its certificate is not signed by an authority this computer trusts.");
    case CertRevoked:
        return EngineReports::tr("Its certificate has been revoked.");
    case CertContainsErrors:
    case CertInvalid:
        return EngineReports::tr("Its certificate is not valid.");
    case CertWeakSignatureAlgorithm:
    case CertWeakKey:
        return EngineReports::tr("Its certificate is protected too weakly.");
    default:
        // The number is kept for codes without a sentence of their own: -204 would read "(error
        // -204)".
        return EngineReports::tr("Its certificate could not be verified (error %1).").arg(code);
    }
}

} // namespace

LoadResult loadResultOf(const QWebEngineLoadingInfo &info) {
    LoadResult result;
    result.url = info.url();
    // A successful load carries only its address; the outcome, code and reason stay at their
    // defaults.
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        return result;
    result.errorCode = info.errorCode();
    // Checked before the domain, so that a load that was stopped or replaced is not shown as a
    // failure. Either sign is enough: the stopped status, or code -3 with another status.
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus || result.errorCode == Aborted) {
        result.outcome = LoadResult::Outcome::Aborted;
        return result;
    }
    // Has to come before the reachability check, which knows none of the certificate codes and
    // would let them fall through to OtherFailure.
    if (info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain) {
        result.outcome = LoadResult::Outcome::UntrustedCertificate;
        result.reason = certificateReason(result.errorCode);
        return result;
    }
    // For example, code -105 gives the text about the address and the outcome Unreachable, while a
    // code not listed there gives an empty string and moves on.
    result.reason = unreachableReason(result.errorCode, info.errorDomain());
    if (!result.reason.isEmpty()) {
        result.outcome = LoadResult::Outcome::Unreachable;
        return result;
    }
    result.outcome = LoadResult::Outcome::OtherFailure;
    // No sentence of our own fits, so the engine's description is passed on as it is.
    result.reason = info.errorString();
    return result;
}

std::optional<RendererEnd> rendererEndOf(QWebEnginePage::RenderProcessTerminationStatus status,
                                         int exitCode) {
    RendererEnd end;
    // Stores the enumerator's name, such as "CrashedTerminationStatus", untranslated, unlike the
    // reason.
    end.status = QString::fromLatin1(
        QMetaEnum::fromType<QWebEnginePage::RenderProcessTerminationStatus>().valueToKey(status));
    end.exitCode = exitCode;
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        // A clean exit discards the value built so far, so callers get a RendererEnd only when
        // there is something to report.
        return std::nullopt;
    case QWebEnginePage::CrashedTerminationStatus:
        end.reason = EngineReports::tr("The page crashed.");
        break;
    case QWebEnginePage::KilledTerminationStatus:
        end.reason = EngineReports::tr("The system stopped the page, perhaps because memory ran low.");
        break;
    case QWebEnginePage::AbnormalTerminationStatus:
        // Only this text shows the exit code, but the field holds it for crashed and killed
        // renderers too.
        end.reason = EngineReports::tr("The page ended unexpectedly (exit code %1).").arg(exitCode);
        break;
    }
    return end;
}

} // namespace platform
