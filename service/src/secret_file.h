#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads the key that signs session cookies from path, creating it (owner-only) if missing.
std::optional<QByteArray> loadOrCreateSecret(const QString &path, QString *error);
