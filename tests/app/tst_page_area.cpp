// What the window does around the page, on a fake handle and window service: the keys, the find
// bar, zoom per host, the context menu, printing and the title.
#include "fake_download.h"
#include "find_bar.h"
#include "page_area.h"
#include "page_zoom.h"
#include "screen_fixture.h"
#include "toolkit/brief_notice.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::ContextMenuRequest;
using platform::LoadingState;

namespace {

// A screen whose page is shown, in an active window, so the window's keys reach it.
struct ShownScreen : Screen {
    using Screen::press;

    // The order counts. The page area exists only after start-up, and the window must be active
    // before keys are sent. The URL gives the page a host, which zoom is stored under. The tool
    // record is cleared last, so a test sees only what it caused itself.
    ShownScreen() {
        QTRY_VERIFY(area());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        handle->emitUrl(QUrl(u"https://service.example/home"_s));
        handle->tools.clear();
    }
    // Null until the page is shown, which is what the constructor waits on. findBar() and
    // findField() go through it and need it to be there.
    PageArea *area() const { return screen->findChild<PageArea *>(); }
    FindBar *findBar() const { return area()->findBar(); }
    QLineEdit *findField() const { return findBar()->findChild<QLineEdit *>(); }
    // Sends the key to the widget with the focus, as a keyboard would, or to the window if none
    // has it. A test can therefore move the focus and see who handles the key.
    void press(QKeyCombination key) const {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
    QPrintDialog *printDialog() const { return window->findChild<QPrintDialog *>(); }
};

// Turns a menu into text for comparison: "-" for a separator, and " (off)" after a disabled item,
// as in "Forward (off)".
QStringList itemsOf(const QMenu *menu) {
    QStringList items;
    for (const QAction *action : menu->actions())
        items << (action->isSeparator() ? u"-"_s
                                        : action->text() + (action->isEnabled() ? u""_s : u" (off)"_s));
    return items;
}

class LinkOpener final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;
    // QDesktopServices calls the handler by its name, so the method must be invokable through the
    // meta-object and keep the name that is passed to setUrlHandler().
    Q_INVOKABLE void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestPageArea : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keysAskThePage_data();
    void keysAskThePage();
    void escapeStopsOnlyWhileLoading();
    void fullScreenKeyTogglesTheWindow();
    void keysRestWhileADialogIsUp();
    void reloadAndQuitWorkOverADialog();
    void quitClosesTheWindow();
    void findBarCountsAndCloses();
    void theWindowAndEveryControlHaveNames();
    void zoomSteps_data();
    void zoomSteps();
    void zoomIsPerHostAndKept();
    void savedZoomOutOfRangeIsIgnored();
    void contextMenuItems_data();
    void contextMenuItems();
    void contextMenuItemsAskThePage();
    void printingGoesThroughTheDialog();
    void failedPrintingIsTold();
    void titleFollowsThePage();
};

void TestPageArea::keysAskThePage_data() {
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QStringList>("asked");
    // The reload keys: tst_recovery_cards, on the page and over a card.
    QTest::newRow("Alt+Left") << (Qt::ALT | Qt::Key_Left) << QStringList{u"back"_s};
    QTest::newRow("Alt+Right") << (Qt::ALT | Qt::Key_Right) << QStringList{u"forward"_s};
    // The empty list is the point of this row: the window does not turn Backspace into going back.
    QTest::newRow("Backspace is the page's") << QKeyCombination(Qt::Key_Backspace) << QStringList{};
    QTest::newRow("Ctrl+plus") << (Qt::CTRL | Qt::Key_Plus) << QStringList{u"zoom 1.1"_s};
    // The equals key zooms in as plus does, so on layouts where plus needs Shift the shorter
    // combination works too.
    QTest::newRow("Ctrl+=") << (Qt::CTRL | Qt::Key_Equal) << QStringList{u"zoom 1.1"_s};
    QTest::newRow("Ctrl+minus") << (Qt::CTRL | Qt::Key_Minus) << QStringList{u"zoom 0.9"_s};
    QTest::newRow("Ctrl+0") << (Qt::CTRL | Qt::Key_0) << QStringList{u"zoom 1"_s};
    // Opening the bar already asks for a search, with the text it holds so far, which is none.
    QTest::newRow("Ctrl+F") << (Qt::CTRL | Qt::Key_F) << QStringList{u"find ''"_s};
}

void TestPageArea::keysAskThePage() {
    QFETCH(QKeyCombination, key);
    QFETCH(QStringList, asked);
    ShownScreen s;
    s.press(key);
    QCOMPARE(s.handle->tools, asked);
}

void TestPageArea::escapeStopsOnlyWhileLoading() {
    ShownScreen s;
    // Escape is pressed before, during and after loading. Only the middle press may ask the page
    // to stop, so one entry is recorded for three presses.
    s.press(Qt::Key_Escape);
    s.handle->emitLoading(LoadingState::Loading);
    s.press(Qt::Key_Escape);
    s.handle->emitLoading(LoadingState::NavigationCompleted);
    s.press(Qt::Key_Escape);
    QCOMPARE(s.handle->tools, QStringList{u"stop"_s});
}

void TestPageArea::fullScreenKeyTogglesTheWindow() {
    ShownScreen s;
    s.press(Qt::Key_F11);
    QCOMPARE(s.windowService->fullScreenCalls, QList<bool>{true});
    s.press(Qt::Key_F11);
    QCOMPARE(s.windowService->fullScreenCalls, (QList<bool>{true, false}));
    // Leaving takes the page out of its own full screen too.
    QCOMPARE(s.handle->tools, QStringList{u"exit full screen"_s});
}

void TestPageArea::keysRestWhileADialogIsUp() {
    ShownScreen s;
    // The permission request stands for any dialog over the page; its card may come up later, so
    // it is waited for.
    s.handle->permissionCallback(QUrl(u"https://service.example"_s), platform::PermissionKind::Camera, false,
                                 platform::PermissionDetail::None);
    QTRY_VERIFY(s.dialog());
    s.press(Qt::CTRL | Qt::Key_F);
    s.press(Qt::CTRL | Qt::Key_Plus);
    s.press(Qt::Key_F11);
    // Neither the page nor the window hears the three keys. Ctrl+F would have recorded a search
    // and Ctrl+plus a zoom.
    QCOMPARE(s.handle->tools, QStringList{});
    QCOMPARE(s.windowService->fullScreenCalls, QList<bool>{});
    QVERIFY(s.window->isVisible());
}

void TestPageArea::reloadAndQuitWorkOverADialog() {
    ShownScreen s;
    s.handle->permissionCallback(QUrl(u"https://service.example"_s), platform::PermissionKind::Camera, false,
                                 platform::PermissionDetail::None);
    QTRY_VERIFY(s.dialog());
    // The card goes with the page it came from.
    s.press(Qt::Key_F5);
    // filter() keeps entries that contain the word, so this counts reloads however the entry goes
    // on.
    QCOMPARE(s.log.filter(u"reload"_s).size(), 1);
    s.press(Qt::CTRL | Qt::Key_Q);
    QTRY_VERIFY(!s.window->isVisible());
    // The page is asked about closing exactly once, and the dialog does not hold that up.
    QCOMPARE(s.log.filter(u"request close"_s), QStringList{u"request close"_s});
}

void TestPageArea::quitClosesTheWindow() {
    ShownScreen s;
    s.press(Qt::CTRL | Qt::Key_Q);
    // As the close button does: the page is asked first.
    QTRY_VERIFY(!s.window->isVisible());
    QCOMPARE(s.log.filter(u"request close"_s), QStringList{u"request close"_s});
}

void TestPageArea::findBarCountsAndCloses() {
    ShownScreen s;
    QVERIFY(!s.findBar()->isVisible());
    s.press(Qt::CTRL | Qt::Key_F);
    QVERIFY(s.findBar()->isVisible());
    QVERIFY(s.findField()->hasFocus());
    s.handle->tools.clear();

    // The keys arrive one by one and each change searches at once, so "ab" gives a search for 'a'
    // and then one for 'ab'.
    QTest::keyClicks(s.findField(), u"ab"_s);
    QCOMPARE(s.handle->tools, (QStringList{u"find 'a'"_s, u"find 'ab'"_s}));
    // The pair is the current match and the number of matches. A total of 0 gives words of its
    // own, not "0 of 0".
    Q_EMIT s.handle->findFinished({3, 12});
    QCOMPARE(s.findBar()->matchesText(), u"3 of 12"_s);
    Q_EMIT s.handle->findFinished({0, 0});
    QCOMPARE(s.findBar()->matchesText(), u"No matches"_s);

    s.handle->tools.clear();
    // Return searches forward, and Enter with Shift searches backward. Both repeat the text in the
    // field.
    QTest::keyClick(s.findField(), Qt::Key_Return);
    QTest::keyClick(s.findField(), Qt::Key_Enter, Qt::ShiftModifier);
    // A page loaded meanwhile is searched too.
    s.handle->emitLoading(LoadingState::NavigationCompleted);
    QCOMPARE(s.handle->tools, (QStringList{u"find 'ab'"_s, u"find 'ab' backward"_s, u"find 'ab'"_s}));

    // Escape is the bar's, also while the page loads: it closes the bar and clears the highlight.
    s.handle->emitLoading(LoadingState::Loading);
    // Cleared after loading began, so the one entry below proves that Escape did not also ask the
    // page to stop.
    s.handle->tools.clear();
    QTest::keyClick(s.findField(), Qt::Key_Escape);
    QVERIFY(!s.findBar()->isVisible());
    QCOMPARE(s.handle->tools, QStringList{u"find ''"_s});
    // The focus goes back to the page, so typing reaches it again without a click.
    QVERIFY(s.handle->view()->hasFocus());
    QCOMPARE(s.findBar()->matchesText(), QString());
    // A late result for a closed bar changes nothing.
    Q_EMIT s.handle->findFinished({1, 2});
    QCOMPARE(s.findBar()->matchesText(), QString());
}

void TestPageArea::zoomSteps_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("to");
    QTest::newRow("in from 100 %") << 1.0 << 1 << 1.1;
    QTest::newRow("out from 100 %") << 1.0 << -1 << 0.9;
    // A step moves to the next level, not by a fixed amount: from 1.0 three steps go through 1.1
    // and 1.25 to 1.5.
    QTest::newRow("three notches in") << 1.0 << 3 << 1.5;
    // 1.15 is no level itself. One step goes to its neighbour on that side, 1.25 going in or 1.1
    // going out, with no rounding to a level first.
    QTest::newRow("in from between levels") << 1.15 << 1 << 1.25;
    QTest::newRow("out from between levels") << 1.15 << -1 << 1.1;
    QTest::newRow("in at the largest") << 5.0 << 1 << 5.0;
    QTest::newRow("out at the smallest") << 0.25 << -1 << 0.25;
    // Steps beyond the last level are dropped, so 40 steps out end at 0.25, the smallest.
    QTest::newRow("far out") << 1.0 << -40 << 0.25;
}

