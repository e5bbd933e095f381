#include "recovery_cards.h"
#include "screen_fixture.h"
#include "toolkit/dialog_card.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::LoadResult;
using Outcome = platform::LoadResult::Outcome;
using Cover = platform::PageCardLayer::Cover;

namespace {

const QUrl serviceUrl(u"https://localhost:8456/user/login"_s);

// A running screen on fakes, in the active window so its keys work.
struct CardScreen : Screen {
    CardScreen() {
        QTRY_VERIFY(!showsPlaceholder());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        page()->setFocusPolicy(Qt::StrongFocus);
        page()->setFocus();
    }

    QWidget *page() const { return handle->view(); }
    RecoveryCards *cards() const { return screen->findChild<RecoveryCards *>(); }
    platform::DialogCard *card() const { return cards() && cards()->isVisible() ? cards()->card() : nullptr; }
    QPushButton *button(const QString &label) const {
        for (auto *button : card()->findChildren<QPushButton *>()) {
            if (button->text() == label)
                return button;
        }
        return nullptr;
    }
    void bringTrouble(const QString &trouble) {
        if (trouble == u"crashed"_s) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"renderer ended"_s));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"renderer ended"_s));
            for (int i = 0; i < 2; ++i)
                Q_EMIT handle->rendererEnded(
                    {u"KilledTerminationStatus"_s, 9,
                     u"The system stopped the page, perhaps because memory ran low."_s});
        } else if (trouble == u"not responding"_s) {
            Q_EMIT handle->responsivenessChanged(false);
        } else if (trouble == u"unreachable"_s) {
            Q_EMIT handle->loadFinished(
                {Outcome::Unreachable, serviceUrl, -102, u"The service refused the connection."_s});
        } else {
            Q_EMIT handle->loadFinished(
                {Outcome::UntrustedCertificate, serviceUrl, -202,
                 u"Its certificate is not signed by an authority this computer trusts."_s});
        }
    }
};

} // namespace

class TestRecoveryCards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cardCoversThePageWithFocusOnItsMainAction_data();
    void cardCoversThePageWithFocusOnItsMainAction();
    void actionsReachTheHandle_data();
    void actionsReachTheHandle();
    void waitHidesTheCardAndGivesTheFocusBack();
    void countdownChangesInPlace();
    void reloadKeys_data();
    void reloadKeys();
};

void TestRecoveryCards::cardCoversThePageWithFocusOnItsMainAction_data() {
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<Cover>("cover");
    QTest::addColumn<QString>("mainAction");
    QTest::newRow("crashed") << u"crashed"_s
                             << QStringList{u"The page stopped working"_s,
                                            u"The system stopped the page, perhaps because memory ran low."_s,
                                            u"It stopped again soon after it was reloaded."_s, u"[Reload]"_s}
                             << Cover::Opaque << u"Reload"_s;
    QTest::newRow("not responding") << u"not responding"_s
                                    << QStringList{u"The page is not responding"_s,
                                                   u"You can wait for it to answer, or reload it. Changes on "
                                                   u"the page that were not saved "
                                                   u"may be lost."_s,
                                                   u"[Wait]"_s, u"[Reload]"_s}
                                    << Cover::Dimmed << u"Wait"_s;
    QTest::newRow("unreachable") << u"unreachable"_s
                                 << QStringList{u"Can't reach localhost:8456"_s,
                                                u"The service refused the connection."_s,
                                                u"Trying again in 2 s"_s, u"[Try now]"_s}
                                 << Cover::Opaque << u"Try now"_s;
    QTest::newRow("untrusted certificate")
        << u"untrusted"_s
        << QStringList{u"The service's certificate is not trusted"_s,
                       u"Its certificate is not signed by an authority this computer trusts."_s,
                       u"The window does not connect to localhost:8456 while its certificate cannot be "
                       u"verified. Check this computer's date and time, or ask the service's administrator."_s,
                       u"[Reload]"_s}
        << Cover::Opaque << u"Reload"_s;
}

