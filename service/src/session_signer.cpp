/*
 * Issues and checks session tokens with no stored session list. issue joins the encoded user and a
 * random nonce and appends their MAC; verify recomputes the MAC over the same text before it
 * decodes the user. Both sides depend on one secret, so changing it voids the tokens issued
 * before.
 */
#include "session_signer.h"

#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {

constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

bool equalInConstantTime(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    // Collects the differences of all bytes instead of stopping at the first, so the time does not
    // tell how many matched.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

SessionSigner::SessionSigner(QByteArray secret)
    : m_secret(std::move(secret)) {}

QByteArray SessionSigner::sign(QByteArrayView payload) const {
    return QMessageAuthenticationCode::hash(payload.toByteArray(), m_secret, QCryptographicHash::Sha256)
        .toBase64(base64Url);
}

QByteArray SessionSigner::issue(const QString &user) const {
    QByteArray nonce(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(nonce.begin(), nonce.end());
    const QByteArray payload = user.toUtf8().toBase64(base64Url) + '.' + nonce.toBase64(base64Url);
    return payload + '.' + sign(payload);
}

std::optional<QString> SessionSigner::verify(QByteArrayView token) const {
    // The last dot separates the MAC, and exactly one dot must remain in the payload.
    const qsizetype lastDot = token.lastIndexOf('.');
    if (lastDot < 0)
        return std::nullopt;
    const QByteArrayView payload = token.first(lastDot);
    const QList<QByteArray> parts = payload.toByteArray().split('.');
    if (parts.size() != 2 || !equalInConstantTime(token.sliced(lastDot + 1), sign(payload)))
        return std::nullopt;
    const auto user =
        QByteArray::fromBase64Encoding(parts[0], base64Url | QByteArray::AbortOnBase64DecodingErrors);
    if (!user || user.decoded.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(user.decoded);
}
