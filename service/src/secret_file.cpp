/*
 * Supplies the signing key as raw bytes and keeps it on disk as hex, so the same key is used after
 * a restart. An existing file is read and never replaced; a missing one is filled with random
 * bytes.
 */
#include "secret_file.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

constexpr qsizetype secretBytes = 32;

std::optional<QByteArray> readSecret(QFile &file, QString *error) {
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray secret = QByteArray::fromHex(file.readAll().trimmed());
    // Counts decoded bytes: 32 need 64 hex digits, and fewer are refused.
    if (secret.size() < secretBytes) {
        *error = QStringLiteral("expected at least %1 hex-encoded bytes").arg(secretBytes);
        return std::nullopt;
    }
    return secret;
}

} // namespace

std::optional<QByteArray> loadOrCreateSecret(const QString &path, QString *error) {
    QFile file(path);
    if (file.exists())
        return readSecret(file, error);

    QByteArray secret(secretBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(secret.begin(), secret.end());
    // NewOnly fails if the file exists, so a key written by another instance is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        // Another instance may have created it meanwhile.
        if (file.exists())
            return readSecret(file, error);
        *error = file.errorString();
        return std::nullopt;
    }
    if (file.write(secret.toHex() + '\n') < 0 || !file.flush()) {
        *error = file.errorString();
        return std::nullopt;
    }
    return secret;
}
