/*
 * Drives modal dialogs through the real widget tree and checks what the user, the keyboard, a
 * screen reader and the awaiting caller get from them. A test typically builds a Screen, opens a
 * dialog through watch(), finds its card with topCard() and presses something, then waits for the
 * Awaited record to be done and reads its value. The dialog is already built when watch() returns,
 * so tests look at the card straight away. An answer arrives only when something pops or closes
 * the route, and its completion may need the event loop, hence the QTRY macros around done.
 */
#include "toolkit/application_frame.h"
#include "toolkit/close_dialog.h"
#include "toolkit/dialog.h"
#include "toolkit/navigator.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using platform::AlertDialog;
using platform::DialogAction;
using platform::Navigator;

namespace {

// The outcome of a task, filled in when it completes.
template <typename T> struct Awaited {
    // Becomes true only after value is stored, so a test that has seen it may read value.
    bool done = false;
    // Starts out value-initialised: for an optional that is nullopt, the same as an answer without
    // a result. A nullopt therefore means something only together with done.
    T value{};
};

// Starts the task and returns at once with a record that fills in later. The record is shared
// between the test and the waiting coroutine, so either may end first without leaving the other a
// dangling pointer.
template <typename T> std::shared_ptr<Awaited<T>> watch(QCoro::Task<T> task) {
    auto awaited = std::make_shared<Awaited<T>>();
    // The lambda captures nothing on purpose: its closure is a temporary that dies at the end of
    // this statement, while parameters are kept in the coroutine's own frame and last across the
    // co_await.
    [](QCoro::Task<T> task, std::shared_ptr<Awaited<T>> into) -> QCoro::Task<> {
        into->value = co_await std::move(task);
        into->done = true;
    }(std::move(task), awaited);
    return awaited;
}

// A window with a navigator over a home page that has things to focus, click and shortcut.
struct Screen {
    // Declared before frame and so destroyed after it: the navigator built with this key goes
    // first.
    platform::NavigatorKey key;
    // Has no parent here. Adding it to the layout below hands it to the home page, which then
    // deletes it, so no member function frees it.
    QLineEdit *field = new QLineEdit;
    QPushButton *belowButton = new QPushButton(u"Below"_s);
    int belowClicks = 0;
    int shortcutHits = 0;
    // The last member, so it is destroyed first, while the counters that the page's connections
    // write to still exist. Tests may also reset it early to tear the window down.
    std::unique_ptr<platform::ApplicationFrame> frame;

    explicit Screen(QSize size = {800, 600}) {
        auto *home = new QWidget;
        auto *layout = new QVBoxLayout(home);
        layout->addWidget(field);
        layout->addWidget(belowButton);
        layout->addStretch();
        // The connections hold this, so a Screen has to stay at the address where it was
        // constructed.
        QObject::connect(belowButton, &QPushButton::clicked, [this] { ++belowClicks; });
        // A QShortcut's default context is its whole window, and dialogs live in that same window.
        // Without blocking by the dialog, Ctrl+R would still fire with the focus in a card.
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), home);
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcutHits; });
        frame = std::make_unique<platform::ApplicationFrame>(new Navigator(key, home));
        frame->resize(size);
        frame->show();
    }

    Navigator *navigator() const { return key.currentState(); }
    // Finds the card of the topmost route, or null when no route is open. With two dialogs stacked
    // it gives the upper one, so a test that needs the lower card must fetch it before opening the
    // next.
    QWidget *topCard() const {
        const auto &routes = navigator()->routes();
        return routes.isEmpty() ? nullptr : routes.constLast()->findChild<QWidget *>(u"dialogCard"_s);
    }
};

// Compares the raw button text, in which a literal ampersand is doubled: "Save & close" is found
// as "Save && close". Gives null when no button matches.
QPushButton *buttonIn(const QWidget *card, const QString &label) {
    const auto buttons = card->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

// The labels as accessibility reads them, left to right.
QStringList buttonLabelsLeftToRight(const QWidget *card) {
    QList<QPushButton *> buttons = card->findChildren<QPushButton *>();
    // x() is relative to each button's parent, so this order holds for buttons that share one
    // parent. findChildren alone promises no visual order.
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    QStringList labels;
    for (const QPushButton *button : std::as_const(buttons))
        labels << QAccessible::queryAccessibleInterface(const_cast<QPushButton *>(button))
                      ->text(QAccessible::Name);
    return labels;
}

// A dialog whose actions pop with their own results: "Cancel" with none, "OK" with 42, "Two" with "two".
platform::DialogBuilder answering(const QString &title = u"Question"_s) {
    // The title is captured by value because the builder is used after answering() has returned.
    return [title](QWidget *context) {
        // Makes one callback per action. The navigator is looked up from the dialog's own context
        // at the time of the press, not when the dialog is built.
        auto popWith = [context](std::optional<QVariant> result) {
            return [context, result] { Navigator::of(context)->pop(result); };
        };
        // The positions matter to callers: Cancel is 0, OK is 1 and Two is 2, so a mainAction of 1
        // means OK.
        return AlertDialog{title,
                           {u"Pick one."_s},
                           {{u"Cancel"_s, popWith(std::nullopt)},
                            {u"OK"_s, popWith(QVariant(42))},
                            {u"Two"_s, popWith(QVariant(u"two"_s))}}};
    };
}

// The widget must be a descendant of the window, as mapTo requires. The result suits events sent
// to the window's handle, which takes positions in window coordinates.
QPoint centreIn(const QWidget *widget, const QWidget *window) {
    return widget->mapTo(window, widget->rect().center());
}

} // namespace

