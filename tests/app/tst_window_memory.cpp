// The window's place from the settings and back, on a fake window service.
#include "fake_window_service.h"
#include "settings/settings.h"
#include "window_memory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::WindowPlacement;

Q_DECLARE_METATYPE(std::optional<WindowPlacement>)

class TestWindowMemory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savedPlacement_data();
    void savedPlacement();
    void savesWhatTheWindowServiceTells();
    void nothingToSaveBeforeAWindow();
};

void TestWindowMemory::savedPlacement_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::optional<WindowPlacement>>("expected");
    QTest::newRow("nothing saved") << QByteArray() << std::optional<WindowPlacement>();
    QTest::newRow("place and size") << QByteArray(
                                           "[window]\nx=40\ny=30\nwidth=900\nheight=620\nmaximized=false\n")
                                    << std::optional(WindowPlacement{{40, 30}, {900, 620}, false});
    QTest::newRow("maximized") << QByteArray("[window]\nx=40\ny=30\nwidth=900\nheight=620\nmaximized=true\n")
                               << std::optional(WindowPlacement{{40, 30}, {900, 620}, true});
    // The window's own default place and size under it.
    QTest::newRow("maximized only") << QByteArray("[window]\nmaximized=true\n")
                                    << std::optional(WindowPlacement{{10, 10}, {1152, 720}, true});
    QTest::newRow("too small to use") << QByteArray("[window]\nx=40\ny=30\nwidth=3\nheight=-5\n")
                                      << std::optional(WindowPlacement{{40, 30}, {240, 160}, false});
    QTest::newRow("part missing") << QByteArray("[window]\nx=40\ny=30\nwidth=900\n")
                                  << std::optional<WindowPlacement>();
    QTest::newRow("not numbers") << QByteArray("[window]\nx=left\ny=30\nwidth=900\nheight=620\n")
                                 << std::optional<WindowPlacement>();
}

void TestWindowMemory::savedPlacement() {
    QFETCH(QByteArray, file);
    QFETCH(std::optional<WindowPlacement>, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"settings.ini"_s);
    if (!file.isEmpty()) {
        QFile ini(path);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(file);
    }
    if (file.contains("left"))
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"Ignoring the setting window/x in .*: it is not a whole "
                                                u"number\\."_s));
    platform::Settings settings(path);
    QStringList log;
    FakeWindowService windowService(log);
    windowService.currentPlacement = WindowPlacement{{10, 10}, {1152, 720}, false};
    const std::optional<WindowPlacement> placement = savedWindowPlacement(settings, windowService);
    QCOMPARE(placement.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(*placement, *expected);
}

void TestWindowMemory::savesWhatTheWindowServiceTells() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"settings.ini"_s);
    QStringList log;
    FakeWindowService windowService(log);
    windowService.currentPlacement = WindowPlacement{{-1200, 64}, {900, 620}, true};
    {
        platform::Settings settings(path);
        saveWindowPlacement(settings, windowService);
    }
    platform::Settings again(path);
    QCOMPARE(savedWindowPlacement(again, windowService), windowService.currentPlacement);
}

void TestWindowMemory::nothingToSaveBeforeAWindow() {
    QTemporaryDir dir;
    QStringList log;
    FakeWindowService windowService(log);
    platform::Settings settings(dir.filePath(u"settings.ini"_s));
    saveWindowPlacement(settings, windowService);
    settings.save();
    QVERIFY(!QFile::exists(settings.filePath()));
}

QTEST_MAIN(TestWindowMemory)
#include "tst_window_memory.moc"
