#pragma once

#include "browser/page_dialogs.h"

#include <QObject>

class QAuthenticator;
class QWebEngineClientCertificateSelection;
class QWebEnginePage;

namespace platform {

class PageLife;

// Asks the user who they are when a site asks: a user name and password for HTTP authentication
// (Basic, Digest, or a proxy's), and which certificate, if any, identifies them to a site that asks
// for one.
//
// The engine wants the user name and password before its signal returns. Rather than wait there,
// the first try is cancelled, which shows the site's own 401 page, and the user is asked over it;
// their answer is kept in memory until the page is loaded again and answers that next try, once.
// The password is never logged or written anywhere.
class PageAuthentication final : public QObject {
    Q_OBJECT

public:
    PageAuthentication(QWebEnginePage *page, const PageLife *life);

    void setCallbacks(AuthenticationCallback authentication, ClientCertificateCallback clientCertificate);

private:
    // Who asks: the site or the proxy, and the realm.
    struct Asker {
        QString host;
        QString realm;
        bool proxy = false;
        bool operator==(const Asker &) const = default;
    };

    void onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator, bool proxy,
                                  const QString &proxyHost);
    QCoro::Task<> askUser(AuthenticationRequest request, Asker asker);
    QCoro::Task<> chooseCertificate(QWebEngineClientCertificateSelection selection);

    QWebEnginePage *m_page;
    // Answers meant for an earlier generation of the page are dropped.
    const PageLife *m_life;
    AuthenticationCallback m_authentication;
    ClientCertificateCallback m_clientCertificate;
    // The user's answer, for the next try of the asker it was given to.
    std::optional<std::pair<Asker, Credentials>> m_answer;
    // Whose try the last answer went to: when it asks again at once, the answer was refused.
    std::optional<Asker> m_answered;
    // The page has started loading again since the answer was given.
    bool m_answerTried = false;
    bool m_asking = false;
};

} // namespace platform