// Qt Test runs the private slots in turn, and calls a slot once for each row of the function with
// the same name plus _data. Tests share no fields, so each one sets up what it needs.
class TestDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTextsAndActionsInOrder();
    void cardWidthStaysInBounds_data();
    void cardWidthStaysInBounds();
    void longTextScrollsInsideTheWindow_data();
    void longTextScrollsInsideTheWindow();
    void aLongFieldLabelKeepsTheFieldInView();
    void builderContextIsInsideTheNavigator();
    void actionPopsWithItsResult_data();
    void actionPopsWithItsResult();
    void typedResult();
    void barrierAndEscape_data();
    void barrierAndEscape();
    void inputBelowIsBlocked();
    void stackedDialogsAnswerTopFirst();
    void stackedBarriersDarkenOnce();
    void aDialogBelowCanBeClosed();
    void fieldsAndChoices();
    void focusStaysInTheDialog_data();
    void focusStaysInTheDialog();
    void focusReturnsWhenPopped();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void actionsArmAfterTheirDelay_data();
    void actionsArmAfterTheirDelay();
    void aPressAfterTheDelayCountsWhileTheLoopIsBusy_data();
    void aPressAfterTheDelayCountsWhileTheLoopIsBusy();
    void navigatorDestroyedWhileOpen_data();
    void navigatorDestroyedWhileOpen();
    void withoutNavigatorIsAFault();
};

// Checks the look, the layout and the accessible texts of one dialog. Its actions have empty
// callbacks and none is pressed, so the answer must still be open at the end.
void TestDialog::showsTextsAndActionsInOrder() {
    Screen s;
    auto answer = watch(platform::showDialog(s.navigator(), [](QWidget *) {
        return AlertDialog{u"Delete <b>file</b>?"_s,
                           {u"It goes for good."_s, u"Undo & redo will not help."_s},
                           {{u"Keep"_s, {}}, {u"Save & close"_s, {}}, {u"Delete"_s, {}}}};
    }));
    QWidget *card = s.topCard();
    QVERIFY(card);
    QTRY_VERIFY(card->isVisible());

    const auto *title = card->findChild<QLabel *>(u"dialogTitle"_s);
    QVERIFY(title);
    QCOMPARE(title->text(), u"Delete <b>file</b>?"_s);
    // With Qt's automatic text format the tags in the title would be rendered as bold. Plain text
    // keeps a caller's string from being read as markup.
    QCOMPARE(title->textFormat(), Qt::PlainText);
    QVERIFY(title->font().bold());
    // QFontInfo gives the size really used. QFont::pixelSize() is -1 for a font whose size was set
    // in points.
    QVERIFY(QFontInfo(title->font()).pixelSize() > QFontInfo(card->font()).pixelSize());

    const QList<QLabel *> lines = card->findChildren<QLabel *>(u"dialogContent"_s);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0)->text(), u"It goes for good."_s);
    QCOMPARE(lines.at(1)->text(), u"Undo & redo will not help."_s);
    for (const QLabel *line : lines) {
        QCOMPARE(line->textFormat(), Qt::PlainText);
        QVERIFY(line->alignment() & Qt::AlignLeading);
        // The lines sit deeper in the card than the title, so their position is mapped to the card
        // before the two left edges are compared.
        QCOMPARE(line->mapTo(card, QPoint()).x(), title->x());
    }
    QVERIFY(lines.at(0)->mapTo(card, QPoint()).y() > title->y());
    QVERIFY(lines.at(1)->y() > lines.at(0)->y());

    // Actions: flat, in the given order, at the trailing edge, below the content.
    QCOMPARE(buttonLabelsLeftToRight(card), (QStringList{u"Keep"_s, u"Save & close"_s, u"Delete"_s}));
    // An '&' in a label is shown, not taken for a mnemonic.
    QVERIFY(buttonIn(card, u"Save && close"_s));
    QPushButton *keep = buttonIn(card, u"Keep"_s);
    QPushButton *del = buttonIn(card, u"Delete"_s);
    QVERIFY(keep->isFlat());
    // No mainAction was given, so no action may be the default that Enter would press from
    // elsewhere.
    QVERIFY(!keep->isDefault() && !del->isDefault());
    // The last action ends at the same right edge as the content. The button's own geometry is
    // compared as card coordinates, while the line has to be mapped.
    QCOMPARE(del->geometry().right(), lines.at(0)->mapTo(card, lines.at(0)->rect().bottomRight()).x());
    QVERIFY(keep->y() > lines.at(1)->mapTo(card, lines.at(1)->rect().bottomRight()).y());
    // No more height than the lines need.
    QCOMPARE(card->height(), card->heightForWidth(card->width()));

    // Centred over the navigator.
    const QRect cardInNavigator(card->mapTo(s.navigator(), QPoint()), card->size());
    QCOMPARE(cardInNavigator.center(), s.navigator()->rect().center());

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(card);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Dialog);
    QCOMPARE(accessible->text(QAccessible::Name), u"Delete <b>file</b>?"_s);
    // The description joins the content lines with a newline and leaves out the title, which is
    // already the name.
    QCOMPARE(accessible->text(QAccessible::Description), u"It goes for good.\nUndo & redo will not help."_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(del)->text(QAccessible::Name), u"Delete"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(del)->role(), QAccessible::Button);
    QVERIFY(!answer->done);
}

