// The settings file: what is kept, and what happens to a damaged or unreadable one.
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A failed QVERIFY returns from this helper only, so the calling test is marked as failed but runs
// on. The file is closed on return, so the content is on disk before a test opens it.
void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. Any warning not announced with
    // ignoreMessage then fails the test, so an expected warning has to be announced before the
    // code that prints it.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }
    void keptAcrossRuns();
    void damagedFileIsIgnoredAndReplaced_data();
    void damagedFileIsIgnoredAndReplaced();
    void unreadableFileIsIgnored();
    void valueOfTheWrongKindIsIgnored();
    void unwritableFolderIsReported();
};

void TestSettings::keptAcrossRuns() {
    QTemporaryDir dir;
    // The folder is made when the settings are first saved.
    const QString path = dir.filePath(u"config/service-window/settings.ini"_s);
    {
        // Nothing calls save() in this block, so the values have to be in the file by the time the
        // object is gone. The second object below can get them only from there.
        platform::Settings settings(path);
        QVERIFY(!settings.integer(u"window/x"_s));
        settings.setValue(u"window/x"_s, -40);
        // 1.25 has an exact binary form, so the plain comparison of the optionals further down
        // holds.
        settings.setValue(u"zoom/service.example"_s, 1.25);
        settings.setValue(u"window/maximized"_s, true);
        // The comma matters: in an INI file an unquoted one splits the value into a list, and the
        // text would not come back whole.
        settings.setValue(u"files/folder"_s, u"/home/ann/Pictures, 2024"_s);
    }
    platform::Settings settings(path);
    QCOMPARE(settings.integer(u"window/x"_s), std::optional(-40));
    QCOMPARE(settings.number(u"zoom/service.example"_s), std::optional(1.25));
    QCOMPARE(settings.flag(u"window/maximized"_s), std::optional(true));
    QCOMPARE(settings.text(u"files/folder"_s), std::optional(u"/home/ann/Pictures, 2024"_s));
    settings.remove(u"window/x"_s);
    QVERIFY(!settings.integer(u"window/x"_s));
}

void TestSettings::damagedFileIsIgnoredAndReplaced_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("unclosed section") << QByteArray("[window\nx=40\n");
    // The length is given because the data starts with a zero byte, where a C string would end at
    // once. 12 counts the 11 bytes written out and the literal's closing zero.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe=\n[[[\n", 12);
}

void TestSettings::damagedFileIsIgnoredAndReplaced() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"settings.ini"_s);
    write(path, content);
    // The text has to match in full, and the test also fails if the warning never comes.
    QTest::ignoreMessage(
        QtWarningMsg, qPrintable(u"Ignoring the settings file %1: it is damaged. Starting with the default "
                                 u"settings; the file is replaced when they are next saved."_s.arg(path)));
    {
        platform::Settings settings(path);
        QVERIFY(!settings.integer(u"window/x"_s));
        // A key other than the damaged file's window/x, so the list of keys below shows whether
        // anything of the old content was kept.
        settings.setValue(u"window/y"_s, 30);
    }
    // Read back with plain QSettings, so the check of the file does not lean on the class under
    // test.
    QSettings file(path, QSettings::IniFormat);
    QCOMPARE(file.status(), QSettings::NoError);
    QCOMPARE(file.allKeys(), QStringList{u"window/y"_s});
}

void TestSettings::unreadableFileIsIgnored() {
    QTemporaryDir dir;
    // A folder where the file should be cannot be read as one, even by root.
    const QString path = dir.filePath(u"settings.ini"_s);
    QVERIFY(QDir().mkpath(path));
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(u"Ignoring the settings file %1: it cannot be read. Starting with the default "
                   u"settings, which are not saved while the file cannot be read."_s.arg(path)));
    platform::Settings settings(path);
    QVERIFY(!settings.flag(u"window/maximized"_s));
    settings.setValue(u"window/maximized"_s, true);
    QCOMPARE(settings.flag(u"window/maximized"_s), std::optional(true));
    // Must leave the folder in place and print nothing: the one announced warning is used up, and
    // another would fail the test.
    settings.save();
    QVERIFY(QFileInfo(path).isDir());
}

void TestSettings::valueOfTheWrongKindIsIgnored() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"settings.ini"_s);
    write(path, "[window]\nx=left\nmaximized=yes\nwidth=900\n");
    platform::Settings settings(path);
    // One line each, however often the value is read.
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(u"Ignoring the setting window/x in %1: it is not a whole number."_s.arg(path)));
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(u"Ignoring the setting window/maximized in %1: it is not true or false."_s.arg(path)));
    // Each ignoreMessage covers one message, so a warning repeated in the second round would fail
    // the test.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(!settings.integer(u"window/x"_s));
        QVERIFY(!settings.flag(u"window/maximized"_s));
    }
    // A bad value does not spoil its neighbours in the same section.
    QCOMPARE(settings.integer(u"window/width"_s), std::optional(900));
}

void TestSettings::unwritableFolderIsReported() {
    QTemporaryDir dir;
    // A file where the folder should be.
    write(dir.filePath(u"config"_s), "not a folder");
    const QString path = dir.filePath(u"config/settings.ini"_s);
    platform::Settings settings(path);
    settings.setValue(u"window/x"_s, 40);
    // Announced only now: a warning from the constructor or from setValue above would already have
    // failed the test.
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(
            u"Could not save the settings to %1: the file or its folder cannot be written."_s.arg(path)));
    settings.save();
    // In memory they stay.
    QCOMPARE(settings.integer(u"window/x"_s), std::optional(40));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
