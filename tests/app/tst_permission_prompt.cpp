#include "screen_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using platform::PermissionDecision;
using platform::PermissionDetail;
using platform::PermissionKind;

namespace {

// A request put to the screen's callback, as the handle does; `decision` is set once answered.
struct Request {
    std::shared_ptr<std::optional<PermissionDecision>> decision =
        std::make_shared<std::optional<PermissionDecision>>();

    Request(FakeBrowserViewHandle &handle, PermissionKind kind,
            const QString &origin = u"https://localhost"_s,
            PermissionDetail detail = PermissionDetail::None) {
        platform::startDetached(
            answerInto(handle.permissionCallback(QUrl(origin), kind, false, detail), decision));
    }

    static QCoro::Task<> answerInto(QCoro::Task<PermissionDecision> task,
                                    std::shared_ptr<std::optional<PermissionDecision>> decision) {
        *decision = co_await std::move(task);
    }
};

// A screen whose view is shown, so the callback is installed, in the active window so its keys work.
struct RunningScreen : Screen {
    RunningScreen() {
        QTRY_VERIFY(handle && handle->permissionCallback);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    QPushButton *button(const QString &action) const {
        for (auto *button : dialog()->findChildren<QPushButton *>()) {
            if (button->text() == action)
                return button;
        }
        return nullptr;
    }
    void pressWhenArmed(const QString &action) {
        QTRY_VERIFY(button(action)->isEnabled());
        press(action);
    }
};

} // namespace

class TestPermissionPrompt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheKindsTextForm_data();
    void showsTheKindsTextForm();
    void namesTheSite_data();
    void namesTheSite();
    void saysWhatAnUnknownKindIs_data();
    void saysWhatAnUnknownKindIs();
    void answers_data();
    void answers();
    void stackedPromptsAnswerTheirOwnRequests();
    void buttonsTakeNoPressAtFirst();
    void enterPressesDenyNotAllow();
    void promptsCloseWhenThePageIsGone();
};

void TestPermissionPrompt::showsTheKindsTextForm_data() {
    QTest::addColumn<PermissionKind>("kind");
    QTest::addColumn<QString>("textForm");
    QTest::newRow("unknown") << PermissionKind::Unknown << u"PermissionKind.unknown"_s;
    QTest::newRow("microphone") << PermissionKind::Microphone << u"PermissionKind.microphone"_s;
    QTest::newRow("camera") << PermissionKind::Camera << u"PermissionKind.camera"_s;
    QTest::newRow("geolocation") << PermissionKind::GeoLocation << u"PermissionKind.geoLocation"_s;
    QTest::newRow("notifications") << PermissionKind::Notifications << u"PermissionKind.notifications"_s;
    QTest::newRow("other sensors") << PermissionKind::OtherSensors << u"PermissionKind.otherSensors"_s;
    QTest::newRow("clipboard read") << PermissionKind::ClipboardRead << u"PermissionKind.clipboardRead"_s;
}

void TestPermissionPrompt::showsTheKindsTextForm() {
    QFETCH(PermissionKind, kind);
    QFETCH(QString, textForm);
    RunningScreen s;
    Request request(*s.handle, kind);
    QTRY_VERIFY(s.dialog());
    QCOMPARE(s.dialogTexts(), (QStringList{u"WebView permission requested"_s,
                                           u"WebView has requested permission '"_s + textForm + u"'"_s,
                                           u"Site: localhost"_s, u"[Deny]"_s, u"[Allow]"_s}));
}

void TestPermissionPrompt::namesTheSite_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("site");
    QTest::newRow("the service") << u"https://localhost:8443/"_s << u"localhost:8443"_s;
    QTest::newRow("another site") << u"https://signin.example"_s << u"signin.example"_s;
    QTest::newRow("a name Qt shows in Unicode") << u"https://xn--bcher-kva.de"_s << u"bücher.de"_s;
    QTest::newRow("a name Qt keeps in ASCII")
        << u"https://xn--bcher-kva.localhost"_s << u"xn--bcher-kva.localhost"_s;
}

void TestPermissionPrompt::namesTheSite() {
    QFETCH(QString, origin);
    QFETCH(QString, site);
    RunningScreen s;
    Request request(*s.handle, PermissionKind::Camera, origin);
    QTRY_VERIFY(s.dialog());
    QCOMPARE(s.dialogTexts(), (QStringList{u"WebView permission requested"_s,
                                           u"WebView has requested permission 'PermissionKind.camera'"_s,
                                           u"Site: "_s + site, u"[Deny]"_s, u"[Allow]"_s}));
}

void TestPermissionPrompt::saysWhatAnUnknownKindIs_data() {
    QTest::addColumn<PermissionDetail>("detail");
    QTest::addColumn<QString>("words");
    QTest::newRow("screen share") << PermissionDetail::ScreenShare
                                  << u"It asks to share your screen or a window; you choose which next."_s;
    QTest::newRow("screen share with sound")
        << PermissionDetail::ScreenAndSoundShare
        << u"It asks to share your screen or a window, with its sound; you choose which next."_s;
    QTest::newRow("whole screen") << PermissionDetail::WholeScreenShare
                                  << u"It asks to share your whole screen."_s;
    QTest::newRow("whole screen with sound")
        << PermissionDetail::WholeScreenAndSoundShare
        << u"It asks to share your whole screen and your computer's sound."_s;
    QTest::newRow("pointer lock") << PermissionDetail::PointerLock
                                  << u"It asks to hide your mouse pointer and take all its movements."_s;
    QTest::newRow("local fonts") << PermissionDetail::LocalFonts
                                 << u"It asks to see the fonts installed on this computer."_s;
}