// The bounds are 280 and 560, but the navigator's width comes first: at 300 wide the card gets 300
// - 80 = 220, below the usual minimum.
void TestDialog::cardWidthStaysInBounds_data() {
    QTest::addColumn<int>("navigatorWidth");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("width");
    QTest::newRow("short text, at least 280") << 800 << u"Hi."_s << 280;
    // 300 letters without a space give word wrapping nowhere to break, so the cap must hold even
    // against a single overlong word.
    QTest::newRow("long text, at most 560") << 800 << QString(300, u'x') << 560;
    QTest::newRow("narrow navigator, inside its margins") << 300 << u"Hi."_s << 220;
}

void TestDialog::cardWidthStaysInBounds() {
    QFETCH(int, navigatorWidth);
    QFETCH(QString, line);
    QFETCH(int, width);
    Screen s({navigatorWidth, 600});
    auto answer = watch(platform::showDialog(s.navigator(), [line](QWidget *) {
        return AlertDialog{u"Title"_s, {line}, {{u"OK"_s, {}}}};
    }));
    // The resize may reach the navigator only through the event loop, and the card's width depends
    // on it, so this is waited for first.
    QTRY_COMPARE(s.navigator()->width(), navigatorWidth);
    QTRY_COMPARE(s.topCard()->width(), width);
}

void TestDialog::longTextScrollsInsideTheWindow_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scrolls");
    // The sentence has 22 characters with its trailing space, and 22 * 910 = 20,020.
    const QString longText = QString(u"All work and no play. "_s).repeated(910);
    QTest::newRow("20,000 characters at 360x300") << QSize(360, 300) << longText << true;
    QTest::newRow("20,000 characters at 1280x860") << QSize(1280, 860) << longText << true;
    // Only 2,000 characters, but 400 forced line breaks: the height overflows through the number
    // of lines, not through wrapping.
    QTest::newRow("400 short lines at 360x300") << QSize(360, 300) << u"line\n"_s.repeated(400) << true;
    QTest::newRow("one line at 360x300") << QSize(360, 300) << u"Saved."_s << false;
}

// Checks that text of whatever length in the rows leaves the card and its button inside the
// window, that its end can be scrolled to, and that accessibility still gives all of it.
void TestDialog::longTextScrollsInsideTheWindow() {
    QFETCH(QSize, window);
    QFETCH(QString, text);
    QFETCH(bool, scrolls);
    Screen s(window);
    auto answer = watch(platform::showDialog(s.navigator(), [text](QWidget *context) {
        return AlertDialog{u"example.localhost"_s,
                           {text},
                           {{u"OK"_s, [context] { Navigator::of(context)->pop(QVariant(1)); }}}};
    }));
    QTRY_COMPARE(s.frame->size(), window);
    QWidget *card = s.topCard();
    QPushButton *ok = buttonIn(card, u"OK"_s);
    QTRY_VERIFY(ok->isVisible());

    const QRect inside = s.frame->rect();
    // Waits for the layout to settle. The OK button's rectangle is taken after this, since one
    // measured earlier could be out of date by the time it is clicked.
    QTRY_VERIFY(inside.contains(QRect(card->mapTo(s.frame.get(), QPoint()), card->size())));
    const QRect okInWindow(ok->mapTo(s.frame.get(), QPoint()), ok->size());
    QVERIFY(inside.contains(okInWindow));
    auto *content = card->findChild<QLabel *>(u"dialogContent"_s);
    // Looked up by name as a plain widget and then cast, so the check below fails both when the
    // body is absent and when it is not a scroll area.
    auto *body = qobject_cast<QScrollArea *>(card->findChild<QWidget *>(u"dialogBody"_s));
    QVERIFY(body);
    QCOMPARE(body->verticalScrollBar()->isVisible(), scrolls);
    if (!scrolls)
        QCOMPARE(card->height(), card->heightForWidth(card->width()));

    // The text scrolls in its card: its end comes into view, under the card's title.
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    // The bottom row of pixels of the label, hence height - 1: a label 500 high ends at row 499.
    // When nothing scrolls, the maximum is the current position and the end is in view already.
    const QPoint end = content->mapTo(body->viewport(), QPoint(0, content->height() - 1));
    QVERIFY(body->viewport()->rect().contains(end));

    // A screen reader reads all of it, also where a name would be cut short.
    QAccessibleInterface *readable = QAccessible::queryAccessibleInterface(content);
    QCOMPARE(readable->text(QAccessible::Name), text);
    QVERIFY(readable->textInterface());
    // The text interface is checked as well as the name, with its full length, because reading by
    // ranges depends on the character count.
    QCOMPARE(readable->textInterface()->characterCount(), text.size());
    QCOMPARE(readable->textInterface()->text(0, readable->textInterface()->characterCount()), text);
    QCOMPARE(QAccessible::queryAccessibleInterface(card)->text(QAccessible::Description), text);

    // The OK button is what a click at its place on the window reaches.
    QCOMPARE(s.frame->childAt(okInWindow.center()), ok);
    QTest::mouseClick(s.frame->childAt(okInWindow.center()), Qt::LeftButton);
    QTRY_VERIFY(answer->done);
    QCOMPARE(*answer->value, QVariant(1));
}

