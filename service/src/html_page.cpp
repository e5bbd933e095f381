/*
 * Builds pages from templates in the Qt resources: includes are expanded first, then placeholders
 * are filled with escaped values. A template that cannot be opened ends the process.
 */
#include "html_page.h"

#include <QFile>
#include <QRegularExpression>

QString htmlEscape(QStringView text) {
    QString escaped;
    escaped.reserve(text.size());
    // A single pass over the input, so the '&' of an entity just written is not escaped again.
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += u"&amp;";
            break;
        case u'<':
            escaped += u"&lt;";
            break;
        case u'>':
            escaped += u"&gt;";
            break;
        case u'"':
            escaped += u"&quot;";
            break;
        case u'\'':
            escaped += u"&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QByteArray renderPage(QStringView name, const QList<std::pair<QString, QString>> &values) {
    QFile file(u":/pages/" % name % u".html");
    if (!file.open(QIODevice::ReadOnly))
        qFatal("page resource %s is missing", qUtf8Printable(file.fileName()));
    QString page = QString::fromUtf8(file.readAll());
    // {{>name}} takes in another page resource as it stands.
    static const QRegularExpression include(QStringLiteral("\\{\\{>([a-z-]+)\\}\\}"));
    // An include is rendered without values, so its placeholders stay in the text and the outer
    // call fills them below. The search restarts after each replacement, which takes out every
    // copy of that include.
    for (QRegularExpressionMatch match = include.match(page); match.hasMatch(); match = include.match(page))
        page.replace(match.captured(0), QString::fromUtf8(renderPage(match.captured(1), {})));
    for (const auto &[key, value] : values)
        page.replace(u"{{" % key % u"}}", htmlEscape(value));
    return page.toUtf8();
}
