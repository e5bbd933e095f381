// What a page's file field accepts, as the file dialog's name filters.
#include "browser/file_name_filters.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFileNameFilters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void acceptedFilesComeFirst_data();
    void acceptedFilesComeFirst();
    void aGroupOfTypesTakesInEachOfThem();
};

void TestFileNameFilters::acceptedFilesComeFirst_data() {
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<QStringList>("filters");
    // Comes last whenever there is a filter for accepted files, so the user can still pick another
    // file.
    const QString all = u"All files (*)"_s;
    // With nothing to narrow down there are no filters at all, not even the one for all files.
    QTest::newRow("nothing said") << QStringList() << QStringList();
    QTest::newRow("an extension") << QStringList{u".pdf"_s} << QStringList{u"Accepted files (*.pdf)"_s, all};
    // Patterns are lower-cased and keep the order of the field.
    QTest::newRow("extensions in any case")
        << QStringList{u".TXT"_s, u".csv"_s} << QStringList{u"Accepted files (*.txt *.csv)"_s, all};
    QTest::newRow("a MIME type") << QStringList{u"image/png"_s}
                                 << QStringList{u"Accepted files (*.png)"_s, all};
    // Both entries lead to *.png, which must be listed once.
    QTest::newRow("a type and its extension once")
        << QStringList{u".png"_s, u"image/png"_s} << QStringList{u"Accepted files (*.png)"_s, all};
    QTest::newRow("an unknown type left out") << QStringList{u"application/x-no-such-type"_s, u".md"_s}
                                              << QStringList{u"Accepted files (*.md)"_s, all};
    // Once the unknown type is dropped nothing is left, which counts as nothing said.
    QTest::newRow("only unknown types") << QStringList{u"application/x-no-such-type"_s} << QStringList();
    QTest::newRow("a lone dot") << QStringList{u"."_s} << QStringList();
}

void TestFileNameFilters::acceptedFilesComeFirst() {
    QFETCH(QStringList, accepted);
    QFETCH(QStringList, filters);
    QCOMPARE(platform::fileNameFilters(accepted), filters);
}

void TestFileNameFilters::aGroupOfTypesTakesInEachOfThem() {
    const QStringList filters = platform::fileNameFilters({u"image/*"_s});
    QCOMPARE(filters.size(), 2);
    QVERIFY2(filters[0].startsWith(u"Accepted files ("_s), qPrintable(filters[0]));
    // From "Accepted files (*.png *.jpg)" the section after the bracket is "*.png *.jpg)";
    // chopping one character removes the closing bracket before the split.
    const QStringList patterns = filters[0].section(u'(', 1).chopped(1).split(u' ');
    for (const QString &pattern : {u"*.png"_s, u"*.jpg"_s, u"*.gif"_s})
        QVERIFY2(patterns.contains(pattern), qPrintable(pattern));
    QVERIFY(!patterns.contains(u"*.txt"_s));
}

QTEST_MAIN(TestFileNameFilters)
#include "tst_file_name_filters.moc"
