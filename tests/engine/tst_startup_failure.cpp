// The browser screen on the real handle, with the engine's helper process set to a file that cannot
// run (in this test's own environment).
#include "browser/qt/qt_browser_view_handle.h"
#include "example_browser.h"
#include "toolkit/application_frame.h"
#include "toolkit/navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class IdleWindowService final : public platform::WindowService {
public:
    QCoro::Task<> ready() override { co_return; }
    void setWindow(QWidget *) override {}
    QCoro::Task<> setFullScreen(bool) override { co_return; }
    bool isFullScreen() const override { return false; }
    std::optional<platform::WindowPlacement> placement() const override { return std::nullopt; }
    void setPlacement(platform::WindowPlacement) override {}
    void setTitle(QString) override {}
    void bringToFront() override {}
    void hide() override {}
    bool isInFront() const override { return false; }
    void requestAttention() override {}
};

} // namespace

class TestStartupFailure : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void helperThatCannotRunShowsTheDialog();
};

void TestStartupFailure::helperThatCannotRunShowsTheDialog() {
    const QString helper = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    QVERIFY(QFileInfo::exists(helper));
    platform::NavigatorKey key;
    QTemporaryDir settingsDir;
    auto *screen = new ExampleBrowser(
        {[] { return std::make_unique<platform::QtBrowserViewHandle>(); },
         std::make_shared<IdleWindowService>(),
         std::make_shared<platform::Settings>(settingsDir.filePath(u"settings.ini"_s)), nullptr});
    platform::ApplicationFrame frame(new platform::Navigator(key, screen));
    frame.show();

    QWidget *card = nullptr;
    QTRY_VERIFY((card = frame.findChild<QWidget *>(u"dialogCard"_s)));
    QStringList lines;
    for (auto *label : card->findChildren<QLabel *>())
        lines << label->text();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], u"Error"_s);
    QCOMPARE(lines[1], u"Code: helper-process-not-executable"_s);
    QVERIFY2(lines[2].startsWith(u"Message: "_s) && lines[2].contains(helper), qPrintable(lines[2]));

    auto *placeholder = screen->findChild<QLabel *>();
    QVERIFY(placeholder->isVisible());
    QCOMPARE(placeholder->text(), u"Not Initialized"_s);

    QPushButton *continueButton = card->findChild<QPushButton *>();
    QCOMPARE(continueButton->text(), u"Continue"_s);
    QTest::mouseClick(continueButton, Qt::LeftButton);
    QTRY_VERIFY(!frame.findChild<QWidget *>(u"dialogCard"_s));
    QVERIFY(placeholder->isVisible());
}

QTEST_MAIN(TestStartupFailure)
#include "tst_startup_failure.moc"
