// The application's window on the real engine and the real window service, as MyApp builds it:
// its keys, find, zoom kept across a restart, printing to a PDF file, the context menu, the title.
#include "browser/qt/qt_browser_view_handle.h"
#include "engine_page.h"
#include "find_bar.h"
#include "loading_state_listener.h"
#include "local_service.h"
#include "my_app.h"
#include "settings/settings.h"
#include "toolkit/brief_notice.h"
#include "window/qt/qt_window_service.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(platform::LoadingState)

namespace {

// One application window, from MyApp as main builds it, on its own settings file.
struct AppWindow {
    std::shared_ptr<platform::QtWindowService> windowService = std::make_shared<platform::QtWindowService>();
    std::shared_ptr<platform::Settings> settings;
    // Filled in when the application asks for its browser view. The application owns the handle,
    // and this pointer only watches it.
    platform::QtBrowserViewHandle *handle = nullptr;
    std::unique_ptr<platform::ApplicationFrame> frame;

    explicit AppWindow(const QString &settingsFile)
        : settings(std::make_shared<platform::Settings>(settingsFile)) {
        // The services MyApp is given: a factory for the browser view, the window service and the
        // settings. The factory writes to this object through `this`, so an AppWindow has to stay
        // where it was built.
        PlatformServices services{[this] {
                                      auto made = std::make_unique<platform::QtBrowserViewHandle>();
                                      handle = made.get();
                                      return made;
                                  },
                                  windowService, settings, nullptr};
        frame.reset(MyApp(services).build());
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        // The view may come after the window, so `handle` can still be null when this wait begins.
        QTRY_VERIFY_WITH_TIMEOUT(handle && handle->view() && handle->view()->isVisible(), 20000);
    }
    ~AppWindow() {
        // A print dialog takes top-level windows of its own with it (Qt 6.8).
        QList<QPointer<QWidget>> left;
        // Print dialogs and menus can be top-level windows that would outlast the frame and be
        // found by the next row. They are collected first and deleted afterwards, because deleting
        // one can take others with it; the QPointer is then null and the delete does nothing.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QPrintDialog *>(window) || qobject_cast<QMenu *>(window))
                left << window;
        }
        for (const QPointer<QWidget> &window : std::as_const(left))
            delete window.data();
    }

    QWebEnginePage *page() const { return handle->page(); }
    // The engine's inner widget, which receives the keys and clicks in place of the view.
    QWidget *input() const { return handle->view()->focusProxy(); }
    FindBar *findBar() const { return frame->findChild<FindBar *>(); }

    // Loads and waits for the page's load event.
    bool load(const QUrl &url) {
        // Made before the load begins. The last result is the one read, in case an earlier load
        // ends while this one waits.
        QSignalSpy finished(page(), &QWebEnginePage::loadFinished);
        runLoad(url);
        return finished.wait(20000) && finished.last().first().toBool();
    }
    // Returns at once, for pages whose loading state is itself under test.
    void runLoad(const QUrl &url) { page()->load(url); }
    // A click on the page where nothing is, so the keys go to the page as a user's would.
    void focusPage() {
        QTest::mouseClick(input(), Qt::LeftButton, {}, QPoint(8, 8));
        QTRY_VERIFY(input()->hasFocus());
    }
    void press(QKeyCombination key) {
        // Keys go where a user's would, to the widget with the focus. The frame stands in when no
        // widget has it.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : frame.get();
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
    // The result as text, so that one comparison serves numbers, strings and an empty result.
    QString script(const QString &expression) { return evaluate(page(), expression).toString(); }
};

// Dialogs that exist but are hidden are passed over. Null when none is on the screen, which lets
// callers poll it.
QPrintDialog *shownPrintDialog() {
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QPrintDialog *>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Null when no popup is open or when the open one is not a menu.
QMenu *shownMenu() {
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Takes the https links the application hands to the system's browser.
class LinkOpener final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;
    // QDesktopServices calls this by its name, so it has to be invokable and keep the name given
    // to setUrlHandler.
    Q_INVOKABLE void open(const QUrl &url) { opened << url; }
};

// Writes a menu as text: a separator is "-", and a disabled entry gets " (off)" after its name, as
// in "Forward (off)".
QStringList itemsOf(const QMenu *menu) {
    QStringList items;
    for (const QAction *action : menu->actions())
        items << (action->isSeparator() ? u"-"_s
                                        : action->text() + (action->isEnabled() ? u""_s : u" (off)"_s));
    return items;
}

} // namespace

// One local service runs for all cases, while each case opens its own AppWindow and so starts with
// a fresh page, history and set of widgets. Input goes through the real widgets, and results are
// read from the page by script or from the window itself, mostly by polling, since the engine
// works in processes of its own.
class TestBrowserWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keys_data();
    void keys();
    void findShowsMatchesAndCloses();
    void zoomPerHostKeptAcrossARestart();
    void printsThePageToAPdfFile_data();
    void printsThePageToAPdfFile();
    void contextMenuFitsWhatIsUnderThePointer_data();
    void contextMenuFitsWhatIsUnderThePointer();
    void spellingSuggestionReplacesTheWord();
    void titleFollowsThePage();

private:
    QUrl page(const QString &query = {}) const { return m_service.url(u"/test/browser-window"_s + query); }
    // A settings file of each test's own, so no zoom carries over from another.
    QString settingsFile() const {
        return m_settingsDir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u'-' +
                                      QString::fromLatin1(QTest::currentDataTag()) + u".ini"_s);
    }

    LocalService m_service;
    QTemporaryDir m_settingsDir;
};