// The label has 9 * 2000 = 18,000 characters, far more than a 360x300 window can show. The field
// still has to be focused and wholly inside the visible part of the scrolling body.
void TestDialog::aLongFieldLabelKeepsTheFieldInView() {
    Screen s({360, 300});
    auto answer = watch(platform::showDialog(s.navigator(), [](QWidget *) {
        return AlertDialog{.title = u"example.localhost"_s,
                           .actions = {{u"OK"_s, {}}},
                           .fields = {{QString(u"Name it. "_s).repeated(2000), u"copy"_s}},
                           .mainAction = 0};
    }));
    QTRY_COMPARE(s.frame->size(), QSize(360, 300));
    QWidget *card = s.topCard();
    auto *field = card->findChild<QLineEdit *>();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    auto *body = qobject_cast<QScrollArea *>(card->findChild<QWidget *>(u"dialogBody"_s));
    QTRY_VERIFY(
        body->viewport()->rect().contains(QRect(field->mapTo(body->viewport(), QPoint()), field->size())));
    QVERIFY(s.frame->rect().contains(QRect(card->mapTo(s.frame.get(), QPoint()), card->size())));
}

// Opens the dialog from a field on the home page rather than from the navigator, so the navigator
// must be found through the field's ancestors.
void TestDialog::builderContextIsInsideTheNavigator() {
    Screen s;
    QWidget *context = nullptr;
    Navigator *navigatorWhenBuilt = nullptr;
    int builds = 0;
    // Capturing locals by reference works because the builder runs before showDialog returns
    // control, which the single build counted right after confirms.
    auto answer = watch(platform::showDialog(s.field, [&](QWidget *dialogContext) {
        ++builds;
        context = dialogContext;
        // Looked up during the build, not after: the context must already be attached to the
        // navigator when the builder receives it.
        navigatorWhenBuilt = Navigator::of(dialogContext);
        return AlertDialog{u"Title"_s, {}, {}};
    }));
    QCOMPARE(builds, 1);
    QCOMPARE(navigatorWhenBuilt, s.navigator());
    QVERIFY(context);
    QCOMPARE(Navigator::of(context), s.navigator());
    // The context may be the route itself or something inside it, and isAncestorOf is false for a
    // widget and itself.
    QVERIFY(s.navigator()->routes().constLast() == context ||
            s.navigator()->routes().constLast()->isAncestorOf(context));
}

void TestDialog::actionPopsWithItsResult_data() {
    QTest::addColumn<QString>("action");
    // Kept apart from the result because an absent result and an invalid QVariant are different
    // answers.
    QTest::addColumn<bool>("hasResult");
    QTest::addColumn<QVariant>("result");
    QTest::newRow("with a number") << u"OK"_s << true << QVariant(42);
    QTest::newRow("with a text") << u"Two"_s << true << QVariant(u"two"_s);
    QTest::newRow("without a result") << u"Cancel"_s << false << QVariant();
}

