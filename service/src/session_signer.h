#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Session cookie values that verify themselves, so they survive a restart:
// base64url(user) "." base64url(nonce) "." base64url(HMAC-SHA256(secret, first two parts)).
class SessionSigner {
public:
    explicit SessionSigner(QByteArray secret);

    QByteArray issue(const QString &user) const;
    std::optional<QString> verify(QByteArrayView token) const; // the user, if the token is genuine

private:
    QByteArray sign(QByteArrayView payload) const;

    QByteArray m_secret;
};