void TestPageArea::zoomSteps() {
    QFETCH(double, from);
    QFETCH(int, steps);
    QFETCH(double, to);
    ShownScreen s;
    // Set on the handle directly: steps are counted from the zoom the handle has, so a value
    // between the levels can be tried.
    s.handle->zoom = from;
    // Ctrl+wheel arrives as steps.
    Q_EMIT s.handle->zoomRequested(steps);
    QCOMPARE(s.handle->zoom, to);
    auto *notice = s.area()->zoomNotice();
    QVERIFY(notice->isVisible());
    // The notice gives the zoom that was reached, and it appears also when the step could change
    // nothing, as at 5.0. It must go away by itself within five seconds.
    QCOMPARE(notice->text(), PageZoom::percentText(to));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 5000);
}

void TestPageArea::zoomIsPerHostAndKept() {
    ShownScreen s;
    // Two steps from 1.0: first 1.1, then 1.25.
    s.press(Qt::CTRL | Qt::Key_Equal);
    s.press(Qt::CTRL | Qt::Key_Equal);
    QCOMPARE(s.handle->zoom, 1.25);
    QCOMPARE(s.area()->zoomNotice()->text(), u"125 %"_s);

    // A host without a stored zoom starts at 1.0 and does not inherit 1.25 from the one before.
    s.handle->emitUrl(QUrl(u"https://other.example/"_s));
    QCOMPARE(s.handle->zoom, 1.0);
    s.press(Qt::CTRL | Qt::Key_Minus);
    // Another path on the first host gets its 1.25 back, since the zoom belongs to the host and
    // not to the page. The 0.9 chosen in between stays with the other host.
    s.handle->emitUrl(QUrl(u"https://service.example/another/page"_s));
    QCOMPARE(s.handle->zoom, 1.25);
    // The engine may forget the zoom when a page loads: it is put back.
    s.handle->zoom = 1.0;
    s.handle->emitLoading(LoadingState::NavigationCompleted);
    QCOMPARE(s.handle->zoom, 1.25);

    s.settings->save();
    // Read through a separate QSettings object, so the values come from the saved file and not
    // from the memory of the settings under test.
    QSettings file(s.settings->filePath(), QSettings::IniFormat);
    QCOMPARE(file.value(u"zoom/service.example"_s).toDouble(), 1.25);
    QCOMPARE(file.value(u"zoom/other.example"_s).toDouble(), 0.9);
    // The page's own size is kept as no setting at all.
    s.press(Qt::CTRL | Qt::Key_0);
    s.settings->save();
    // This object has read the file before; sync() makes it take in the change that was just
    // saved.
    file.sync();
    QVERIFY(!file.contains(u"zoom/service.example"_s));
}