void TestBrowserWindow::initTestCase() {
    const QString problem = m_service.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The print dialog proposes a file in HOME, so this keeps the PDF out of the user's own
    // folder. Set after the service has started and before a window is built.
    qputenv("HOME", QFile::encodeName(m_service.home()));
}

// Each row names a starting state, one key or mouse button, and what to look at afterwards. A
// probe beginning with "window: " asks the window; any other is run as a script in the page.
void TestBrowserWindow::keys_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("expected");

    // The test page counts its loads in the session storage, which a reload keeps. The first load
    // makes 1, so 2 means exactly one reload.
    const QString loads = u"sessionStorage.getItem('loads')"_s;
    const QString query = u"location.search"_s;
    // Zooming changes the page's devicePixelRatio, so 1.1 reads as 110. Rounding removes the
    // fraction the engine leaves. The values expect a screen with a ratio of 1.
    const QString zoom = u"String(Math.round(devicePixelRatio * 100))"_s;
    const Qt::MouseButton noButton = Qt::NoButton;
    const auto row = [&](const char *name, const QString &setup, QKeyCombination key, const QString &probe,
                         const QString &expected) {
        QTest::newRow(name) << setup << key << noButton << probe << expected;
    };
    row("F5 reloads", {}, Qt::Key_F5, loads, u"2"_s);
    row("Ctrl+R reloads", {}, Qt::CTRL | Qt::Key_R, loads, u"2"_s);
    row("Ctrl+Shift+R reloads past the cache", {}, Qt::CTRL | Qt::SHIFT | Qt::Key_R, loads, u"2"_s);
    row("Shift+F5 reloads past the cache", {}, Qt::SHIFT | Qt::Key_F5, loads, u"2"_s);
    // The first page's address has no query, so an empty result means the window is back on it.
    row("Alt+Left goes back", u"second page"_s, Qt::ALT | Qt::Key_Left, query, QString());
    row("Alt+Right goes forward", u"back from the second page"_s, Qt::ALT | Qt::Key_Right, query,
        u"?page=2"_s);
    // Written out without the helper, which sets no mouse button. The empty key is not used when a
    // button is given.
    QTest::newRow("mouse back button goes back")
        << u"second page"_s << QKeyCombination() << Qt::BackButton << query << QString();
    QTest::newRow("mouse forward button goes forward")
        << u"back from the second page"_s << QKeyCombination() << Qt::ForwardButton << query << u"?page=2"_s;
    row("Ctrl+plus zooms in", {}, Qt::CTRL | Qt::Key_Plus, zoom, u"110"_s);
    row("Ctrl+= zooms in", {}, Qt::CTRL | Qt::Key_Equal, zoom, u"110"_s);
    row("Ctrl+minus zooms out", {}, Qt::CTRL | Qt::Key_Minus, zoom, u"90"_s);
    row("Ctrl+0 resets the zoom", u"zoomed in"_s, Qt::CTRL | Qt::Key_0, zoom, u"100"_s);
    row("Ctrl+F opens the find bar", {}, Qt::CTRL | Qt::Key_F, u"window: find bar"_s, u"shown"_s);
    row("Ctrl+P opens the print dialog", {}, Qt::CTRL | Qt::Key_P, u"window: print dialog"_s, u"shown"_s);
    row("F11 puts the window in full screen", {}, Qt::Key_F11, u"window: full screen"_s, u"true"_s);
    row("F11 leaves the window's full screen", u"window full screen"_s, Qt::Key_F11, u"window: full screen"_s,
        u"false"_s);
    row("Escape stops loading", u"loading"_s, Qt::Key_Escape, u"window: loading"_s, u"false"_s);
    // Escape has two possible meanings here, and leaving full screen has to win.
    row("Escape leaves the page's full screen, also while loading", u"page full screen while loading"_s,
        Qt::Key_Escape, u"window: full screen"_s, u"false"_s);
    row("Ctrl+Q closes the window", {}, Qt::CTRL | Qt::Key_Q, u"window: shown"_s, u"false"_s);
}

