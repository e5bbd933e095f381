// The user's acts on a page's view as the watcher tells them, on plain widgets standing in for the
// engine's view and its render widget, which comes and goes.
#include "browser/qt/page_input_watcher.h"

#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the engine's render widget: the page's side, which notes what reaches it.
class RenderWidget : public QWidget {
public:
    using QWidget::QWidget;

    QStringList received;

protected:
    // Takes what it gets, as the engine does: nothing goes on to the view.
    bool event(QEvent *event) override {
        static const QHash<QEvent::Type, QString> names{{QEvent::MouseButtonPress, u"press"_s},
                                                        {QEvent::MouseButtonDblClick, u"double click"_s},
                                                        {QEvent::TouchBegin, u"touch"_s},
                                                        {QEvent::KeyPress, u"key"_s},
                                                        {QEvent::Wheel, u"wheel"_s}};
        const auto name = names.constFind(event->type());
        if (name == names.cend())
            return QWidget::event(event);
        received << *name;
        event->accept();
        return true;
    }
};

// A window with the page's view and a button beside it; the window has Escape as a shortcut.
struct Window {
    QWidget frame;
    QWidget *view = new QWidget;
    QPushButton *button = new QPushButton(u"beside"_s);
    QShortcut *escape = new QShortcut(Qt::Key_Escape, &frame);
    platform::PageInputWatcher *watcher = new platform::PageInputWatcher(view);
    QStringList told;

    Window() {
        auto *layout = new QVBoxLayout(&frame);
        layout->addWidget(view);
        layout->addWidget(button);
        new QVBoxLayout(view);
        frame.resize(400, 300);
        using platform::PageInputWatcher;
        QObject::connect(watcher, &PageInputWatcher::clicked, watcher, [this] { told << u"clicked"_s; });
        QObject::connect(watcher, &PageInputWatcher::keyPressed, watcher,
                         [this](int key) { told << u"key %1"_s.arg(key); });
        QObject::connect(watcher, &PageInputWatcher::wheelTurned, watcher, [this] { told << u"wheel"_s; });
        QObject::connect(watcher, &PageInputWatcher::escapePressed, watcher, [this] { told << u"escape"_s; });
        QObject::connect(watcher, &PageInputWatcher::ctrlWheelTurned, watcher,
                         [this](int angle) { told << u"ctrl wheel %1"_s.arg(angle); });
    }

    // A render widget added to the view, as the engine adds one for each renderer, with the focus.
    RenderWidget *addRenderWidget() {
        auto *render = new RenderWidget(view);
        view->layout()->addWidget(render);
        render->setAttribute(Qt::WA_AcceptTouchEvents);
        render->setFocusPolicy(Qt::StrongFocus);
        render->show();
        render->setFocus();
        return render;
    }
    bool show() {
        frame.show();
        QApplication::setActiveWindow(&frame);
        return QTest::qWaitForWindowActive(&frame);
    }
};

