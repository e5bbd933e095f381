// The tray icon in a real X11 tray (trayer's, through XEmbed): there with its menu, clicked with the
// pointer, and the count drawn on it.
#include "desktop/qt/qt_tray_icon.h"
#include "desktop/qt/tray_icon_image.h"

#include <QApplication>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

// The cases run in the order declared, and the first one has to stay first: it sees the desktop
// without a tray and then starts the one the later cases use. The tray runs until cleanupTestCase.
// The helpers below find the icon's window and move the real pointer with command line tools, so
// those cases need an X server.
class TestQtTrayIcon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void availableOnlyWithATray();
    void iconShowsWithItsMenu();
    void clickRunsTheClick();
    void menuEntryTellsItsState();
    void hiddenIconLeavesTheTray();
    void countIsDrawnOnTheIcon_data();
    void countIsDrawnOnTheIcon();
    void countsAbove99ReadTheSame();
    void cleanupTestCase();

private:
    // A member, since the tray has to outlive the case that starts it.
    QProcess m_trayer;
};

namespace {

// The centre of this process's one visible window, the icon in the tray, on the screen: Qt gives
// the icon's geometry inside the tray only.
QPoint iconCentre() {
    // Run through a shell for the pipe and the inner command, which finds the window's id by
    // process id.
    QProcess xwininfo;
    xwininfo.start(u"sh"_s,
                   {u"-c"_s, u"xwininfo -id $(xdotool search --onlyvisible --pid %1 | head -n 1)"_s.arg(
                                 QCoreApplication::applicationPid())});
    xwininfo.waitForFinished();
    // A name that was not printed reads as 0, so without a window the result is (0, 0). Callers
    // wait for a larger x before they click.
    QMap<QString, int> values;
    for (const QString &line : QString::fromLocal8Bit(xwininfo.readAllStandardOutput()).split(u'\n')) {
        // Splits at the first colon: "Width: 32" is stored as 32 under "Width". With a left edge
        // of 1200 the centre is then at 1216.
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            values[line.left(colon).trimmed()] = line.mid(colon + 1).trimmed().toInt();
    }
    return QPoint(values[u"Absolute upper-left X"_s] + values[u"Width"_s] / 2,
                  values[u"Absolute upper-left Y"_s] + values[u"Height"_s] / 2);
}

// --sync waits until the pointer has arrived before the button is pressed. True means only that
// the tool ran without an error, not that the icon got the click.
bool click(QPoint point, int button) {
    return QProcess::execute(u"xdotool"_s,
                             {u"mousemove"_s, u"--sync"_s, QString::number(point.x()),
                              QString::number(point.y()), u"click"_s, QString::number(button)}) == 0;
}

// Clicks until `done`: a click that comes before the icon's window takes the pointer's events, as
// under load, reaches the tray instead.
bool clickUntil(QPoint point, int button, const std::function<bool()> &done) {
    // Up to five tries of three seconds each, though a failing tool ends it at once. The icon may
    // receive more than one click, so this fits a state such as an open menu, not a count of
    // clicks.
    for (int tries = 0; tries < 5; ++tries) {
        if (!click(point, button))
            return false;
        if (QTest::qWaitFor(done, 3000))
            return true;
    }
    return false;
}

// QRect's bottom() and right() are the last row and column inside it, hence the <=. The thresholds
// also take in slightly blended edges, while white digits fall out through their green and blue.
int redPixels(const QImage &image, QRect region) {
    int red = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor color = image.pixelColor(x, y);
            red += color.red() > 180 && color.green() < 90 && color.blue() < 90;
        }
    }
    return red;
}

// Brought to one size and one format, so that images can be compared pixel by pixel.
QImage imageOf(const QIcon &icon) {
    return icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void TestQtTrayIcon::availableOnlyWithATray() {
    platform::QtTrayIcon icon;
    // Holds only on a screen where no other tray is running.
    QVERIFY(!icon.isAvailable());
    // The tray program's path comes from the environment. It is placed at the top right, which the
    // waits for an x above 1000 rely on.
    m_trayer.start(qEnvironmentVariable("TRAYER"),
                   {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"pixel"_s,
                    u"--width"_s, u"120"_s, u"--height"_s, u"32"_s});
    QVERIFY(m_trayer.waitForStarted());
    // The same object has to notice a tray that appears after it was made.
    QTRY_VERIFY_WITH_TIMEOUT(icon.isAvailable(), 15000);
}

void TestQtTrayIcon::iconShowsWithItsMenu() {
    platform::QtTrayIcon icon;
    // The optional value decides the kind of entry: nullopt gives a plain one, true or false a
    // checkable one that starts in that state.
    icon.show({{u"Show"_s, std::nullopt, [](bool) {}}, {u"Keep"_s, true, [](bool) {}}}, [] {});
    QTRY_VERIFY(icon.systemTrayIcon().isVisible());
    // Embedded in the tray: it has a place on the screen.
    QTRY_VERIFY(!icon.systemTrayIcon().geometry().isEmpty());
    // Having a geometry is not enough for the pointer: this waits until the X server reports the
    // window at its place on the right.
    QTRY_VERIFY(iconCentre().x() > 1000);
    const QList<QAction *> actions = icon.systemTrayIcon().contextMenu()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), u"Show"_s);
    QVERIFY(!actions[0]->isCheckable());
    QVERIFY(actions[1]->isCheckable());
    QVERIFY(actions[1]->isChecked());
    // Its menu opens at a right click.
    QVERIFY(
        clickUntil(iconCentre(), 3, [&icon] { return icon.systemTrayIcon().contextMenu()->isVisible(); }));
    // Closed here, so that an open popup does not take the pointer from the next case.
    icon.systemTrayIcon().contextMenu()->close();
}

