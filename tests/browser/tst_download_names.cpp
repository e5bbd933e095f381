/*
 * Checks how a suggested download name becomes one to save under: it is cleaned and shortened,
 * given a number when taken, and tested for naming a program. Each slot ending in _data fills a
 * table, and Qt Test runs the slot of the same name once for each row, which fetches its columns
 * by name. No file is touched: a callback answers whether a name is taken, so the tests decide
 * what a folder holds. The expected values are the same whatever platform the tests run on.
 */
#include "browser/download_names.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::freeDownloadName;
using platform::isProgramName;
using platform::longestDownloadName;
using platform::safeDownloadName;

class TestDownloadNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savedNames_data();
    void savedNames();
    void longNamesAreShortenedKeepingTheExtension_data();
    void longNamesAreShortenedKeepingTheExtension();
    void takenNamesGetANumber_data();
    void takenNamesGetANumber();
    void noFreeNameLeft();
    void programs_data();
    void programs();
};

void TestDownloadNames::savedNames_data() {
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("saved");
    QTest::newRow("plain") << u"report.pdf"_s << u"report.pdf"_s;
    QTest::newRow("spaces and accents kept")
        << u"Relevé de compte 2024.pdf"_s << u"Relevé de compte 2024.pdf"_s;
    // What follows the last slash is ".bashrc"; its leading dot then goes too, so the saved file
    // is not a hidden one.
    QTest::newRow("relative path") << u"../../.bashrc"_s << u"bashrc"_s;
    QTest::newRow("absolute path") << u"/etc/passwd"_s << u"passwd"_s;
    // A backslash separates as a slash does, on any platform, and the drive letter goes with the
    // folders.
    QTest::newRow("Windows path") << u"C:\\Windows\\System32\\evil.dll"_s << u"evil.dll"_s;
    QTest::newRow("mixed separators") << u"a/b\\c.txt"_s << u"c.txt"_s;
    // Nothing follows the last separator, so the fallback name is used, as for a name of which
    // cleaning leaves nothing.
    QTest::newRow("path ending in a separator") << u"folder/"_s << u"download"_s;
    QTest::newRow("leading dots") << u"...hidden"_s << u"hidden"_s;
    QTest::newRow("only dots") << u".."_s << u"download"_s;
    QTest::newRow("empty") << QString() << u"download"_s;
    QTest::newRow("blank") << u"   "_s << u"download"_s;
    // Dots and spaces alternate at the end, so they must be stripped as one run: taking off the
    // spaces and then the dots, once each, would leave "notes.txt. ".
    QTest::newRow("trailing dots and spaces") << u"notes.txt. . "_s << u"notes.txt"_s;
    // The _s literal takes its length from the array, so the embedded null does not end the string
    // and the rest is tested too. Control characters are dropped, with no underscore in their
    // place.
    QTest::newRow("control characters") << u"bad\u0000na\u0007me\r\n.txt"_s << u"badname.txt"_s;
    QTest::newRow("C1 control") << u"a\u0085b.txt"_s << u"ab.txt"_s;
    // "invoice\u202Etxt.exe" shows as "invoiceexe.txt".
    QTest::newRow("right-to-left override") << u"invoice\u202Etxt.exe"_s << u"invoicetxt.exe"_s;
    QTest::newRow("zero-width space") << u"re\u200Bport.pdf"_s << u"report.pdf"_s;
    // Unlike control characters, each of the seven forbidden ones becomes an underscore. Slash and
    // backslash are not among them here, as they would cut the name.
    QTest::newRow("characters Windows forbids") << u"a<b>c:d\"e|f?g*h.txt"_s << u"a_b_c_d_e_f_g_h.txt"_s;
    QTest::newRow("device name") << u"CON"_s << u"_CON"_s;
    // Windows reserves a device name whatever its extension, so the stem has to change.
    QTest::newRow("device name with extension") << u"CON.txt"_s << u"_CON.txt"_s;
    // The part before the first dot decides: "nul", not "nul.tar".
    QTest::newRow("device name in lower case") << u"nul.tar.gz"_s << u"_nul.tar.gz"_s;
    QTest::newRow("serial port") << u"COM1.log"_s << u"_COM1.log"_s;
    QTest::newRow("printer port") << u"lpt9"_s << u"_lpt9"_s;
    // The space before the dot is ignored when matching the device name, yet kept in the result.
    QTest::newRow("device name with trailing space") << u"AUX .txt"_s << u"_AUX .txt"_s;
    QTest::newRow("not a device name") << u"CONTRACT.pdf"_s << u"CONTRACT.pdf"_s;
    QTest::newRow("COM without a digit") << u"COM.txt"_s << u"COM.txt"_s;
    QTest::newRow("emoji kept") << u"\U0001F600.png"_s << u"\U0001F600.png"_s;
}

void TestDownloadNames::savedNames() {
    QFETCH(QString, suggested);
    QFETCH(QString, saved);
    QCOMPARE(safeDownloadName(suggested), saved);
}