void TestDialog::actionPopsWithItsResult() {
    QFETCH(QString, action);
    QFETCH(bool, hasResult);
    QFETCH(QVariant, result);
    Screen s;
    // The click goes to the native window handle, so the window has to be exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(s.frame.get()));
    auto answer = watch(platform::showDialog(s.navigator(), answering()));
    QPushButton *button = buttonIn(s.topCard(), action);
    QVERIFY(button);
    // Sent to the window rather than to the button, so Qt picks the receiver by position and a
    // barrier lying over the card would make this fail.
    QTest::mouseClick(s.frame->windowHandle(), Qt::LeftButton, {}, centreIn(button, s.frame.get()));
    QTRY_VERIFY(answer->done);
    QCOMPARE(answer->value.has_value(), hasResult);
    if (hasResult)
        QCOMPARE(*answer->value, result);
    QVERIFY(s.navigator()->routes().isEmpty());
}

// The typed form turns the popped QVariant(42) into an optional int of 42, and a pop without a
// result stays nullopt instead of becoming 0.
void TestDialog::typedResult() {
    Screen s;
    auto number = watch(platform::showDialog<int>(s.navigator(), answering()));
    buttonIn(s.topCard(), u"OK"_s)->click();
    QTRY_VERIFY(number->done);
    QCOMPARE(number->value, std::optional<int>(42));

    auto none = watch(platform::showDialog<int>(s.navigator(), answering()));
    buttonIn(s.topCard(), u"Cancel"_s)->click();
    QTRY_VERIFY(none->done);
    QCOMPARE(none->value, std::nullopt);
}

void TestDialog::barrierAndEscape_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closes");
    QTest::newRow("click on the barrier") << u"barrier"_s << true;
    QTest::newRow("Escape") << u"escape"_s << true;
    QTest::newRow("click on the card, off its buttons") << u"card"_s << false;
    QTest::newRow("press on the barrier, release on the card") << u"drag"_s << false;
}

// Rows that close must answer without a result. In the others the dialog must stay open and still
// work, which pressing OK afterwards shows.
void TestDialog::barrierAndEscape() {
    QFETCH(QString, how);
    QFETCH(bool, closes);
    Screen s;
    QVERIFY(QTest::qWaitForWindowActive(s.frame.get()));
    auto answer = watch(platform::showDialog(s.navigator(), answering()));
    QWidget *card = s.topCard();
    QWindow *window = s.frame->windowHandle();
    // Clear of the card: that is centred and at most 560 wide in a window of 800, so it starts no
    // further left than (800 - 560) / 2 = 120.
    const QPoint onBarrier(5, 5);
    const QPoint onCard = card->mapTo(s.frame.get(), QPoint(4, 4));
    if (how == u"barrier") {
        QTest::mouseClick(window, Qt::LeftButton, {}, onBarrier);
    } else if (how == u"escape") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (how == u"card") {
        QTest::mouseClick(window, Qt::LeftButton, {}, onCard);
    } else {
        // Qt delivers the release to the widget that took the press, here the barrier, even when
        // the pointer is over the card. The release position therefore has to count as well.
        QTest::mousePress(window, Qt::LeftButton, {}, onBarrier);
        QTest::mouseRelease(window, Qt::LeftButton, {}, onCard);
    }
    if (closes) {
        QTRY_VERIFY(answer->done);
        QCOMPARE(answer->value, std::nullopt);
        QVERIFY(s.navigator()->routes().isEmpty());
    } else {
        // Gives a wrongly queued completion the chance to run. Without it the next check could
        // pass merely because nothing had been processed.
        QCoreApplication::processEvents();
        QVERIFY(!answer->done);
        QCOMPARE(s.navigator()->routes().size(), 1);
        buttonIn(card, u"OK"_s)->click();
        QTRY_VERIFY(answer->done);
        QCOMPARE(*answer->value, QVariant(42));
    }
}

