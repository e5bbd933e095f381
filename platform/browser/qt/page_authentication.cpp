#include "browser/qt/page_authentication.h"

#include "async/detached.h"
#include "browser/qt/page_life.h"

#include <QAuthenticator>
#include <QPointer>
#include <QSslCertificate>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

namespace platform {
namespace {

QString certificateLine(const QSslCertificate &certificate) {
    return PageAuthentication::tr("%1 (issued by %2, valid until %3)")
        .arg(certificate.subjectDisplayName(), certificate.issuerDisplayName(),
             certificate.expiryDate().date().toString(Qt::ISODate));
}

} // namespace

PageAuthentication::PageAuthentication(QWebEnginePage *page, const PageLife *life)
    : QObject(page)
    , m_page(page)
    , m_life(life) {
    connect(page, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator) {
                onAuthenticationRequired(url, authenticator, false, {});
            });
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost) {
                onAuthenticationRequired(url, authenticator, true, proxyHost);
            });
    connect(page, &QWebEnginePage::selectClientCertificate, this,
            [this](QWebEngineClientCertificateSelection selection) {
                startDetached(chooseCertificate(std::move(selection)));
            });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            m_answerTried = m_answer.has_value();
            return;
        }
        // The load the answer was kept for is over: whether it was asked for or not, it is dropped.
        if (m_answerTried)
            m_answer.reset();
        m_answerTried = false;
        m_answered.reset();
    });
}

void PageAuthentication::setCallbacks(AuthenticationCallback authentication,
                                      ClientCertificateCallback clientCertificate) {
    m_authentication = std::move(authentication);
    m_clientCertificate = std::move(clientCertificate);
}

void PageAuthentication::onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator, bool proxy,
                                                  const QString &proxyHost) {
    const QString site =
        url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
            .toString();
    const Asker asker{proxy ? proxyHost : site, authenticator->realm(), proxy};
    if (m_answer && m_answer->first == asker) {
        authenticator->setUser(m_answer->second.user);
        authenticator->setPassword(m_answer->second.password);
        m_answer.reset();
        m_answered = asker;
        return;
    }
    const bool retry = m_answered == asker;
    m_answered.reset();
    // A null authenticator cancels this try; left as it is, the engine would send empty
    // credentials again and again.
    *authenticator = QAuthenticator();
    if (!m_authentication || m_asking)
        return;
    // Asked from the event loop, out of the engine's call: the answer reloads the page.
    m_asking = true;
    AuthenticationRequest request{
        .url = url, .realm = asker.realm, .proxy = proxy, .proxyHost = proxyHost, .retry = retry};
    QMetaObject::invokeMethod(
        this, [this, request, asker] { startDetached(askUser(request, asker)); }, Qt::QueuedConnection);
}

QCoro::Task<> PageAuthentication::askUser(AuthenticationRequest request, Asker asker) {
    const QPointer<PageAuthentication> self(this);
    const quint64 generation = m_life->generation();
    const AuthenticationCallback callback = m_authentication;
    if (!callback) {
        m_asking = false;
        co_return;
    }
    std::optional<Credentials> credentials;
    try {
        credentials = co_await callback(std::move(request));
    } catch (...) {
        if (self)
            self->m_asking = false;
        throw;
    }
    if (!self)
        co_return;
    self->m_asking = false;
    if (!credentials || self->m_life->generation() != generation)
        co_return;
    self->m_answer.emplace(asker, std::move(*credentials));
    self->m_answerTried = false;
    self->m_page->triggerAction(QWebEnginePage::Reload);
}

QCoro::Task<> PageAuthentication::chooseCertificate(QWebEngineClientCertificateSelection selection) {
    const QList<QSslCertificate> certificates = selection.certificates();
    const ClientCertificateCallback callback = m_clientCertificate;
    if (!callback || certificates.isEmpty()) {
        selection.selectNone();
        co_return;
    }
    QStringList lines;
    for (const QSslCertificate &certificate : certificates)
        lines << certificateLine(certificate);
    const QPointer<PageAuthentication> self(this);
    const quint64 generation = m_life->generation();
    // A named request: GCC 12 destroys a braced temporary argument twice inside a coroutine.
    ClientCertificateRequest request{.host = selection.host(), .certificates = lines};
    const std::optional<qsizetype> choice = co_await callback(std::move(request));
    // For a page that went away, the selection is simply dropped: the engine goes on without one.
    if (!self || self->m_life->generation() != generation)
        co_return;
    if (choice && *choice >= 0 && *choice < certificates.size())
        selection.select(certificates.at(*choice));
    else
        selection.selectNone();
}

} // namespace platform