// Opens the page, brings the window into the row's starting state, sends one key or click and then
// polls the probe. Each setup step is waited for, so the key meets the state its row describes and
// not one still on its way.
void TestBrowserWindow::keys() {
    QFETCH(QString, setup);
    QFETCH(QKeyCombination, key);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, probe);
    QFETCH(QString, expected);

    AppWindow window(settingsFile());
    QVERIFY(window.load(page()));
    window.focusPage();
    if (setup == u"second page"_s || setup == u"back from the second page"_s) {
        QVERIFY(window.load(page(u"?page=2"_s)));
        if (setup == u"back from the second page"_s) {
            // Going back leaves the second page ahead in the history, which gives the forward key
            // somewhere to go.
            window.page()->triggerAction(QWebEnginePage::Back);
            QTRY_COMPARE(window.script(u"location.search"_s), QString());
        }
    } else if (setup == u"zoomed in"_s) {
        window.press(Qt::CTRL | Qt::Key_Equal);
        QTRY_COMPARE(window.script(u"String(Math.round(devicePixelRatio * 100))"_s), u"110"_s);
    } else if (setup == u"window full screen"_s) {
        window.press(Qt::Key_F11);
        QTRY_VERIFY(window.frame->isFullScreen());
    } else if (setup.startsWith(u"loading"_s) || setup.startsWith(u"page full screen"_s)) {
        // Not load(), which would wait for the end of a load that has to be still running when the
        // key arrives.
        window.runLoad(page(u"?slow=1"_s));
        auto *listener = window.frame->findChild<LoadingStateListener *>();
        // The bar can appear while the old page is still in place, so the address is waited for as
        // well.
        QTRY_VERIFY_WITH_TIMEOUT(listener->showsLoadingBar(), 10000);
        // The new page is there, still loading.
        QTRY_COMPARE_WITH_TIMEOUT(window.script(u"location.search"_s), u"?slow=1"_s, 20000);
        if (setup.startsWith(u"page full screen"_s)) {
            // A page may enter full screen only in answer to a user's action, so this has to be a
            // real click on its element.
            QTest::mouseClick(window.input(), Qt::LeftButton, {}, centreOf(window.page(), u"fs-target"_s));
            QTRY_VERIFY_WITH_TIMEOUT(window.frame->isFullScreen(), 10000);
            // Makes sure the load did not end during the change to full screen; the row would
            // otherwise test a plain Escape.
            QVERIFY(listener->showsLoadingBar());
        }
    }
    // The page keeps the focus through the setup.
    window.focusPage();

    if (button != Qt::NoButton)
        QTest::mouseClick(window.input(), button, {}, QPoint(8, 8));
    else
        window.press(key);

    // A function, so that the macro below asks again at each poll and does not compare one old
    // value.
    const auto actual = [&]() -> QString {
        if (probe == u"window: find bar"_s)
            return window.findBar() && window.findBar()->isVisible() ? u"shown"_s : u"hidden"_s;
        if (probe == u"window: print dialog"_s)
            return shownPrintDialog() ? u"shown"_s : u"hidden"_s;
        if (probe == u"window: full screen"_s)
            return window.frame->isFullScreen() ? u"true"_s : u"false"_s;
        if (probe == u"window: loading"_s)
            return window.frame->findChild<LoadingStateListener *>()->showsLoadingBar() ? u"true"_s
                                                                                        : u"false"_s;
        if (probe == u"window: shown"_s)
            return window.frame->isVisible() ? u"true"_s : u"false"_s;
        return window.script(probe);
    };
    // Polled, because the effects come after the key: a reload, a zoom or a dialog each takes its
    // own time.
    QTRY_COMPARE_WITH_TIMEOUT(actual(), expected, 10000);
    if (setup == u"page full screen while loading"_s) {
        // Escape left full screen and did not stop the load.
        QVERIFY(window.frame->findChild<LoadingStateListener *>()->showsLoadingBar());
    }
}