void TestPageArea::savedZoomOutOfRangeIsIgnored() {
    ShownScreen s;
    // 40 is a number but lies far above 5.0, the largest zoom, so the page is shown at 1.0. It is
    // not cut down to 5.0.
    s.settings->setValue(u"zoom/large.example"_s, 40);
    s.settings->setValue(u"zoom/garbled.example"_s, u"big"_s);
    s.handle->emitUrl(QUrl(u"https://large.example/"_s));
    QCOMPARE(s.handle->zoom, 1.0);
    // Has to come before the URL change that causes the warning. The test also fails if the
    // warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Ignoring the setting zoom/garbled.example"_s));
    s.handle->emitUrl(QUrl(u"https://garbled.example/"_s));
    QCOMPARE(s.handle->zoom, 1.0);
}

void TestPageArea::contextMenuItems_data() {
    QTest::addColumn<ContextMenuRequest>("request");
    QTest::addColumn<QStringList>("items");
    ContextMenuRequest page;
    // Only going back is possible, so Forward is listed but disabled; items keep their places in
    // the menu.
    page.canGoBack = true;
    QTest::newRow("page") << page << QStringList{u"Back"_s, u"Forward (off)"_s, u"Reload"_s};

    ContextMenuRequest selection;
    selection.selectedText = u"some words"_s;
    QTest::newRow("selected text") << selection << QStringList{u"Copy"_s};

    ContextMenuRequest link;
    link.linkUrl = QUrl(u"https://service.example/next"_s);
    QTest::newRow("link") << link << QStringList{u"Open link in browser"_s, u"Copy link address"_s};
    // The row above holds its own copy, so the request can be changed and used again. The same is
    // done below with the image and the text field.
    link.linkUrl = QUrl(u"mailto:someone@service.example"_s);
    QTest::newRow("link elsewhere than the web")
        << link << QStringList{u"Open link in browser (off)"_s, u"Copy link address"_s};

    ContextMenuRequest image;
    image.imageUrl = QUrl(u"https://service.example/picture.png"_s);
    QTest::newRow("image") << image << QStringList{u"Copy image"_s, u"Copy image address"_s};
    // With both a link and an image, the link's items come first and a separator divides the two
    // groups.
    image.linkUrl = QUrl(u"https://service.example/next"_s);
    QTest::newRow("image in a link") << image
                                     << QStringList{u"Open link in browser"_s, u"Copy link address"_s, u"-"_s,
                                                    u"Copy image"_s, u"Copy image address"_s};

    ContextMenuRequest field;
    // Cutting and copying stay unset, so those two items are disabled while Paste and Select all
    // work.
    field.isEditable = true;
    field.canPaste = true;
    field.canSelectAll = true;
    QTest::newRow("text field") << field
                                << QStringList{u"Cut (off)"_s, u"Copy (off)"_s, u"Paste"_s, u"-"_s,
                                               u"Select all"_s};
    // The suggestions go above the editing items, each as an item of its own, with a separator
    // after them.
    field.misspelledWord = u"helo"_s;
    field.spellingSuggestions = {u"hello"_s, u"help"_s};
    QTest::newRow("misspelled word") << field
                                     << QStringList{u"hello"_s,      u"help"_s,  u"-"_s, u"Cut (off)"_s,
                                                    u"Copy (off)"_s, u"Paste"_s, u"-"_s, u"Select all"_s};
    // With no suggestions a disabled line takes their place, so the user can see that the word was
    // checked.
    field.spellingSuggestions.clear();
    QTest::newRow("misspelled word without suggestions") << field
                                                         << QStringList{u"No spelling suggestions (off)"_s,
                                                                        u"-"_s,
                                                                        u"Cut (off)"_s,
                                                                        u"Copy (off)"_s,
                                                                        u"Paste"_s,
                                                                        u"-"_s,
                                                                        u"Select all"_s};
}