void TestDialog::inputBelowIsBlocked() {
    Screen s;
    QVERIFY(QTest::qWaitForWindowActive(s.frame.get()));
    // Shows that this key press does trigger the shortcut with no dialog open, so an unchanged
    // count later really means it was blocked.
    QTest::keyClick(s.field, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(s.shortcutHits, 1);

    auto answer = watch(platform::showDialog(s.navigator(), answering()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"typed"_s);
    QCOMPARE(s.shortcutHits, 1);
    QCOMPARE(s.field->text(), QString());

    // A click where the button below is lands on the barrier.
    QTest::mouseClick(s.frame->windowHandle(), Qt::LeftButton, {}, centreIn(s.belowButton, s.frame.get()));
    // The barrier closes the dialog, so done proves that the click arrived somewhere. Only then
    // does a count of 0 on the button below say anything.
    QTRY_VERIFY(answer->done);
    QCOMPARE(s.belowClicks, 0);
}

void TestDialog::stackedDialogsAnswerTopFirst() {
    Screen s;
    auto lower = watch(platform::showDialog(s.navigator(), answering(u"Lower"_s)));
    QWidget *lowerCard = s.topCard();
    auto upper = watch(platform::showDialog(s.navigator(), [](QWidget *context) {
        return AlertDialog{u"Upper"_s, {}, {{u"Up"_s, [context] { Navigator::of(context)->pop(u"up"_s); }}}};
    }));
    QWidget *upperCard = s.topCard();
    QVERIFY(upperCard != lowerCard);
    QCOMPARE(s.navigator()->routes().size(), 2);

    // The lower dialog is under the upper barrier: its buttons cannot be reached.
    const QPoint lowerOk = buttonIn(lowerCard, u"OK"_s)->mapTo(s.navigator(), QPoint(2, 2));
    QVERIFY(s.navigator()->routes().constLast()->isAncestorOf(s.navigator()->childAt(lowerOk)));

    buttonIn(upperCard, u"Up"_s)->click();
    QTRY_VERIFY(upper->done);
    QCOMPARE(*upper->value, QVariant(u"up"_s));
    // Lets pending completions run, so that a pop which wrongly answered both dialogs would show
    // here.
    QCoreApplication::processEvents();
    QVERIFY(!lower->done);
    QCOMPARE(s.topCard(), lowerCard);

    buttonIn(lowerCard, u"Two"_s)->click();
    QTRY_VERIFY(lower->done);
    QCOMPARE(*lower->value, QVariant(u"two"_s));
}

// Compares brightness before any dialog, with one, with six, and with one again after five pops.
// Dimming by each barrier in turn would make six dialogs darker than one.
void TestDialog::stackedBarriersDarkenOnce() {
    Screen s;
    const QPoint corner(3, 3);
    // Renders the whole frame and reads the lightness of one pixel near its corner, which only the
    // barrier covers, not a card.
    auto shade = [&s, corner] { return s.frame->grab().toImage().pixelColor(corner).lightness(); };
    const int bright = shade();
    auto first = watch(platform::showDialog(s.navigator(), answering(u"First"_s)));
    const int once = shade();
    QVERIFY(once < bright);
    QList<std::shared_ptr<Awaited<std::optional<QVariant>>>> more;
    for (int i = 0; i < 5; ++i)
        more << watch(platform::showDialog(s.navigator(), answering(u"More"_s)));
    QCOMPARE(shade(), once);
    // The dialogs below still dim the window once the top ones have gone.
    for (int i = 0; i < 5; ++i)
        s.navigator()->pop();
    QTRY_COMPARE(s.navigator()->routes().size(), 1);
    QCOMPARE(shade(), once);
}

// Closes the lower of two dialogs by its context, where a plain pop would take the upper. The
// upper must remain open and unanswered.
void TestDialog::aDialogBelowCanBeClosed() {
    Screen s;
    QWidget *lowerContext = nullptr;
    // Wraps the usual builder only to get hold of the lower dialog's context.
    auto lower = watch(platform::showDialog(s.navigator(), [&lowerContext](QWidget *context) {
        lowerContext = context;
        return answering(u"Lower"_s)(context);
    }));
    auto upper = watch(platform::showDialog(s.navigator(), answering(u"Upper"_s)));
    QWidget *upperCard = s.topCard();
    platform::closeDialog(lowerContext);
    QTRY_VERIFY(lower->done);
    QVERIFY(!lower->value.has_value());
    QCOMPARE(s.navigator()->routes().size(), 1);
    QCOMPARE(s.topCard(), upperCard);
    QVERIFY(!upper->done);
}

void TestDialog::fieldsAndChoices() {
    Screen s;
    auto answer = watch(platform::showDialog(s.navigator(), [](QWidget *context) {
        return AlertDialog{.title = u"Sign in"_s,
                           .actions = {{u"Cancel"_s, [context] { Navigator::of(context)->pop(); }},
                                       {u"Go"_s,
                                        [context] {
                                            // The texts and the choice are read while the
                                            // arguments are evaluated, before pop takes the dialog
                                            // away. Fields "ann" and "s3" with choice 1 give
                                            // "ann|s3|1".
                                            Navigator::of(context)->pop(QVariant(
                                                platform::dialogFieldTexts(context).join(u'|') + u'|' +
                                                QString::number(platform::dialogChoice(context))));
                                        }}},
                           .fields = {{u"Name"_s, u"ann"_s}, {u"Secret"_s, {}, true}},
                           .choices = {u"First"_s, u"Second"_s},
                           .mainAction = 1};
    }));
    QWidget *card = s.topCard();
    const QList<QLineEdit *> fields = card->findChildren<QLineEdit *>();
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields[1]->echoMode(), QLineEdit::Password);
    QTRY_COMPARE(QApplication::focusWidget(), fields[0]);
    // Tab goes round the fields, the choices and the actions, and stays in the card.
    QStringList order;
    // Two fields, two choices and two actions make six stops. Starting on Name, the sixth Tab has
    // to arrive back at Name.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // This is the property set on the widget, not a name derived from its text, so it is empty
        // for a widget that was given none.
        order << QApplication::focusWidget()->accessibleName();
    }
    QCOMPARE(order, (QStringList{u"Secret"_s, u"First"_s, u"Second"_s, u"Cancel"_s, u"Go"_s, u"Name"_s}));
    QTest::keyClicks(fields[1], u"s3"_s);
    // The second radio button has index 1, the last part of the expected answer.
    card->findChildren<QRadioButton *>()[1]->click();
    // Enter in a field presses the main action.
    QTest::keyClick(fields[1], Qt::Key_Return);
    QTRY_VERIFY(answer->done);
    QCOMPARE(*answer->value, QVariant(u"ann|s3|1"_s));
}