void TestBrowserWindow::findShowsMatchesAndCloses() {
    AppWindow window(settingsFile());
    QVERIFY(window.load(page()));
    window.focusPage();
    window.press(Qt::CTRL | Qt::Key_F);
    FindBar *bar = window.findBar();
    QTRY_VERIFY(bar->isVisible());
    auto *field = bar->findChild<QLineEdit *>();
    // Typing goes on only once the field has the focus, as it would for a user.
    QTRY_VERIFY(field->hasFocus());

    QTest::keyClicks(field, u"needle"_s);
    // The search runs in the engine and reports back later, so each count is waited for before the
    // next key.
    QTRY_COMPARE(bar->matchesText(), u"1 of 3"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(bar->matchesText(), u"2 of 3"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(bar->matchesText(), u"3 of 3"_s);
    // Shift turns the direction, from the third match back to the second.
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTRY_COMPARE(bar->matchesText(), u"2 of 3"_s);
    // Typed after the text already there, which makes it "needles in a haystack", a text the page
    // does not have.
    QTest::keyClicks(field, u"s in a haystack"_s);
    QTRY_COMPARE(bar->matchesText(), u"No matches"_s);

    QTest::keyClick(field, Qt::Key_Escape);
    QTRY_VERIFY(!bar->isVisible());
    // Closing gives the focus back to the page, so the next keys reach it without a click.
    QTRY_VERIFY(window.input()->hasFocus());
    // Opened again, it keeps the text, selected to type over.
    window.press(Qt::CTRL | Qt::Key_F);
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(field->selectedText(), u"needles in a haystack"_s);
}

void TestBrowserWindow::zoomPerHostKeptAcrossARestart() {
    const QString zoom = u"String(Math.round(devicePixelRatio * 100))"_s;
    // 127.0.0.1 is the same service under another host name.
    QUrl otherHost = page();
    // The zoom is kept by host, so another name for the same service has a zoom of its own and
    // needs no second server.
    otherHost.setHost(u"127.0.0.1"_s);
    {
        AppWindow window(settingsFile());
        QVERIFY(window.load(page()));
        window.focusPage();
        // Two steps up: from 100 to 110, then to 125.
        window.press(Qt::CTRL | Qt::Key_Equal);
        window.press(Qt::CTRL | Qt::Key_Equal);
        // Shown for a moment.
        auto *notice = window.frame->findChild<platform::BriefNotice *>();
        // Checked without waiting, as the notice has to be there as soon as the key was handled
        // and disappears by itself.
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), u"125 %"_s);
        QTRY_COMPARE(window.script(zoom), u"125"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 5000);

        QVERIFY(window.load(otherHost));
        // The other host starts at its own size and does not take over the 125.
        QTRY_COMPARE(window.script(zoom), u"100"_s);
        // Ctrl and the wheel step the same levels.
        window.focusPage();
        // One notch of the wheel towards the user with Ctrl held, which is one step down, from 100
        // to 90.
        QWheelEvent wheel(QPointF(20, 20), window.input()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.input(), &wheel);
        QTRY_COMPARE(window.script(zoom), u"90"_s);

        // Another page on the first host: the zoom follows the host, not the single address.
        QVERIFY(window.load(page(u"?page=2"_s)));
        QTRY_COMPARE(window.script(zoom), u"125"_s);
        // What the application does when it quits.
        window.settings->save();
    }
    // A second application on the same settings file, built after the block above has destroyed
    // the first.
    AppWindow restarted(settingsFile());
    QVERIFY(restarted.load(page()));
    QTRY_COMPARE(restarted.script(zoom), u"125"_s);
    QVERIFY(restarted.load(otherHost));
    QTRY_COMPARE(restarted.script(zoom), u"90"_s);
    // Back to the page's own size: nothing kept.
    restarted.focusPage();
    restarted.press(Qt::CTRL | Qt::Key_0);
    QTRY_COMPARE(restarted.script(zoom), u"100"_s);
    restarted.settings->save();
    // Reads the file directly, past the application's own settings: a host at the normal size must
    // leave no key behind, not a stored 100.
    QVERIFY(!QSettings(settingsFile(), QSettings::IniFormat).contains(u"zoom/127.0.0.1"_s));
}