void TestRecoveryCards::cardCoversThePageWithFocusOnItsMainAction() {
    QFETCH(QString, trouble);
    QFETCH(QStringList, texts);
    QFETCH(Cover, cover);
    QFETCH(QString, mainAction);
    CardScreen s;
    QVERIFY(!s.card());
    s.bringTrouble(trouble);
    QVERIFY(s.card());
    QCOMPARE(cardTexts(s.card()), texts);
    QCOMPARE(s.card()->accessibleName(), texts.first());
    QCOMPARE(s.cards()->cover(), cover);
    QCOMPARE(s.cards()->geometry(), QRect(QPoint(0, 0), s.screen->size()));
    QTRY_COMPARE(QApplication::focusWidget(), s.button(mainAction));
    // A click on the cover does not reach the page.
    QTest::mouseClick(s.cards(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!s.page()->hasFocus());
    // The page comes back: the card goes and the focus returns to the page.
    Q_EMIT s.handle->loadFinished({Outcome::Loaded, serviceUrl, 0, {}});
    QVERIFY(!s.card());
    QTRY_VERIFY(s.page()->hasFocus());
}

void TestRecoveryCards::actionsReachTheHandle_data() {
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("action");
    QTest::newRow("crashed: Reload") << u"crashed"_s << u"Reload"_s;
    QTest::newRow("not responding: Reload") << u"not responding"_s << u"Reload"_s;
    QTest::newRow("unreachable: Try now") << u"unreachable"_s << u"Try now"_s;
    QTest::newRow("untrusted: Reload") << u"untrusted"_s << u"Reload"_s;
}

void TestRecoveryCards::actionsReachTheHandle() {
    QFETCH(QString, trouble);
    QFETCH(QString, action);
    CardScreen s;
    s.bringTrouble(trouble);
    s.log.clear();
    QTest::mouseClick(s.button(action), Qt::LeftButton);
    QCOMPARE(s.log, QStringList{u"reload"_s});
}

void TestRecoveryCards::waitHidesTheCardAndGivesTheFocusBack() {
    CardScreen s;
    s.bringTrouble(u"not responding"_s);
    QTRY_VERIFY(s.button(u"Wait"_s)->hasFocus());
    QTest::keyClick(s.button(u"Wait"_s), Qt::Key_Space);
    QVERIFY(!s.card());
    QVERIFY(s.page()->hasFocus());
    QVERIFY(s.log.filter(u"reload"_s).isEmpty());
}

void TestRecoveryCards::countdownChangesInPlace() {
    CardScreen s;
    s.bringTrouble(u"unreachable"_s);
    const QPointer<platform::DialogCard> card = s.card();
    QTRY_VERIFY(s.button(u"Try now"_s)->hasFocus());
    QTRY_COMPARE_WITH_TIMEOUT(cardTexts(s.card()).at(2), u"Trying again in 1 s"_s, 3000);
    QCOMPARE(s.card(), card.data());
    QVERIFY(s.button(u"Try now"_s)->hasFocus());
    QTRY_COMPARE_WITH_TIMEOUT(s.log.count(u"reload"_s), 1, 3000);
    QCOMPARE(cardTexts(s.card()).at(2), u"Trying again now…"_s);
}

void TestRecoveryCards::reloadKeys_data() {
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("fromCard");
    for (const bool fromCard : {false, true}) {
        const char *where = fromCard ? " on a card" : " on the page";
        QTest::addRow("F5%s", where) << QKeyCombination(Qt::Key_F5) << u"reload"_s << fromCard;
        QTest::addRow("Ctrl+R%s", where)
            << QKeyCombination(Qt::ControlModifier, Qt::Key_R) << u"reload"_s << fromCard;
        QTest::addRow("Shift+F5%s", where)
            << QKeyCombination(Qt::ShiftModifier, Qt::Key_F5) << u"reload bypassing cache"_s << fromCard;
        QTest::addRow("Ctrl+Shift+R%s", where)
            << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_R)
            << u"reload bypassing cache"_s << fromCard;
    }
}

void TestRecoveryCards::reloadKeys() {
    QFETCH(QKeyCombination, key);
    QFETCH(QString, call);
    QFETCH(bool, fromCard);
    CardScreen s;
    if (fromCard)
        s.bringTrouble(u"untrusted"_s);
    s.log.clear();
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
    QCOMPARE(s.log, QStringList{call});
}

QTEST_MAIN(TestRecoveryCards)
#include "tst_recovery_cards.moc"
