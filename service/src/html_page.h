#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <utility>

// Escapes text for HTML element content and quoted attribute values.
QString htmlEscape(QStringView text);

// Loads :/pages/<name>.html and replaces each {{key}} with the HTML-escaped value.
QByteArray renderPage(QStringView name, const QList<std::pair<QString, QString>> &values = {});