// Tab and the arrows move through Cancel, OK and Two and wrap at both ends. In the arrows row,
// Right goes to OK, Right to Two, and Down wraps to Cancel.
void TestDialog::focusStaysInTheDialog_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("focused");
    QTest::newRow("none: the first action") << QList<int>{} << u"Cancel"_s;
    QTest::newRow("tab") << QList<int>{Qt::Key_Tab} << u"OK"_s;
    QTest::newRow("tab round to the first")
        << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab} << u"Cancel"_s;
    QTest::newRow("backtab round to the last") << QList<int>{Qt::Key_Backtab} << u"Two"_s;
    QTest::newRow("arrows") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down} << u"Cancel"_s;
}

void TestDialog::focusStaysInTheDialog() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, focused);
    Screen s;
    QVERIFY(QTest::qWaitForWindowActive(s.frame.get()));
    s.field->setFocus();
    auto answer = watch(platform::showDialog(s.navigator(), answering()));
    QWidget *card = s.topCard();
    for (int key : keys) {
        // Read again for each key, since the previous key moved the focus. Checking it every time
        // catches a key that lets the focus slip out even if a later one brings it back.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && card->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key(key));
    }
    QCOMPARE(QApplication::focusWidget(), buttonIn(card, focused));

    // Focus sent below by other means comes back.
    s.field->setFocus();
    QVERIFY(card->isAncestorOf(QApplication::focusWidget()));
}