void TestPageArea::contextMenuItems() {
    QFETCH(ContextMenuRequest, request);
    QFETCH(QStringList, items);
    ShownScreen s;
    Q_EMIT s.handle->contextMenuRequested(request);
    QMenu *menu = nullptr;
    // The menu may open after the signal has returned, so the active popup is looked up until it
    // is a menu.
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QCOMPARE(itemsOf(menu), items);
    // An open popup would still be the active one when the next row looks for its menu.
    menu->close();
}

void TestPageArea::contextMenuItemsAskThePage() {
    ShownScreen s;
    ContextMenuRequest request;
    request.isEditable = true;
    request.canCut = request.canCopy = request.canPaste = request.canSelectAll = true;
    request.misspelledWord = u"helo"_s;
    request.spellingSuggestions = {u"hello"_s};
    request.linkUrl = QUrl(u"https://service.example/next"_s);
    request.imageUrl = QUrl(u"https://service.example/picture.png"_s);
    LinkOpener opener;
    // Links to https now go to the opener and no real browser starts. The handler holds for the
    // whole process, so it is removed again below, while the opener still exists.
    QDesktopServices::setUrlHandler(u"https"_s, &opener, "open");
    // Each item in turn, from a menu opened afresh each time.
    QStringList chosen;
    // The number of items is known only from the menu itself, so the loop ends once i reaches the
    // end of a freshly opened one. That last menu is closed unused.
    for (int i = 0;; ++i) {
        Q_EMIT s.handle->contextMenuRequested(request);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        const QList<QAction *> actions = menu->actions();
        if (i >= actions.size()) {
            menu->close();
            break;
        }
        // Separators are actions too and take up an index, but there is nothing to trigger.
        if (!actions.at(i)->isSeparator()) {
            chosen << actions.at(i)->text();
            actions.at(i)->trigger();
        }
        menu->close();
    }
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QCOMPARE(chosen,
             (QStringList{u"hello"_s, u"Open link in browser"_s, u"Copy link address"_s, u"Copy image"_s,
                          u"Copy image address"_s, u"Cut"_s, u"Copy"_s, u"Paste"_s, u"Select all"_s}));
    // Nine items were chosen, but the page hears of eight: "Open link in browser" goes to the
    // desktop, which the opener records.
    QCOMPARE(s.handle->tools,
             (QStringList{u"replace with hello"_s, u"copy link address"_s, u"copy image"_s,
                          u"copy image address"_s, u"cut"_s, u"copy"_s, u"paste"_s, u"select all"_s}));
    QCOMPARE(opener.opened, QList<QUrl>{request.linkUrl});
}