void turnWheel(QWidget *widget, Qt::KeyboardModifiers modifiers, int angle = -120) {
    const QPointF at(widget->rect().center());
    QWheelEvent wheel(at, widget->mapToGlobal(at), {}, QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Does to the widget what the name says.
void act(const QString &what, QWidget *widget) {
    const QPoint centre = widget->rect().center();
    if (what == u"click"_s) {
        QTest::mouseClick(widget, Qt::LeftButton);
    } else if (what == u"double click"_s) {
        QMouseEvent press(QEvent::MouseButtonDblClick, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(widget, &press);
    } else if (what == u"touch"_s) {
        static QPointingDevice *const touchscreen = QTest::createTouchDevice();
        QTest::touchEvent(widget, touchscreen).press(0, centre);
        QTest::touchEvent(widget, touchscreen).release(0, centre);
    } else if (what == u"key A"_s) {
        QTest::keyClick(widget, Qt::Key_A);
    } else if (what == u"Escape"_s) {
        QTest::keyClick(widget, Qt::Key_Escape);
    } else if (what == u"wheel"_s) {
        turnWheel(widget, {});
    } else if (what == u"Ctrl+wheel"_s) {
        turnWheel(widget, Qt::ControlModifier);
    }
}

} // namespace

class TestPageInputWatcher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void actsOnThePageAreTold_data();
    void actsOnThePageAreTold();
    void claimedActsGoNoFurther_data();
    void claimedActsGoNoFurther();
    void everyNewRenderWidgetIsWatched();
    void actsBesideThePageAreNotTold();
};

void TestPageInputWatcher::actsOnThePageAreTold_data() {
    QTest::addColumn<QString>("act");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("received");
    QTest::newRow("click") << u"click"_s << QStringList{u"clicked"_s} << QStringList{u"press"_s};
    // A press soon after the last at the same place.
    QTest::newRow("double click") << u"double click"_s << QStringList{u"clicked"_s}
                                  << QStringList{u"double click"_s};
    QTest::newRow("touch") << u"touch"_s << QStringList{u"clicked"_s} << QStringList{u"touch"_s};
    QTest::newRow("key") << u"key A"_s << QStringList{u"key %1"_s.arg(Qt::Key_A)} << QStringList{u"key"_s};
    QTest::newRow("wheel") << u"wheel"_s << QStringList{u"wheel"_s} << QStringList{u"wheel"_s};
    // Unclaimed, Ctrl and the wheel are the page's.
    QTest::newRow("Ctrl+wheel") << u"Ctrl+wheel"_s << QStringList{u"wheel"_s} << QStringList{u"wheel"_s};
}

void TestPageInputWatcher::actsOnThePageAreTold() {
    QFETCH(QString, act);
    QFETCH(QStringList, told);
    QFETCH(QStringList, received);
    Window window;
    RenderWidget *render = window.addRenderWidget();
    QVERIFY(window.show());
    ::act(act, render);
    QCOMPARE(window.told, told);
    QCOMPARE(render->received, received);
}

void TestPageInputWatcher::claimedActsGoNoFurther_data() {
    QTest::addColumn<QString>("act");
    QTest::addColumn<bool>("claimed");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("received");
    QTest::addColumn<bool>("shortcut");
    const QString escape = u"key %1"_s.arg(Qt::Key_Escape);
    // Unclaimed, Escape is the window's shortcut, as it would be from any other widget.
    QTest::newRow("Escape") << u"Escape"_s << false << QStringList() << QStringList() << true;
    QTest::newRow("Escape, claimed") << u"Escape"_s << true << QStringList{escape, u"escape"_s}
                                     << QStringList() << false;
    QTest::newRow("Ctrl+wheel, claimed")
        << u"Ctrl+wheel"_s << true << QStringList{u"wheel"_s, u"ctrl wheel -120"_s} << QStringList() << false;
    // Only Ctrl and the wheel are claimed.
    QTest::newRow("wheel, Ctrl+wheel claimed")
        << u"wheel"_s << true << QStringList{u"wheel"_s} << QStringList{u"wheel"_s} << false;
}

void TestPageInputWatcher::claimedActsGoNoFurther() {
    QFETCH(QString, act);
    QFETCH(bool, claimed);
    QFETCH(QStringList, told);
    QFETCH(QStringList, received);
    QFETCH(bool, shortcut);
    Window window;
    window.watcher->setClaimsEscape(claimed);
    window.watcher->setClaimsCtrlWheel(claimed);
    QSignalSpy shortcutUsed(window.escape, &QShortcut::activated);
    RenderWidget *render = window.addRenderWidget();
    QVERIFY(window.show());
    ::act(act, render);
    QCOMPARE(window.told, told);
    QCOMPARE(render->received, received);
    QCOMPARE(shortcutUsed.size(), shortcut ? 1 : 0);
}

void TestPageInputWatcher::everyNewRenderWidgetIsWatched() {
    Window window;
    QVERIFY(window.show());
    // Before the page has a renderer, the view itself takes the click.
    QTest::mouseClick(window.view, Qt::LeftButton);
    QCOMPARE(window.told, QStringList{u"clicked"_s});
    // The renderer is replaced twice; each new render widget, and what it holds, is watched.
    RenderWidget *render = nullptr;
    for (int renderer = 1; renderer <= 2; ++renderer) {
        window.told.clear();
        delete render;
        render = window.addRenderWidget();
        auto *inside = new RenderWidget(render);
        inside->resize(20, 20);
        inside->show();
        QTest::mouseClick(render, Qt::LeftButton, {}, QPoint(render->width() - 5, render->height() - 5));
        QTest::keyClick(render, Qt::Key_A);
        turnWheel(inside, Qt::ControlModifier);
        window.watcher->setClaimsCtrlWheel(true);
        turnWheel(inside, Qt::ControlModifier);
        window.watcher->setClaimsCtrlWheel(false);
        QCOMPARE(window.told, (QStringList{u"clicked"_s, u"key %1"_s.arg(Qt::Key_A), u"wheel"_s, u"wheel"_s,
                                           u"ctrl wheel -120"_s}));
        QCOMPARE(inside->received, QStringList{u"wheel"_s});
    }
}

void TestPageInputWatcher::actsBesideThePageAreNotTold() {
    Window window;
    window.addRenderWidget();
    window.watcher->setClaimsEscape(true);
    QSignalSpy shortcutUsed(window.escape, &QShortcut::activated);
    QVERIFY(window.show());
    window.button->setFocus();
    QTest::mouseClick(window.button, Qt::LeftButton);
    QTest::keyClick(window.button, Qt::Key_A);
    turnWheel(window.button, Qt::ControlModifier);
    QTest::keyClick(window.button, Qt::Key_Escape);
    QVERIFY(window.told.isEmpty());
    // Escape is claimed only from the page: elsewhere the window's shortcut has it.
    QCOMPARE(shortcutUsed.size(), 1);
}

QTEST_MAIN(TestPageInputWatcher)
#include "tst_page_input_watcher.moc"
