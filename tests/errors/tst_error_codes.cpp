// Every error code has a row in README.md's troubleshooting tables, and every code there is one of
// them: the user who meets a code finds what to do.
#include "errors/error_codes.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The codes named in the first cell of the table rows in the README's Troubleshooting section.
QStringList documentedCodes() {
    QFile readme(QStringLiteral(README_PATH));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(u"\n## Troubleshooting\n"_s);
    if (start < 0)
        return {};
    const QString section = text.mid(start, text.indexOf(u"\n## "_s, start + 1) - start);
    static const QRegularExpression quotedCode(u"`([a-z0-9-]+)`"_s);
    QStringList codes;
    for (const QString &line : section.split(u'\n')) {
        if (!line.startsWith(u'|'))
            continue;
        const QString firstCell = line.mid(1, line.indexOf(u'|', 1) - 1);
        for (const QRegularExpressionMatch &match : quotedCode.globalMatch(firstCell))
            codes << match.captured(1);
    }
    return codes;
}

} // namespace

class TestErrorCodes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyCodeHasARow_data();
    void everyCodeHasARow();
    void everyRowIsACode();

private:
    QStringList m_documented;
};

void TestErrorCodes::initTestCase() {
    m_documented = documentedCodes();
    QVERIFY2(!m_documented.isEmpty(), "no code found in the Troubleshooting tables of " README_PATH);
}

void TestErrorCodes::everyCodeHasARow_data() {
    QTest::addColumn<QString>("meaning");
    for (const platform::ErrorCode &code : platform::errors::all)
        QTest::newRow(code.name.toUtf8().constData()) << code.meaning.toString();
}

void TestErrorCodes::everyCodeHasARow() {
    QFETCH(QString, meaning);
    const QString code = QString::fromUtf8(QTest::currentDataTag());
    QVERIFY2(m_documented.contains(code),
             qPrintable(u"README.md's Troubleshooting has no row for `%1` (%2)"_s.arg(code, meaning)));
}

void TestErrorCodes::everyRowIsACode() {
    QSet<QString> known;
    for (const platform::ErrorCode &code : platform::errors::all) {
        QVERIFY2(!known.contains(code.name.toString()),
                 qPrintable(code.name.toString() + u" is listed twice"_s));
        known << code.name.toString();
    }
    for (const QString &code : std::as_const(m_documented))
        QVERIFY2(known.contains(code),
                 qPrintable(u"README.md's Troubleshooting names `%1`, which is no error code"_s.arg(code)));
}

QTEST_APPLESS_MAIN(TestErrorCodes)
#include "tst_error_codes.moc"