void TestPageArea::printingGoesThroughTheDialog() {
    ShownScreen s;
    // The slashes, the colon and the dots would be trouble in a file name, which the dialog's
    // document name is checked for.
    s.window->setWindowTitle(u"Invoice 12/2026: ../../notes"_s);
    s.press(Qt::CTRL | Qt::Key_P);
    QPrintDialog *dialog = s.printDialog();
    QVERIFY(dialog && dialog->isVisible());
    // The page's own request while the dialog is up brings no second one.
    Q_EMIT s.handle->printRequested();
    QCOMPARE(s.window->findChildren<QPrintDialog *>().size(), 1);
    // The file the dialog offers is named after the page, without folders.
    QCOMPARE(dialog->printer()->docName(), u"Invoice 12-2026- ..-..-notes"_s);
    dialog->accept();
    // Nothing is printed until the dialog is accepted; then the handle is given the printer and
    // asked to print once.
    QCOMPARE(s.handle->tools, QStringList{u"print"_s});
    QVERIFY(s.handle->printer);
    // Success is silent. The queued events run first, so that a dialog on its way would be seen.
    // From here on a new request is taken again.
    Q_EMIT s.handle->printFinished(true);
    QVERIFY(passQueuedEvents());
    QVERIFY(!s.dialog());

    // The page asks again once done; closing the dialog prints nothing.
    s.handle->tools.clear();
    Q_EMIT s.handle->printRequested();
    // The pointer is assigned again inside the condition, so it refers to the dialog of this
    // second request and not to the one accepted before.
    QTRY_VERIFY((dialog = s.printDialog()) && dialog->isVisible());
    dialog->reject();
    QCOMPARE(s.handle->tools, QStringList{});
}