void TestPermissionPrompt::saysWhatAnUnknownKindIs() {
    QFETCH(PermissionDetail, detail);
    QFETCH(QString, words);
    RunningScreen s;
    Request request(*s.handle, PermissionKind::Unknown, u"https://meet.example"_s, detail);
    QTRY_VERIFY(s.dialog());
    QCOMPARE(s.dialogTexts(), (QStringList{u"WebView permission requested"_s,
                                           u"WebView has requested permission 'PermissionKind.unknown'"_s,
                                           u"Site: meet.example"_s, words, u"[Deny]"_s, u"[Allow]"_s}));
}

void TestPermissionPrompt::answers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<PermissionDecision>("decision");
    QTest::newRow("Allow") << u"Allow"_s << PermissionDecision::Allow;
    QTest::newRow("Deny") << u"Deny"_s << PermissionDecision::Deny;
    QTest::newRow("barrier") << u"barrier"_s << PermissionDecision::None;
    QTest::newRow("Escape") << u"Escape"_s << PermissionDecision::None;
}

void TestPermissionPrompt::answers() {
    QFETCH(QString, how);
    QFETCH(PermissionDecision, decision);
    RunningScreen s;
    Request request(*s.handle, PermissionKind::Camera);
    QTRY_VERIFY(s.dialog());
    if (how == u"barrier"_s)
        QTest::mouseClick(s.dialog()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    else if (how == u"Escape"_s)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        s.pressWhenArmed(how);
    QTRY_VERIFY(request.decision->has_value());
    QCOMPARE(**request.decision, decision);
    QVERIFY(!s.dialog());
}

void TestPermissionPrompt::stackedPromptsAnswerTheirOwnRequests() {
    RunningScreen s;
    Request first(*s.handle, PermissionKind::Microphone);
    Request second(*s.handle, PermissionKind::Notifications, u"https://other.example"_s);
    QTRY_COMPARE(s.window->navigator()->routes().size(), 2);
    QVERIFY(s.dialogTexts().contains(u"WebView has requested permission 'PermissionKind.notifications'"_s));

    s.pressWhenArmed(u"Allow"_s);
    QTRY_VERIFY(second.decision->has_value());
    QCOMPARE(**second.decision, PermissionDecision::Allow);
    QVERIFY(!first.decision->has_value());

    QTRY_VERIFY(s.dialog());
    QVERIFY(s.dialogTexts().contains(u"WebView has requested permission 'PermissionKind.microphone'"_s));
    s.pressWhenArmed(u"Deny"_s);
    QTRY_VERIFY(first.decision->has_value());
    QCOMPARE(**first.decision, PermissionDecision::Deny);
}

void TestPermissionPrompt::buttonsTakeNoPressAtFirst() {
    RunningScreen s;
    Request request(*s.handle, PermissionKind::GeoLocation);
    // The prompt is up at once, and nothing here runs the event loop until its buttons are to arm.
    QVERIFY(s.dialog());
    QVERIFY(!s.button(u"Allow"_s)->isEnabled());
    QVERIFY(!s.button(u"Deny"_s)->isEnabled());
    QCOMPARE(QApplication::focusWidget(), s.dialog());
    // A double click meant for the page lands on the fresh prompt.
    s.press(u"Allow"_s);
    s.press(u"Allow"_s);
    QVERIFY(!request.decision->has_value());
    QVERIFY(s.dialog());
    s.pressWhenArmed(u"Allow"_s);
    QTRY_VERIFY(request.decision->has_value());
    QCOMPARE(**request.decision, PermissionDecision::Allow);
}

void TestPermissionPrompt::enterPressesDenyNotAllow() {
    RunningScreen s;
    Request request(*s.handle, PermissionKind::Camera);
    QTRY_VERIFY(s.dialog());
    // Once armed, the focus moves from the card to "Deny".
    QTRY_COMPARE(QApplication::focusWidget(), s.button(u"Deny"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(request.decision->has_value());
    QCOMPARE(**request.decision, PermissionDecision::Deny);
}

void TestPermissionPrompt::promptsCloseWhenThePageIsGone() {
    RunningScreen s;
    Request first(*s.handle, PermissionKind::Camera);
    Request second(*s.handle, PermissionKind::Notifications);
    QTRY_COMPARE(s.window->navigator()->routes().size(), 2);
    // The renderer ended: the lower prompt and the top one both close without an answer.
    Q_EMIT s.handle->pageGone();
    QCOMPARE(s.window->navigator()->routes().size(), 0);
    QTRY_VERIFY(first.decision->has_value() && second.decision->has_value());
    QCOMPARE(**first.decision, PermissionDecision::None);
    QCOMPARE(**second.decision, PermissionDecision::None);
}

QTEST_MAIN(TestPermissionPrompt)
#include "tst_permission_prompt.moc"