void TestDialog::focusReturnsWhenPopped() {
    Screen s;
    QVERIFY(QTest::qWaitForWindowActive(s.frame.get()));
    s.field->setFocus();
    auto lower = watch(platform::showDialog(s.navigator(), answering(u"Lower"_s)));
    QWidget *lowerCard = s.topCard();
    // Moves off the first action, so that finding OK focused later shows the place was remembered
    // and not merely reset to Cancel.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), buttonIn(lowerCard, u"OK"_s));

    auto upper = watch(platform::showDialog(s.navigator(), answering(u"Upper"_s)));
    QCOMPARE(QApplication::focusWidget(), buttonIn(s.topCard(), u"Cancel"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(upper->done);
    // Focus unwinds one level at a time: first to the action used last in the lower dialog, then
    // to the field on the page once that closes too.
    QCOMPARE(QApplication::focusWidget(), buttonIn(lowerCard, u"OK"_s));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(lower->done);
    QCOMPARE(QApplication::focusWidget(), s.field);
}

void TestDialog::keysPressTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// Two Tabs reach Two, which is neither the first action nor OK. The answer "two" therefore shows
// that the key pressed the focused button and not a fixed one.
void TestDialog::keysPressTheFocusedButton() {
    QFETCH(int, key);
    Screen s;
    QVERIFY(QTest::qWaitForWindowActive(s.frame.get()));
    auto answer = watch(platform::showDialog(s.navigator(), answering()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), buttonIn(s.topCard(), u"Two"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QTRY_VERIFY(answer->done);
    QCOMPARE(*answer->value, QVariant(u"two"_s));
}

void TestDialog::actionsArmAfterTheirDelay_data() {
    QTest::addColumn<bool>("withField");
    QTest::newRow("without a field: the card holds the focus") << false;
    QTest::newRow("with a field: the field holds it") << true;
}

// Checks the dialog before and after its actions arm. The early part must not run the event loop,
// or the delay could pass before those checks are done.
void TestDialog::actionsArmAfterTheirDelay() {
    QFETCH(bool, withField);
    Screen s;
    QVERIFY(QTest::qWaitForWindowActive(s.frame.get()));
    s.field->setFocus();
    auto answer = watch(platform::showDialog(s.navigator(), [withField](QWidget *context) {
        AlertDialog dialog = answering()(context);
        dialog.mainAction = 1;
        dialog.actionsArmDelay = 300ms;
        if (withField)
            dialog.fields = {{u"Name"_s}};
        return dialog;
    }));
    // Nothing below runs the event loop until the actions are to arm.
    QWidget *card = s.topCard();
    QPushButton *ok = buttonIn(card, u"OK"_s);
    QPushButton *two = buttonIn(card, u"Two"_s);
    // The cast gives both branches of the conditional one type. Without a field the card itself
    // takes the focus, because the disabled buttons cannot hold it.
    QWidget *holder = withField ? static_cast<QWidget *>(card->findChild<QLineEdit *>()) : card;
    // Unavailable to a screen reader too, yet drawn as they will be once armed.
    const QList<QPushButton *> buttons = card->findChildren<QPushButton *>();
    for (const QPushButton *button : buttons)
        QVERIFY(!button->isEnabled());
    // Taken from Two and not OK because OK gets the focus on arming when there is no field, and
    // would then be drawn differently for that reason alone.
    const QImage looks = two->grab().toImage();
    QCOMPARE(QApplication::focusWidget(), holder);

    // A click or a key meant for what was there before answers nothing; Tab stays where it is.
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::keyClick(holder, Qt::Key_Return);
    QTest::keyClick(holder, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), holder);
    QVERIFY(!answer->done);

    // Armed: the main action takes the focus from the card (a field keeps it), and Enter presses it.
    QTRY_VERIFY(ok->isEnabled());
    QVERIFY(two->isEnabled());
    QCOMPARE(two->grab().toImage(), looks);
    // Arming moves the focus only when the card was holding it. A field keeps it, so someone
    // already typing is not interrupted.
    QCOMPARE(QApplication::focusWidget(), withField ? holder : ok);
    // Focus sent below comes back there too.
    s.field->setFocus();
    QCOMPARE(QApplication::focusWidget(), withField ? holder : ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(answer->done);
    QCOMPARE(*answer->value, QVariant(42));
}

void TestDialog::aPressAfterTheDelayCountsWhileTheLoopIsBusy_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("a click") << false;
    QTest::newRow("Enter in a field") << true;
}

// Checks that the time passed decides whether a press counts, not whether the arming has been
// processed: a user who presses late must not be ignored because the loop was held up.
void TestDialog::aPressAfterTheDelayCountsWhileTheLoopIsBusy() {
    QFETCH(bool, byEnter);
    Screen s;
    auto answer = watch(platform::showDialog(s.navigator(), [](QWidget *context) {
        AlertDialog dialog = answering()(context);
        dialog.mainAction = 1;
        // Half of the 100 ms sleep below. qSleep blocks without handling events, so the delay has
        // surely run out while the buttons are still as they were built.
        dialog.actionsArmDelay = 50ms;
        dialog.fields = {{u"Name"_s}};
        return dialog;
    }));
    // The delay passes with the event loop held up, so nothing has armed the actions yet.
    QTest::qSleep(100);
    if (byEnter)
        QTest::keyClick(s.topCard()->findChild<QLineEdit *>(), Qt::Key_Return);
    else
        QTest::mouseClick(buttonIn(s.topCard(), u"OK"_s), Qt::LeftButton);
    QTRY_VERIFY(answer->done);
    QCOMPARE(*answer->value, QVariant(42));
}

void TestDialog::navigatorDestroyedWhileOpen_data() {
    QTest::addColumn<bool>("upperJustPopped");
    // An invalid QVariant here stands for a dialog that should end without a result.
    QTest::addColumn<QVariant>("upperResult");
    QTest::newRow("both open") << false << QVariant();
    // The popped route still waits for its deferred deletion when the navigator goes.
    QTest::newRow("upper just popped") << true << QVariant(42);
}

// Destroying the window must still complete both waiting callers. A dialog that was open ends with
// no result, and one popped just before keeps the result it was popped with.
void TestDialog::navigatorDestroyedWhileOpen() {
    QFETCH(bool, upperJustPopped);
    QFETCH(QVariant, upperResult);
    Screen s;
    auto lower = watch(platform::showDialog(s.navigator(), answering(u"Lower"_s)));
    auto upper = watch(platform::showDialog(s.navigator(), answering(u"Upper"_s)));
    // Taken before the click, which removes the upper route from the list. A QPointer turns null
    // when its widget is destroyed.
    QPointer<QWidget> lowerRoute = s.navigator()->routes().at(0);
    QPointer<QWidget> upperRoute = s.navigator()->routes().at(1);
    if (upperJustPopped)
        buttonIn(s.topCard(), u"OK"_s)->click();
    s.frame.reset();
    // Checked before the event loop runs again, so the routes must have gone with the frame and
    // not through a later deferred deletion.
    QVERIFY(!lowerRoute && !upperRoute);
    QTRY_VERIFY(lower->done && upper->done);
    QCOMPARE(lower->value, std::nullopt);
    QCOMPARE(upper->value.has_value(), upperResult.isValid());
    if (upperResult.isValid())
        QCOMPARE(*upper->value, upperResult);
}

// Both a widget with no navigator above it and a null context must throw from the call itself. The
// returned task is not awaited here, so an exception stored inside it would go unnoticed.
void TestDialog::withoutNavigatorIsAFault() {
    QWidget orphan;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)platform::showDialog(&orphan, answering()));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)platform::showDialog(nullptr, answering()));
}

// Supplies main with the application object that widgets need. The moc include has to follow
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
