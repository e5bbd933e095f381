#include "toolkit/application_frame.h"
#include "toolkit/dialog.h"
#include "toolkit/indeterminate_progress_bar.h"
#include "toolkit/navigator.h"

#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using platform::IndeterminateProgressBar;
using platform::Navigator;

namespace {

platform::DialogBuilder plainDialog(QWidget **context = nullptr) {
    return [context](QWidget *dialogContext) {
        if (context)
            *context = dialogContext;
        return platform::AlertDialog{u"Dialog"_s, {u"Over the bar"_s}, {}};
    };
}

} // namespace

class TestIndeterminateProgressBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepsAsideWhileARouteCoversIt();
    void sweepsOnTheTopRouteItIsOn();
};

// The sweep is a native window, which would stay above a dialog's barrier.
void TestIndeterminateProgressBar::stepsAsideWhileARouteCoversIt() {
    platform::NavigatorKey key;
    auto *home = new QWidget;
    auto *bar = new IndeterminateProgressBar;
    auto *layout = new QVBoxLayout(home);
    layout->addWidget(bar);
    layout->addStretch();
    platform::ApplicationFrame frame(new Navigator(key, home));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(bar->isSweeping());

    auto first = platform::showDialog(home, plainDialog());
    QVERIFY(!bar->isSweeping());
    auto second = platform::showDialog(home, plainDialog());
    key.currentState()->pop();
    QVERIFY(!bar->isSweeping());
    key.currentState()->pop();
    QVERIFY(bar->isSweeping());

    bar->hide();
    QVERIFY(!bar->isSweeping());
    auto third = platform::showDialog(home, plainDialog());
    bar->show();
    QVERIFY(!bar->isSweeping());
    key.currentState()->pop();
    QVERIFY(bar->isSweeping());
}

void TestIndeterminateProgressBar::sweepsOnTheTopRouteItIsOn() {
    platform::NavigatorKey key;
    platform::ApplicationFrame frame(new Navigator(key, new QWidget));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QWidget *dialogContext = nullptr;
    auto dialog = platform::showDialog(key.currentContext(), plainDialog(&dialogContext));
    QVERIFY(dialogContext);
    auto *bar = new IndeterminateProgressBar(dialogContext);
    bar->show();
    QVERIFY(bar->isSweeping());
    auto over = platform::showDialog(key.currentContext(), plainDialog());
    QVERIFY(!bar->isSweeping());
    key.currentState()->pop();
    QVERIFY(bar->isSweeping());
}

QTEST_MAIN(TestIndeterminateProgressBar)
#include "tst_indeterminate_progress_bar.moc"
