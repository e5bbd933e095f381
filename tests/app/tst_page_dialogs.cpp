// The page's own dialogs, sign-in requests, certificate choices and the choice of what a screen share
// shows as the screen shows them, and the window asking the page before it closes; on fakes.
#include "screen_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;
using platform::ScriptDialogAnswer;
using platform::ScriptDialogKind;
using platform::ScriptDialogRequest;

// Makes the enum known to Qt's metatype system, which carries it through addColumn and QFETCH in
// the data tables. The macro specialises a Qt template, so it stands at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(platform::ScriptDialogKind)

namespace {

// A routine's result, filled in once it completes.
template <typename T> struct Outcome {
    // Shared between this object and the detached routine, so a routine that completes after the
    // test function has returned still writes to live memory. The outer optional says only whether
    // the routine completed; T may itself be an optional, as with sign-in, where an empty inner
    // value means that no credentials were given.
    std::shared_ptr<std::optional<T>> value = std::make_shared<std::optional<T>>();

    // Starts the task at once and returns without waiting for it. The lambda captures nothing and
    // takes the task and the pointer as parameters, because a coroutine keeps its parameters in
    // its own frame, while captures would die with the temporary lambda at the end of this
    // statement.
    explicit Outcome(QCoro::Task<T> task) {
        platform::startDetached(
            [](QCoro::Task<T> task, std::shared_ptr<std::optional<T>> into) -> QCoro::Task<> {
                *into = co_await std::move(task);
            }(std::move(task), value));
    }
    bool done() const { return value->has_value(); }
    // Valid only once done() is true, since it dereferences the optional unchecked; the tests wait
    // with QTRY_VERIFY(done()) first.
    const T &operator*() const { return **value; }
};

// A started screen whose page dialog callbacks are installed.
struct PageScreen : Screen {
    // Spins the event loop until the callbacks are set, so that tests can call them straight after
    // construction. The permission callback sits on the handle itself, apart from the page dialog
    // callbacks, and is waited for separately.
    PageScreen() {
        QTRY_VERIFY(handle && handle->pageDialogCallbacks.scriptDialog && handle->permissionCallback);
    }

    const platform::PageDialogCallbacks &callbacks() const { return handle->pageDialogCallbacks; }