void TestBrowserWindow::printsThePageToAPdfFile_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+P") << u"key"_s;
    QTest::newRow("window.print()") << u"page"_s;
}

void TestBrowserWindow::printsThePageToAPdfFile() {
    QFETCH(QString, how);
    // Without a printer the dialog offers a PDF file named after the page, in HOME.
    const QString pdf = QDir(m_service.home()).filePath(u"Browser window test.pdf"_s);
    // Each row writes the same name, so a PDF from the row before could otherwise be taken for
    // this one's.
    QFile::remove(pdf);
    AppWindow window(settingsFile());
    QVERIFY(window.load(page()));
    window.focusPage();
    if (how == u"key"_s)
        window.press(Qt::CTRL | Qt::Key_P);
    else
        QTest::mouseClick(window.input(), Qt::LeftButton, {}, centreOf(window.page(), u"print"_s));
    QPrintDialog *dialog = nullptr;
    // Assigns inside the check, so the dialog found by the last poll is the one used below.
    QTRY_VERIFY_WITH_TIMEOUT((dialog = shownPrintDialog()), 10000);
    QCOMPARE(dialog->printer()->outputFormat(), QPrinter::PdfFormat);
    // Set up before the dialog is accepted, so that the end of the printing cannot be missed.
    QSignalSpy printed(window.handle, &platform::BrowserViewHandle::printFinished);
    // Stands in for pressing the dialog's Print button.
    dialog->accept();

    QTRY_COMPARE_WITH_TIMEOUT(printed.size(), 1, 60000);
    QCOMPARE(printed.first().first().toBool(), true);
    QProcess pdftotext;
    // The dash sends the text to standard output, so no second file is made.
    pdftotext.start(u"pdftotext"_s, {pdf, u"-"_s});
    QVERIFY2(pdftotext.waitForFinished(20000), "pdftotext (poppler-utils) did not run");
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The PDF's layout can break the line or widen its gaps. simplified() turns each run of white
    // space into one space before the search.
    QVERIFY2(text.simplified().contains(u"A needle in the first line"_s), qPrintable(text));
}

void TestBrowserWindow::contextMenuFitsWhatIsUnderThePointer_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QStringList>("items");
    // The case loads two pages, so there is one to go back to and none ahead, which is why only
    // Forward is off.
    QTest::newRow("page") << u"state"_s << QStringList{u"Back"_s, u"Forward (off)"_s, u"Reload"_s};
    QTest::newRow("link") << u"link"_s << QStringList{u"Open link in browser"_s, u"Copy link address"_s};
    QTest::newRow("image") << u"picture"_s << QStringList{u"Copy image"_s, u"Copy image address"_s};
    // Nothing is selected, so there is nothing to cut or copy. Paste is on because the case fills
    // the clipboard first.
    QTest::newRow("text field") << u"field"_s
                                << QStringList{u"Cut (off)"_s, u"Copy (off)"_s, u"Paste"_s, u"-"_s,
                                               u"Select all"_s};
}