void TestQtTrayIcon::clickRunsTheClick() {
    platform::QtTrayIcon icon;
    int clicks = 0;
    icon.show({}, [&clicks] { ++clicks; });
    QTRY_VERIFY(iconCentre().x() > 1000);
    // One click without retries, as the count below must be exactly 1.
    QVERIFY(click(iconCentre(), 1));
    QTRY_COMPARE(clicks, 1);
}

void TestQtTrayIcon::menuEntryTellsItsState() {
    platform::QtTrayIcon icon;
    QList<bool> chosen;
    icon.show({{u"Keep"_s, false, [&chosen](bool on) { chosen << on; }}}, [] {});
    QAction *keep = icon.systemTrayIcon().contextMenu()->actions().value(0);
    QVERIFY(keep);
    // Triggering a checkable action flips it first: from false to true, then back to false, which
    // are the two values expected.
    keep->trigger();
    keep->trigger();
    QCOMPARE(chosen, (QList<bool>{true, false}));
    icon.setChecked(0, true);
    QVERIFY(keep->isChecked());
    // Still two: a state set by the program changes the tick without calling back, so a caller
    // that stores the choice and then sets the tick does not loop.
    QCOMPARE(chosen.size(), 2);
}

void TestQtTrayIcon::hiddenIconLeavesTheTray() {
    platform::QtTrayIcon icon;
    int clicks = 0;
    icon.show({{u"Show"_s, std::nullopt, [](bool) {}}}, [&clicks] { ++clicks; });
    // Waits until the icon is really in the tray, so that hiding it has something to remove.
    QTRY_VERIFY(!icon.systemTrayIcon().geometry().isEmpty());
    icon.hide();
    QVERIFY(!icon.systemTrayIcon().isVisible());
    // Hiding also empties the menu, while the menu object itself stays.
    QVERIFY(icon.systemTrayIcon().contextMenu()->actions().isEmpty());
}

void TestQtTrayIcon::countIsDrawnOnTheIcon_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("one") << 1 << true;
    QTest::newRow("99") << 99 << true;
    QTest::newRow("1000") << 1000 << true;
}

void TestQtTrayIcon::countIsDrawnOnTheIcon() {
    QFETCH(int, count);
    QFETCH(bool, drawn);
    // The same icon without a count is the reference for both comparisons below.
    const QImage plain = imageOf(platform::trayIconImage(QIcon(), 0));
    const QImage image = imageOf(platform::trayIconImage(QIcon(), count));
    // At the bottom right, in red; the rest of the icon as it was.
    QCOMPARE(redPixels(image, QRect(32, 32, 32, 32)) > 100, drawn);
    // Only the upper 28 rows are compared, so the badge may reach four rows above the lower half.
    QCOMPARE(image.copy(0, 0, 64, 28), plain.copy(0, 0, 64, 28));
    QCOMPARE(image == plain, !drawn);
}

void TestQtTrayIcon::countsAbove99ReadTheSame() {
    const QImage above = imageOf(platform::trayIconImage(QIcon(), 100));
    QCOMPARE(imageOf(platform::trayIconImage(QIcon(), 12345)), above);
    // 99 is still written out, so its picture must differ from the one for 100.
    QVERIFY(imageOf(platform::trayIconImage(QIcon(), 99)) != above);
    // Two counts with as many digits differ too, so the number itself is drawn and not just a
    // mark.
    QVERIFY(imageOf(platform::trayIconImage(QIcon(), 98)) != imageOf(platform::trayIconImage(QIcon(), 99)));
}

void TestQtTrayIcon::cleanupTestCase() {
    m_trayer.terminate();
    m_trayer.waitForFinished();
}

QTEST_MAIN(TestQtTrayIcon)
#include "tst_qt_tray_icon.moc"