void TestPageArea::failedPrintingIsTold() {
    ShownScreen s;
    Q_EMIT s.handle->printRequested();
    QPrintDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = s.printDialog()));
    dialog->accept();
    // The dialog was accepted, so the failure comes from the printing itself, and only then is the
    // user told.
    Q_EMIT s.handle->printFinished(false);
    QTRY_VERIFY(s.dialog());
    QCOMPARE(s.dialogTexts(),
             (QStringList{u"Printing failed"_s,
                          u"The page could not be printed. Check the printer, or print to a PDF "
                          u"file, and try again."_s,
                          u"[OK]"_s}));
    s.press(u"OK"_s);
    QTRY_VERIFY(!s.dialog());
}

void TestPageArea::titleFollowsThePage() {
    ShownScreen s;
    Q_EMIT s.handle->titleChanged(u"Inbox (3)"_s);
    // An empty title is replaced with the window's own, so the window is never left without one.
    Q_EMIT s.handle->titleChanged(QString());
    QCOMPARE(s.windowService->titles, (QStringList{u"Inbox (3)"_s, u"Service Window"_s}));
}

void TestPageArea::theWindowAndEveryControlHaveNames() {
    ShownScreen s;
    s.window->setWindowTitle(u"Inbox"_s);
    // A completed download and a find bar with text in it come before the controls are gathered,
    // so that controls they bring are checked too.
    FakeDownload download(u"report.pdf"_s);
    Q_EMIT s.handle->downloadStarted(&download);
    download.set(platform::Download::State::Completed, 2048, 2048);
    s.press(Qt::CTRL | Qt::Key_F);
    QTest::keyClicks(s.findField(), u"inbox"_s);

    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(s.window.get());
    QCOMPARE(window->role(), QAccessible::Window);
    // The accessible name of the window is its title, which a screen reader announces.
    QCOMPARE(window->text(QAccessible::Name), u"Inbox"_s);
    // Buttons, Qt's own among them (the find field's clear button), and fields.
    QList<QWidget *> controls{s.findField()};
    for (QAbstractButton *button : s.window->findChildren<QAbstractButton *>())
        controls << button;
    // Makes sure that the find field really has a button inside, or the loop below could pass
    // without having checked one.
    QVERIFY(s.findField()->findChild<QAbstractButton *>());
    for (QWidget *control : std::as_const(controls)) {
        const QString name = QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
        // A control without a name is reported by its class, since there is no other text to tell
        // which one it was.
        QVERIFY2(!name.isEmpty(), control->metaObject()->className());
    }
}

// The classes with Q_OBJECT are declared in this source file, so moc's output has to be included
// after them; without it their meta-objects, which run the test slots and the link handler, would
// be missing.
QTEST_MAIN(TestPageArea)
#include "tst_page_area.moc"