    // Presses the action once it is armed: the dialog's buttons take no press at first.
    void answer(const QString &action) const {
        // Stays null when no button carries exactly this text, which the check below turns into a
        // failure before the pointer is used.
        QPushButton *button = nullptr;
        for (auto *candidate : dialog()->findChildren<QPushButton *>()) {
            if (candidate->text() == action)
                button = candidate;
        }
        QVERIFY(button);
        // A click sent to a disabled button has no effect, so without this wait the test would go
        // on to wait for an answer that does not come.
        QTRY_VERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The key to the focused widget once the dialog's actions are armed.
    void answerWithKey(Qt::Key key) const {
        // True at once for a dialog without buttons, as all_of holds for an empty list. The key
        // then goes to whatever has the focus at that moment, not to a particular button.
        QTRY_VERIFY(std::ranges::all_of(dialog()->findChildren<QPushButton *>(),
                                        [](const QPushButton *button) { return button->isEnabled(); }));
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    QList<QLineEdit *> fields() const { return dialog()->findChildren<QLineEdit *>(); }
    QList<QRadioButton *> choices() const { return dialog()->findChildren<QRadioButton *>(); }
};

// The default text is filled in for each kind, though only the prompt shows it. Tests for the
// other kinds can therefore also tell that it does not leak into their answers.
ScriptDialogRequest request(ScriptDialogKind kind, const QString &message = u"Saved <b>&</b> done"_s,
                            bool offerSilence = false) {
    return {.kind = kind,
            .origin = QUrl(u"https://localhost:8443/"_s),
            .message = message,
            .defaultText = u"draft"_s,
            .offerSilence = offerSilence};
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot of the same name
// ending in _data, if there is one. Each test builds its own PageScreen, so no dialog or log entry
// carries over from one row to the next.
class TestPageDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scriptDialogsShowThePagesText_data();
    void scriptDialogsShowThePagesText();
    void scriptDialogAnswers_data();
    void scriptDialogAnswers();
    void silenceIsOfferedWhenAsked();
    void dialogsCloseWhenThePageGoes();
    void leavePageDialog_data();
    void leavePageDialog();
    void signIn_data();
    void signIn();
    void signInExplains_data();
    void signInExplains();
    void clientCertificate_data();
    void clientCertificate();
    void displayShareChoice_data();
    void displayShareChoice();
    void hostsShowAsQtDisplaysThem_data();
    void hostsShowAsQtDisplaysThem();
    void closingTheWindowAsksThePage_data();
    void closingTheWindowAsksThePage();
};

void TestPageDialogs::scriptDialogsShowThePagesText_data() {
    QTest::addColumn<ScriptDialogKind>("kind");
    QTest::addColumn<QStringList>("texts");
    // The page's text as it is, never as markup.
    const QString text = u"Saved <b>&</b> done"_s;
    const QString title = u"localhost:8443"_s;
    QTest::newRow("alert") << ScriptDialogKind::Alert << QStringList{title, text, u"[OK]"_s};
    QTest::newRow("confirm") << ScriptDialogKind::Confirm
                             << QStringList{title, text, u"[Cancel]"_s, u"[OK]"_s};
    QTest::newRow("prompt") << ScriptDialogKind::Prompt << QStringList{title, text, u"[Cancel]"_s, u"[OK]"_s};
}

void TestPageDialogs::scriptDialogsShowThePagesText() {
    QFETCH(ScriptDialogKind, kind);
    QFETCH(QStringList, texts);
    PageScreen s;
    // Nothing answers the dialog in this test, so the request is still pending at the end. The
    // answer goes out of scope before the screen does, and the shared result keeps the routine's
    // target alive meanwhile.
    Outcome answer(s.callbacks().scriptDialog(request(kind)));
    QTRY_VERIFY(s.dialog());
    // The title comes first, then the labels, then the buttons in square brackets. The prompt's
    // field is not part of this list, so it is checked on its own below.
    QCOMPARE(s.dialogTexts(), texts);
    QCOMPARE(s.fields().size(), kind == ScriptDialogKind::Prompt ? 1 : 0);
    // The main action, or the prompt's field, has the focus.
    if (kind == ScriptDialogKind::Prompt) {
        QTRY_COMPARE(QApplication::focusWidget(), s.fields().constFirst());
        QCOMPARE(s.fields().constFirst()->text(), u"draft"_s);
    } else {
        // The cast gives null when the focus is elsewhere or nowhere, so waiting for it here also
        // protects the dereference in the next line.
        QTRY_VERIFY(qobject_cast<QPushButton *>(QApplication::focusWidget()));
        QCOMPARE(qobject_cast<QPushButton *>(QApplication::focusWidget())->text(), u"OK"_s);
    }
}

void TestPageDialogs::scriptDialogAnswers_data() {
    QTest::addColumn<ScriptDialogKind>("kind");
    // Either the text of a button to press, or one of the words Escape, Enter and barrier, which
    // the test turns into a key press or a click outside the dialog.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("accepted");
    // Only an accepted prompt returns text: "draft" from the request plus the typed ", edited"
    // gives "draft, edited". A cancelled prompt drops what was typed, and an accepted alert or
    // confirm returns none although its request carries "draft".
    QTest::addColumn<QString>("text");
    QTest::newRow("alert OK") << ScriptDialogKind::Alert << u"OK"_s << true << QString();
    QTest::newRow("confirm OK") << ScriptDialogKind::Confirm << u"OK"_s << true << QString();
    QTest::newRow("confirm Cancel") << ScriptDialogKind::Confirm << u"Cancel"_s << false << QString();
    QTest::newRow("confirm Escape") << ScriptDialogKind::Confirm << u"Escape"_s << false << QString();
    QTest::newRow("confirm barrier") << ScriptDialogKind::Confirm << u"barrier"_s << false << QString();
    QTest::newRow("prompt OK") << ScriptDialogKind::Prompt << u"OK"_s << true << u"draft, edited"_s;
    QTest::newRow("prompt Enter") << ScriptDialogKind::Prompt << u"Enter"_s << true << u"draft, edited"_s;
    QTest::newRow("prompt Cancel") << ScriptDialogKind::Prompt << u"Cancel"_s << false << QString();
}

void TestPageDialogs::scriptDialogAnswers() {
    QFETCH(ScriptDialogKind, kind);
    QFETCH(QString, how);
    QFETCH(bool, accepted);
    QFETCH(QString, text);
    PageScreen s;
    Outcome answer(s.callbacks().scriptDialog(request(kind)));
    // Key presses below go to the focused widget, so the focus has to be inside the dialog before
    // any are sent.
    QTRY_VERIFY(s.dialog() && s.dialog()->isAncestorOf(QApplication::focusWidget()));
    if (kind == ScriptDialogKind::Prompt)
        QTest::keyClicks(s.fields().constFirst(), u", edited"_s);
    if (how == u"barrier"_s) {
        // The dialog's parent fills the area around it, and the point (5, 5) near its top left
        // corner lies outside the dialog itself.
        QTest::mouseClick(s.dialog()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    } else if (how == u"Escape"_s) {
        // Sent without waiting for the buttons to be armed, unlike Enter below: dismissing has to
        // work from the start.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (how == u"Enter"_s) {
        s.answerWithKey(Qt::Key_Return);
    } else {
        s.answer(how);
    }
    QTRY_VERIFY(answer.done());
    QCOMPARE((*answer).accepted, accepted);
    QCOMPARE((*answer).text, text);
    QVERIFY(!(*answer).silence);
    // Checked without waiting: by the time the answer arrives, the dialog is already gone.
    QVERIFY(!s.dialog());
}

void TestPageDialogs::silenceIsOfferedWhenAsked() {
    PageScreen s;
    // The last argument asks for the extra button, which the other confirm dialogs in these tests
    // do not show.
    Outcome answer(s.callbacks().scriptDialog(request(ScriptDialogKind::Confirm, u"Again?"_s, true)));
    QTRY_VERIFY(s.dialog());
    QCOMPARE(s.dialogTexts(),
             (QStringList{u"localhost:8443"_s, u"Again?"_s, u"[Don't show more dialogs from this page]"_s,
                          u"[Cancel]"_s, u"[OK]"_s}));
    // This button is an answer of its own: it closes the dialog, sets silence and counts as not
    // accepted, as the checks below require.
    s.answer(u"Don't show more dialogs from this page"_s);
    QTRY_VERIFY(answer.done());
    QVERIFY((*answer).silence);
    QVERIFY(!(*answer).accepted);
}

// Three requests of different kinds are left open at once. When the page goes, each has to
// complete with its refusing or empty result, since a routine left waiting would hold on for an
// answer nobody can give.
void TestPageDialogs::dialogsCloseWhenThePageGoes() {
    PageScreen s;
    Outcome alert(s.callbacks().scriptDialog(request(ScriptDialogKind::Alert)));
    Outcome signIn(
        s.callbacks().authentication({.url = QUrl(u"https://localhost:8443/x"_s), .realm = u"R"_s}));
    Outcome permission(s.handle->permissionCallback(QUrl(u"https://localhost:8443/"_s),
                                                    platform::PermissionKind::Camera, false,
                                                    platform::PermissionDetail::None));
    // All three have to be on the navigator before the page goes, or the signal would not be
    // tested against each of them.
    QTRY_COMPARE(s.window->navigator()->routes().size(), 3);
    Q_EMIT s.handle->pageGone();
    QTRY_VERIFY(alert.done() && signIn.done() && permission.done());
    QVERIFY(!(*alert).accepted);
    // The first dereference reaches the completed result; has_value() then asks whether
    // credentials are in it.
    QVERIFY(!(*signIn).has_value());
    QCOMPARE(*permission, platform::PermissionDecision::None);
    QVERIFY(s.window->navigator()->routes().isEmpty());
}

void TestPageDialogs::leavePageDialog_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("leave");
    QTest::newRow("Leave") << u"Leave"_s << true;
    QTest::newRow("Stay") << u"Stay"_s << false;
    QTest::newRow("Escape") << u"Escape"_s << false;
    // Enter keeps the page.
    QTest::newRow("Enter") << u"Enter"_s << false;
}

void TestPageDialogs::leavePageDialog() {
    QFETCH(QString, how);
    QFETCH(bool, leave);
    PageScreen s;
    // An empty message and a request for silence are passed on purpose: the expected texts are the
    // dialog's own wording and hold no silence button.
    Outcome answer(s.callbacks().scriptDialog(request(ScriptDialogKind::LeavePage, QString(), true)));
    QTRY_VERIFY(s.dialog() && s.dialog()->isAncestorOf(QApplication::focusWidget()));
    // Never offers silence: leaving is already the way out.
    QCOMPARE(s.dialogTexts(), (QStringList{u"Leave this page?"_s, u"Changes you made may not be saved."_s,
                                           u"[Stay]"_s, u"[Leave]"_s}));
    if (how == u"Escape"_s)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (how == u"Enter"_s)
        s.answerWithKey(Qt::Key_Return);
    else
        s.answer(how);
    QTRY_VERIFY(answer.done());
    // Here accepted means that the page may be left, so every way out other than the Leave button
    // gives false.
    QCOMPARE((*answer).accepted, leave);
}

void TestPageDialogs::signIn_data() {
    QTest::addColumn<QString>("how");
    // Whether the result holds credentials. Cancelling gives an empty optional, not empty strings,
    // even though both fields were filled in.
    QTest::addColumn<bool>("given");
    QTest::newRow("Sign in") << u"Sign in"_s << true;
    QTest::newRow("Enter") << u"Enter"_s << true;
    QTest::newRow("Cancel") << u"Cancel"_s << false;
    QTest::newRow("Escape") << u"Escape"_s << false;
}

void TestPageDialogs::signIn() {
    QFETCH(QString, how);
    QFETCH(bool, given);
    PageScreen s;
    Outcome credentials(s.callbacks().authentication(
        {.url = QUrl(u"https://localhost:8443/test/basic-auth"_s), .realm = u"Test realm"_s}));
    QTRY_VERIFY(s.dialog());
    // The order matters below: index 0 is the user name and index 1 the password, which the
    // accessible names confirm before anything is typed.
    const QList<QLineEdit *> fields = s.fields();
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields[0]->accessibleName(), u"User name"_s);
    QCOMPARE(fields[1]->accessibleName(), u"Password"_s);
    QCOMPARE(fields[1]->echoMode(), QLineEdit::Password);
    QTRY_COMPARE(QApplication::focusWidget(), fields[0]);
    QTest::keyClicks(fields[0], u"user"_s);
    // Moves on by keyboard, so the test also covers that the password directly follows the user
    // name in the tab order.
    QTest::keyClick(fields[0], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), fields[1]);
    QTest::keyClicks(fields[1], u"secret"_s);
    // The keys go straight to the password field without a wait for the buttons to be armed; only
    // the button presses in answer() wait for that.
    if (how == u"Escape"_s)
        QTest::keyClick(fields[1], Qt::Key_Escape);
    else if (how == u"Enter"_s)
        QTest::keyClick(fields[1], Qt::Key_Return);
    else
        s.answer(how);
    QTRY_VERIFY(credentials.done());
    QCOMPARE((*credentials).has_value(), given);
    if (given) {
        QCOMPARE((*credentials)->user, u"user"_s);
        QCOMPARE((*credentials)->password, u"secret"_s);
    }
}

void TestPageDialogs::signInExplains_data() {
    QTest::addColumn<platform::AuthenticationRequest>("request");
    // Only the lines that differ between rows; the test adds the title in front and the field
    // labels and buttons behind.
    QTest::addColumn<QStringList>("content");
    QTest::newRow("site") << platform::AuthenticationRequest{.url = QUrl(u"https://localhost:8443/a"_s),
                                                             .realm = u"Test realm"_s}
                          << QStringList{u"localhost:8443 asks for a user name and password."_s,
                                         u"It says: \u201CTest realm\u201D"_s};
    QTest::newRow("again, over plain HTTP")
        << platform::AuthenticationRequest{.url = QUrl(u"http://intranet/a"_s),
                                           .realm = u"Staff"_s,
                                           .retry = true}
        << QStringList{
               u"intranet asks for a user name and password."_s, u"It says: \u201CStaff\u201D"_s,
               u"The connection to this site is not private: others on the network can read the password."_s,
               u"The user name or password was not accepted. Try again."_s};
    // Names the proxy's host and port in place of the site's. With no realm given there is no "It
    // says" line, and the plain HTTP address brings no privacy warning here, unlike the row above.
    QTest::newRow("proxy") << platform::AuthenticationRequest{.url = QUrl(u"http://example.com/"_s),
                                                              .proxy = true,
                                                              .proxyHost = u"proxy.example:3128"_s}
                           << QStringList{
                                  u"The proxy proxy.example:3128 asks for a user name and password."_s};
}

void TestPageDialogs::signInExplains() {
    QFETCH(platform::AuthenticationRequest, request);
    QFETCH(QStringList, content);
    PageScreen s;
    Outcome credentials(s.callbacks().authentication(request));
    QTRY_VERIFY(s.dialog());
    QStringList expected{u"Sign in"_s};
    // The whole list is compared, so a missing, extra or misplaced line fails. For the site row
    // that is the title, two content lines, two labels and two buttons, seven entries in all.
    expected << content << u"User name"_s << u"Password"_s << u"[Cancel]"_s << u"[Sign in]"_s;
    QCOMPARE(s.dialogTexts(), expected);
}

void TestPageDialogs::clientCertificate_data() {
    QTest::addColumn<int>("choose");
    QTest::addColumn<QString>("how");
    // The index into the request's certificates, with -1 standing for no choice.
    QTest::addColumn<qsizetype>("chosen");
    QTest::newRow("the first") << 0 << u"Send certificate"_s << qsizetype(0);
    QTest::newRow("the second") << 1 << u"Send certificate"_s << qsizetype(1);
    // Selects the second certificate before declining, which shows that a selected entry is not
    // sent unless the sending button is pressed.
    QTest::newRow("none") << 1 << u"Continue without"_s << qsizetype(-1);
}

void TestPageDialogs::clientCertificate() {
    QFETCH(int, choose);
    QFETCH(QString, how);
    QFETCH(qsizetype, chosen);
    PageScreen s;
    Outcome choice(
        s.callbacks().clientCertificate({.host = QUrl(u"https://localhost:8443"_s),
                                         .certificates = {u"Ann (issued by Test CA)"_s, u"Bob"_s}}));
    QTRY_VERIFY(s.dialog());
    QCOMPARE(s.dialogTexts(), (QStringList{u"Choose a certificate"_s,
                                           u"localhost:8443 asks for a certificate that identifies you."_s,
                                           u"[Continue without]"_s, u"[Send certificate]"_s}));
    // The radio buttons are missing from the dialog's texts, so the certificate names are checked
    // here, in the order of the request.
    const QList<QRadioButton *> choices = s.choices();
    QCOMPARE(choices.size(), 2);
    QCOMPARE(choices[0]->text(), u"Ann (issued by Test CA)"_s);
    QVERIFY(choices[0]->isChecked());
    // For row 0 this clicks the entry that is already checked, which leaves it checked.
    choices[choose]->click();
    s.answer(how);
    QTRY_VERIFY(choice.done());
    // An empty result becomes -1, which no valid index can equal.
    QCOMPARE((*choice).value_or(-1), chosen);
}

void TestPageDialogs::displayShareChoice_data() {
    QTest::addColumn<int>("choose");
    QTest::addColumn<QString>("how");
    // One index runs over both lists, screens first and then windows. With one screen and two
    // windows, 0 is the screen, 1 is Notes and 2 is Mail.
    QTest::addColumn<qsizetype>("chosen");
    QTest::newRow("the screen") << 0 << u"Share"_s << qsizetype(0);
    QTest::newRow("a window") << 2 << u"Share"_s << qsizetype(2);
    QTest::newRow("by keyboard") << 1 << u"Return"_s << qsizetype(1);
    // This row selects entry 1 before cancelling, while the Escape and barrier rows leave the
    // selection alone and do not use their choose value.
    QTest::newRow("Cancel") << 1 << u"Cancel"_s << qsizetype(-1);
    QTest::newRow("Escape") << 1 << u"Escape"_s << qsizetype(-1);
    QTest::newRow("barrier") << 1 << u"barrier"_s << qsizetype(-1);
}

void TestPageDialogs::displayShareChoice() {
    QFETCH(int, choose);
    QFETCH(QString, how);
    QFETCH(qsizetype, chosen);
    PageScreen s;
    Outcome choice(s.callbacks().displayShare({.origin = QUrl(u"https://xn--bcher-kva.de"_s),
                                               .screens = {u"Entire screen"_s},
                                               .windows = {u"Notes"_s, u"Mail"_s}}));
    QTRY_VERIFY(s.dialog());
    QCOMPARE(s.dialogTexts(), (QStringList{u"Share your screen"_s, u"Choose what bücher.de sees."_s,
                                           u"[Cancel]"_s, u"[Share]"_s}));
    const QList<QRadioButton *> choices = s.choices();
    QStringList names;
    for (const QRadioButton *choice : choices)
        names << choice->text();
    // The prefix tells screens from windows, and the order has to match the index that the
    // callback returns.
    QCOMPARE(names, (QStringList{u"Screen: Entire screen"_s, u"Window: Notes"_s, u"Window: Mail"_s}));
    QVERIFY(choices[0]->isChecked());
    if (how == u"Return"_s) {
        // Tab goes from the focused Cancel round to the choice wanted, Space takes it, Tab goes on to
        // Share.
        auto tabTo = [](const QWidget *target) {
            // The bound makes a broken tab order end in a failed check instead of an endless loop.
            // No key is sent if the target already has the focus.
            for (int step = 0; step < 6 && QApplication::focusWidget() != target; ++step)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            return QApplication::focusWidget() == target;
        };
        // The first Tab waits until the buttons are armed, because a disabled Share button would
        // be skipped in the tab order and not be found later.
        s.answerWithKey(Qt::Key_Tab);
        QVERIFY(tabTo(choices[choose]));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(choices[choose]->isChecked());
        QPushButton *share = nullptr;
        // Keeps the last button with this text, or null if there is none, in which case the
        // following check fails.
        for (auto *button : s.dialog()->findChildren<QPushButton *>())
            share = button->text() == u"Share"_s ? button : share;
        QVERIFY(tabTo(share));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (how == u"Escape"_s) {
        s.answerWithKey(Qt::Key_Escape);
    } else if (how == u"barrier"_s) {
        QTest::mouseClick(s.dialog()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    } else {
        choices[choose]->click();
        s.answer(how);
    }
    QTRY_VERIFY(choice.done());
    QCOMPARE((*choice).value_or(-1), chosen);
}

void TestPageDialogs::hostsShowAsQtDisplaysThem_data() {
    QTest::addColumn<QString>("origin");
    // Added to Qt's list for this row only; empty where the list is to be used as it stands.
    QTest::addColumn<QStringList>("extraTopLevelDomains");
    QTest::addColumn<QString>("title");
    QTest::newRow("a name Qt shows in Unicode")
        << u"https://xn--bcher-kva.de"_s << QStringList{} << u"bücher.de"_s;
    // Qt keeps names under a top-level domain outside its list in their ASCII form...
    QTest::newRow("a name Qt keeps in ASCII")
        << u"https://xn--bcher-kva.localhost:8443"_s << QStringList{} << u"xn--bcher-kva.localhost:8443"_s;
    // ...and shows them in Unicode once the domain is added to its list.
    QTest::newRow("a domain added to Qt's list") << u"https://xn--bcher-kva.localhost:8443"_s
                                                 << QStringList{u"localhost"_s} << u"bücher.localhost:8443"_s;
}

void TestPageDialogs::hostsShowAsQtDisplaysThem() {
    QFETCH(QString, origin);
    QFETCH(QStringList, extraTopLevelDomains);
    QFETCH(QString, title);
    // The list is shared by the whole process, so it is saved here and put back afterwards, or
    // later rows and tests would see the added domain.
    const QStringList qtsList = QUrl::idnWhitelist();
    // Setting replaces the whole list, hence the old entries are passed along with the new ones.
    QUrl::setIdnWhitelist(qtsList + extraTopLevelDomains);
    // Runs also when a failed check returns early. As it is declared before the screen, it is
    // destroyed after it, so the changed list holds for as long as the screen exists.
    const auto restore = qScopeGuard([&] { QUrl::setIdnWhitelist(qtsList); });
    PageScreen s;
    ScriptDialogRequest alert = request(ScriptDialogKind::Alert);
    alert.origin = QUrl(origin);
    Outcome answer(s.callbacks().scriptDialog(alert));
    QTRY_VERIFY(s.dialog());
    // The title is the first entry; value(0) gives an empty string for an empty list, so the
    // comparison fails cleanly instead of reading out of range.
    QCOMPARE(s.dialogTexts().value(0), title);
    // The alert is answered before the next request, so that the dialog found afterwards is the
    // sign-in.
    s.answer(u"OK"_s);
    QTRY_VERIFY(answer.done());

    // The same host has to appear in the same form inside a sentence as in a title, and the added
    // path must not show.
    Outcome signIn(s.callbacks().authentication({.url = QUrl(origin + u"/x"_s), .realm = u"R"_s}));
    QTRY_VERIFY(s.dialog());
    QVERIFY(s.dialogTexts().contains(title + u" asks for a user name and password."_s));
}

void TestPageDialogs::closingTheWindowAsksThePage_data() {
    // Chooses who starts the closing: the page through the handle's closeRequested signal, or the
    // window through close(). Both have to ask the page first.
    QTest::addColumn<bool>("byThePage");
    QTest::addColumn<bool>("pageMayClose");
    QTest::newRow("the page lets it close") << false << true;
    QTest::newRow("the user stays") << false << false;
    QTest::newRow("the page closes itself") << true << true;
    QTest::newRow("the page closes itself, the user stays") << true << false;
}

void TestPageDialogs::closingTheWindowAsksThePage() {
    QFETCH(bool, byThePage);
    QFETCH(bool, pageMayClose);
    PageScreen s;
    // The fake page's reply, set before anything can ask for it.
    s.handle->pageMayClose = pageMayClose;
    // The window has to be on screen first, so that its being hidden later shows that it closed.
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    if (byThePage)
        Q_EMIT s.handle->closeRequested();
    else
        s.window->close();
    // The log entry marks that the page was asked. Its count is used below to tell one question
    // from two.
    QTRY_VERIFY(s.log.contains(u"request close"_s));
    if (pageMayClose) {
        QTRY_VERIFY(!s.window->isVisible());
        // Quitting closes the hidden window once more: that must not ask, or it would stop the quit.
        QVERIFY(s.window->close());
        QCOMPARE(s.log.count(u"request close"_s), 1);
    } else {
        // A close it allowed would come from the event loop.
        QVERIFY(passQueuedEvents());
        // Checked only after the queued events have run, so a delayed close would have hidden the
        // window by now.
        QVERIFY(s.window->isVisible());
        QCOMPARE(s.log.count(u"request close"_s), 1);
        // It asks again the next time.
        s.window->close();
        // The count goes from 1 to 2, so a refusal must not leave the window believing that the
        // page was already asked.
        QTRY_COMPARE(s.log.count(u"request close"_s), 2);
    }
}

// Creates the QApplication and runs the slots. The moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPageDialogs)
#include "tst_page_dialogs.moc"