void TestBrowserWindow::contextMenuFitsWhatIsUnderThePointer() {
    QFETCH(QString, element);
    QFETCH(QStringList, items);
    AppWindow window(settingsFile());
    QVERIFY(window.load(page()));
    QVERIFY(window.load(page(u"?page=2"_s)));
    // The clipboard is shared with whatever ran before, so its content is set here and not
    // assumed.
    if (element == u"field"_s)
        QApplication::clipboard()->setText(u"something to paste"_s);
    QPoint at = centreOf(window.page(), element);
    if (element == u"field"_s)
        at.rx() += 100; // past the text, on no word
    QTest::mouseClick(window.input(), Qt::RightButton, {}, at);
    QMenu *menu = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((menu = shownMenu()), 10000);
    QCOMPARE(itemsOf(menu), items);
    // The rest tries out the link's two entries, in the order just compared.
    if (element != u"link"_s)
        return;
    // The link leaves for the system's browser; its address can be copied.
    LinkOpener opener;
    // Takes https addresses for the moment, so that no real browser starts. The handler is removed
    // right after the click because `opener` is gone when the case ends.
    QDesktopServices::setUrlHandler(u"https"_s, &opener, "open");
    menu->actions().at(0)->trigger();
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QCOMPARE(opener.opened, QList<QUrl>{page(u"?page=2"_s)});
    // The window itself has to stay on its page when a link is handed over.
    QCOMPARE(window.script(u"location.search"_s), u"?page=2"_s);
    QTest::mouseClick(window.input(), Qt::RightButton, {}, at);
    QTRY_VERIFY((menu = shownMenu()));
    menu->actions().at(1)->trigger();
    QTRY_COMPARE(QApplication::clipboard()->text(), page(u"?page=2"_s).toString());
}

void TestBrowserWindow::spellingSuggestionReplacesTheWord() {
    AppWindow window(settingsFile());
    QVERIFY(window.load(page()));
    // The field is checked once it has the focus.
    evaluate(window.page(), u"document.getElementById('field').focus()"_s);
    // The field's place in the page comes back as [x, y, height]. With a y of 100 and a height of
    // 20 the click lands at 110, on the middle of the line, and 22 pixels in from the left it
    // meets the first word.
    const QVariantList box =
        evaluate(window.page(), u"(() => { const r = document.getElementById('field')"
                                u".getBoundingClientRect(); return [r.x, r.y, r.height]; })()"_s)
            .toList();
    const QPoint onFirstWord(box[0].toInt() + 22, box[1].toInt() + box[2].toInt() / 2);
    // Keeps the requests behind the menus, which say what the checker had found at the time of
    // each click.
    QSignalSpy requests(window.handle, &platform::BrowserViewHandle::contextMenuRequested);
    QMenu *menu = nullptr;
    // Until the checker has marked the word, the menu has no suggestions yet.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // A menu from an earlier try has to go first, or the next click would only close it
            // and shownMenu() could return the old one.
            if (QMenu *open = shownMenu())
                open->close();
            QTest::mouseClick(window.input(), Qt::RightButton, {}, onFirstWord);
            if (!QTest::qWaitFor([&] { return shownMenu() != nullptr; }, 3000))
                return false;
            menu = shownMenu();
            // Empty while the word is unmarked, which makes the outer check try again with a new
            // click.
            return !requests.last().first().value<platform::ContextMenuRequest>().misspelledWord.isEmpty();
        }(),
        20000);
    const auto request = requests.last().first().value<platform::ContextMenuRequest>();
    QCOMPARE(request.misspelledWord, u"helo"_s);
    QVERIFY2(request.spellingSuggestions.contains(u"hello"_s),
             qPrintable(request.spellingSuggestions.join(u", ")));
    // The suggestions come first and their number depends on the dictionary, so the comparison
    // starts at the first separator. Cut and Copy without " (off)" show that there is a selection.
    const QStringList items = itemsOf(menu);
    // The word under the pointer is selected.
    QCOMPARE(items.mid(items.indexOf(u"-"_s)),
             (QStringList{u"-"_s, u"Cut"_s, u"Copy"_s, u"Paste"_s, u"-"_s, u"Select all"_s}));
    for (QAction *action : menu->actions()) {
        if (action->text() == u"hello"_s)
            action->trigger();
    }
    // Only the first word changes: the second misspelled one stays, so the suggestion replaced the
    // selection and not the whole text.
    QTRY_COMPARE(window.script(u"document.getElementById('field').value"_s), u"hello wrld"_s);
}

void TestBrowserWindow::titleFollowsThePage() {
    AppWindow window(settingsFile());
    QVERIFY(window.load(page()));
    QTRY_COMPARE(window.frame->windowTitle(), u"Browser window test"_s);
    // A page without a title: the window falls back to the application's name and does not keep
    // the last page's title.
    QVERIFY(window.load(m_service.url(u"/test/untitled"_s)));
    QTRY_COMPARE(window.frame->windowTitle(), u"Service Window"_s);
}

QTEST_MAIN(TestBrowserWindow)
#include "tst_browser_window.moc"
