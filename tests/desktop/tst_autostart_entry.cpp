// The XDG autostart entry: written where the desktop looks, starting this program in the background,
// and removed again.
#include "desktop/qt/autostart_entry.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The cases share one temporary configuration folder, handed to the entry through XDG_CONFIG_HOME
// before the first of them runs, so nothing is written to the user's own autostart folder. The
// failing case points the variable at a folder of its own and sets it back at its end.
class TestAutostartEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void writtenAndRemoved();
    void unwritableConfigFolderFails();

private:
    QTemporaryDir m_config;
};

void TestAutostartEntry::initTestCase() {
    // The desktop file name decides what the entry is called: service-window gives
    // autostart/service-window.desktop and the Icon line.
    QGuiApplication::setDesktopFileName(u"service-window"_s);
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

void TestAutostartEntry::writtenAndRemoved() {
    platform::AutostartEntry entry(u"Service Window"_s);
    const QString path = m_config.filePath(u"autostart/service-window.desktop"_s);
    QVERIFY(entry.setEnabled(true));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QCOMPARE(lines.value(0), u"[Desktop Entry]"_s);
    QVERIFY(lines.contains(u"Type=Application"_s));
    QVERIFY(lines.contains(u"Name=Service Window"_s));
    // The path is expected in quotes, so a build folder with a space in its name still reads as
    // one argument.
    QVERIFY(lines.contains(u"Exec=\""_s + QCoreApplication::applicationFilePath() + u"\" --background"_s));
    QVERIFY(lines.contains(u"Icon=service-window"_s));
    file.close();
    // Written again, it stays one entry.
    QVERIFY(entry.setEnabled(true));
    QVERIFY(entry.setEnabled(false));
    QVERIFY(!QFile::exists(path));
    // Nothing there to remove is no failure.
    QVERIFY(entry.setEnabled(false));
}

void TestAutostartEntry::unwritableConfigFolderFails() {
    QTemporaryDir dir;
    // A plain file takes the name of the folder the entry needs, so that folder cannot be made,
    // whatever rights the user running the test has.
    QFile blocker(dir.filePath(u"autostart"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    platform::AutostartEntry entry(u"Service Window"_s);
    // Must come before the call that warns. The case also fails if this warning does not arrive.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^Could not write .*autostart/service-window.desktop"_s));
    QVERIFY(!entry.setEnabled(true));
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

QTEST_MAIN(TestAutostartEntry)
#include "tst_autostart_entry.moc"