void TestDownloadNames::longNamesAreShortenedKeepingTheExtension_data() {
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("extension");
    QTest::newRow("1000 characters") << QString(996, u'a') + u".pdf"_s << u".pdf"_s;
    QTest::newRow("1000 characters, no extension") << QString(1000, u'a') << QString();
    // The limit counts UTF-8 bytes: 500 letters of two bytes each and a four-byte extension make
    // 1004 bytes from 504 characters.
    QTest::newRow("multi-byte characters") << QString(500, u'é') + u".txt"_s << u".txt"_s;
    // A character outside the basic plane is never cut in half.
    QString emoji;
    // Each emoji is two UTF-16 units and four UTF-8 bytes, so the stem is 200 units long but 400
    // bytes.
    for (int i = 0; i < 100; ++i)
        emoji += u"\U0001F600"_s;
    QTest::newRow("four-byte characters") << emoji + u".png"_s << u".png"_s;
    // The empty second column means that no extension has to survive; the result need only be a
    // beginning of the suggestion.
    QTest::newRow("extension too long to keep") << u"a."_s + QString(300, u'b') << QString();
    // The stem is 194 letters and then ". . ", 202 characters with ".zip". A cut inside that run
    // would leave a dot or space right before the extension, so the stem has to be trimmed again
    // after cutting.
    QTest::newRow("cut before a trailing dot") << QString(194, u'a') + u". . .zip"_s << u".zip"_s;
}

void TestDownloadNames::longNamesAreShortenedKeepingTheExtension() {
    QFETCH(QString, suggested);
    QFETCH(QString, extension);
    const QString saved = safeDownloadName(suggested);
    QVERIFY2(saved.toUtf8().size() <= longestDownloadName, qPrintable(saved));
    // A lower bound, so that falling back to "download" or cutting far too much does not pass as
    // shortening.
    QVERIFY(saved.size() > 100);
    if (!extension.isEmpty())
        QVERIFY2(saved.endsWith(extension), qPrintable(saved));
    // Without its extension the result must be an unchanged beginning of the suggestion:
    // characters are taken from the end of the stem only. With no extension, chopped(0) compares
    // the whole name.
    QVERIFY2(suggested.startsWith(saved.chopped(extension.size())), qPrintable(saved));
    QVERIFY(!saved.chopped(extension.size()).endsWith(u'.'));
    QVERIFY(!saved.chopped(extension.size()).endsWith(u' '));
    // Valid UTF-16: no half of a surrogate pair left at the cut.
    QVERIFY(saved.isValidUtf16());
}

void TestDownloadNames::takenNamesGetANumber_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("free");
    QTest::newRow("free") << u"report.pdf"_s << QStringList{} << u"report.pdf"_s;
    QTest::newRow("taken") << u"report.pdf"_s << QStringList{u"report.pdf"_s} << u"report (1).pdf"_s;
    QTest::newRow("first numbers taken")
        << u"report.pdf"_s << QStringList{u"report.pdf"_s, u"report (1).pdf"_s, u"report (2).pdf"_s}
        << u"report (3).pdf"_s;
    // Numbers are tried upwards from 1, so the lowest free one wins, not the one after the highest
    // taken.
    QTest::newRow("a gap is used") << u"report.pdf"_s << QStringList{u"report.pdf"_s, u"report (2).pdf"_s}
                                   << u"report (1).pdf"_s;
    QTest::newRow("no extension") << u"README"_s << QStringList{u"README"_s} << u"README (1)"_s;
    // The number goes before the last dot only, which splits the name into "data.tar" and ".gz".
    QTest::newRow("double extension")
        << u"data.tar.gz"_s << QStringList{u"data.tar.gz"_s} << u"data.tar (1).gz"_s;
}

void TestDownloadNames::takenNamesGetANumber() {
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, free);
    const QSet<QString> names(taken.cbegin(), taken.cend());
    // The callback returns true for a taken name, so the first candidate outside the set is the
    // result.
    QCOMPARE(freeDownloadName(name, [&](const QString &candidate) { return names.contains(candidate); }),
             free);
}

// With every name taken the search must end and return an empty string, which callers have to tell
// from a name. The count covers all calls, the one for the unnumbered name included.
void TestDownloadNames::noFreeNameLeft() {
    int asked = 0;
    const QString free = freeDownloadName(u"report.pdf"_s, [&](const QString &) {
        ++asked;
        return true;
    });
    QVERIFY(free.isEmpty());
    QCOMPARE(asked, 10000);
}

void TestDownloadNames::programs_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("program");
    QTest::newRow("document") << u"report.pdf"_s << false;
    QTest::newRow("text") << u"notes.txt"_s << false;
    QTest::newRow("no extension") << u"README"_s << false;
    QTest::newRow("Windows program") << u"setup.exe"_s << true;
    QTest::newRow("upper case") << u"SETUP.EXE"_s << true;
    QTest::newRow("installer") << u"tool.msi"_s << true;
    QTest::newRow("shell script") << u"install.sh"_s << true;
    QTest::newRow("desktop entry") << u"app.desktop"_s << true;
    QTest::newRow("shortcut") << u"link.lnk"_s << true;
    // The last extension decides, so the harmless one before it changes nothing.
    QTest::newRow("program disguised by a double extension") << u"invoice.pdf.exe"_s << true;
}

void TestDownloadNames::programs() {
    QFETCH(QString, name);
    QFETCH(bool, program);
    QCOMPARE(isProgramName(name), program);
}

// A core application is enough, as nothing here needs a screen.
QTEST_GUILESS_MAIN(TestDownloadNames)
#include "tst_download_names.moc"
