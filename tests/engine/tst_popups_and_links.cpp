// Where the windows and links a page opens go, on the real engine with real clicks.
#include "browser/qt/popup_window.h"
#include "browser/qt/popup_windows.h"
#include "engine_page.h"
#include "local_service.h"
#include "url_catcher.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The application's warnings while it lives; they are passed on as well.
class WarningLog {
public:
    // Installing returns the handler that was active before, and m_previous keeps it for record()
    // to call and for the destructor to restore.
    WarningLog()
        : m_previous(qInstallMessageHandler(record)) {
        s_current = this;
    }
    ~WarningLog() {
        // The old handler comes back before s_current is cleared, so record() is no longer
        // installed once the pointer it uses is null.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    // True if a single warning contains the text, matched with upper and lower case told apart.
    bool has(const QString &text) const {
        return std::any_of(m_lines.cbegin(), m_lines.cend(),
                           [&](const QString &line) { return line.contains(text); });
    }
    QString all() const { return m_lines.join(u'\n'); }

private:
    // Qt takes a plain function pointer here, so this is static and finds its object through
    // s_current. Only one log may therefore live at a time.
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (type == QtWarningMsg)
            s_current->m_lines << message;
        // Each message goes on to the previous handler, whatever its type. While a test runs that
        // is QtTest's own, which the failOnWarning() rule set in init() depends on.
        s_current->m_previous(type, context, message);
    }

    static inline WarningLog *s_current = nullptr;
    QtMessageHandler m_previous;
    QStringList m_lines;
};

// The page's elements that the rows click: #probe does what the row asks, #sentinel opens a new
// tab of a known address, which reaches the system browser only after #probe was dealt with.
QString jsString(QString text) {
    // Backslashes are doubled before the quotes are escaped; the other way round, the backslashes
    // added for the quotes would be doubled too and the string would end early. For example
    // javascript:'x' becomes 'javascript:\'x\''.
    return u"'"_s + text.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s) + u"'"_s;
}

// Builds a script that replaces the page's body with the two elements. The how argument must be
// one of the five names tested below: with any other, a stays undefined and the script throws at
// a.id. The pop-up variant adds a random number to the window name, since opening a name already
// in use would reuse that window instead of asking for a new one.
QString probePage(const QString &how, const QUrl &target) {
    const QString address = jsString(target.toString(QUrl::FullyEncoded));
    QString probe;
    if (how == u"link"_s)
        probe = u"a = document.createElement('a'); a.href = address;"_s;
    else if (how == u"new-tab link"_s)
        probe = u"a = document.createElement('a'); a.href = address; a.target = '_blank';"_s;
    else if (how == u"window.open"_s)
        probe = u"a = document.createElement('button'); a.onclick = () => window.open(address);"_s;
    else if (how == u"pop-up"_s)
        probe =
            u"a = document.createElement('button');"
            u" a.onclick = () => window.open(address, 'probe' + Math.random(), 'width=500,height=600');"_s;
    else if (how == u"location"_s)
        probe = u"a = document.createElement('button'); a.onclick = () => { location.href = address; };"_s;
    // Emptying the body first lets one page be probed several times without duplicate ids. The
    // elements have fixed places that do not overlap, #probe from 0 to 150 pixels down and
    // #sentinel from 300 to 450, so a click at a centre hits just the one meant. Both values go in
    // with a single arg() call, so percent escapes in the address, such as %3C, are not taken for
    // place markers.
    return u"(() => { const address = %1; let a;"
           u" document.body.innerHTML = '';"
           u" %2"
           u" a.id = 'probe'; a.textContent = 'probe';"
           u" a.style = 'position: fixed; left: 0; top: 0; width: 300px; height: 150px; display: block;';"
           u" document.body.append(a);"
           u" const s = document.createElement('a'); s.id = 'sentinel'; s.textContent = 'sentinel';"
           u" s.href = '/test/popup-target?sentinel'; s.target = '_blank';"
           u" s.style = 'position: fixed; left: 0; top: 300px; width: 300px; height: 150px; display: block;';"
           u" document.body.append(s); })()"_s.arg(address, probe);
}

} // namespace

// One service and one catcher serve the whole class, while each test builds its own ShownHandle,
// sets the policy, loads /test/popup-target and then puts its own elements or scripts into that
// page. Results are read from three places: the handle's list of pop-ups, the addresses that
// reached the system, and the page's own address.
class TestPopupsAndLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void outcomes_data();
    void outcomes();
    void signInPopupPostsToItsOpenerAndCloses();
    void popupShowsItsHostAndASaneSize_data();
    void popupShowsItsHostAndASaneSize();
    void atMostThreePopupsAtOnce();
    void windowsOnLoadAreAllRefused();
    void popupsCloseWhenTheOpenerGoesToAnotherSite();
    void popupsCloseWithTheHandle();

private:
    QUrl resolve(const QString &address) const;
    // A click on the element with this id in the page, as the user makes it.
    void click(ShownHandle &shown, const QString &id, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {});
    // Opens the sign-in pop-up of the probe page with a real click.
    platform::PopupWindow *openPopup(ShownHandle &shown, const QString &address);

    LocalService m_service;
    // Holds what the application passed to the system. init() empties it before each test and data
    // row, so a test can compare the whole list and not just look for an entry.
    std::unique_ptr<UrlCatcher> m_system;
};

void TestPopupsAndLinks::initTestCase() {
    const QString problem = m_service.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // This has to follow start(), which provides the directory, and come before the first engine
    // page, because the engine looks under HOME when it starts.
    qputenv("HOME", QFile::encodeName(m_service.home()));
    // Schemes that must be refused, file and probe-custom, are caught as well: one that slipped
    // through would show up in the list instead of starting a program on the machine.
    m_system = std::make_unique<UrlCatcher>(
        QStringList{u"https"_s, u"http"_s, u"mailto"_s, u"tel"_s, u"probe-custom"_s, u"file"_s});
}

void TestPopupsAndLinks::init() {
    // QtTest forgets this rule at the end of each test function, so it is set again here and not
    // once in initTestCase().
    QTest::failOnWarning(QRegularExpression(u"Release of profile requested"_s));
    m_system->urls.clear();
}

QUrl TestPopupsAndLinks::resolve(const QString &address) const {
    if (address.startsWith(u'/'))
        return m_service.url(address);
    // The same service under another host name: another site.
    if (address.startsWith(u"other:"_s)) {
        QUrl url = m_service.url(address.mid(6));
        url.setHost(u"127.0.0.1"_s);
        return url;
    }
    return QUrl(address);
}

void TestPopupsAndLinks::click(ShownHandle &shown, const QString &id, Qt::MouseButton button,
                               Qt::KeyboardModifiers modifiers) {
    // The position is asked from the page at each click, because probePage() rebuilds the
    // elements. A null point fails the test; QVERIFY leaves only this helper, so the caller still
    // runs on.
    const QPoint at = centreOf(shown.handle.page(), id);
    QVERIFY(!at.isNull());
    QTest::mouseClick(shown.input(), button, modifiers, at);
}

void TestPopupsAndLinks::outcomes_data() {
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("outcome");
    // True demands a warning with "Refused" and one with the target's scheme. False makes no claim
    // about the log, so it does not mean that the refusal was silent.
    QTest::addColumn<bool>("logged");

    // how: link, new-tab link, window.open (no features), pop-up (with size features), location;
    // press: click, middle, ctrl, or script (the page's own click, without the user).
    // outcome: pop-up (a window of the application), browser or handler (the system's), in place
    // (the page itself goes there), refused.
    QTest::newRow("sign-in pop-up") << 1 << u"pop-up"_s << u"click"_s << u"/test/popup-target"_s
                                    << u"pop-up"_s << false;
    QTest::newRow("sign-in pop-up on another site")
        << 1 << u"pop-up"_s << u"click"_s << u"other:/test/popup-target"_s << u"pop-up"_s << false;
    // With no address there is nothing to wait for in the window, so outcomes() checks only that
    // it opened.
    QTest::newRow("empty pop-up the script fills")
        << 1 << u"pop-up"_s << u"click"_s << QString() << u"pop-up"_s << false;
    QTest::newRow("pop-up without a click")
        << 1 << u"pop-up"_s << u"script"_s << u"/test/popup-target"_s << u"refused"_s << false;
    QTest::newRow("window.open without features")
        << 1 << u"window.open"_s << u"click"_s << u"/test/popup-target"_s << u"browser"_s << false;
    QTest::newRow("window.open without a click")
        << 1 << u"window.open"_s << u"script"_s << u"/test/popup-target"_s << u"refused"_s << false;
    QTest::newRow("target=_blank link")
        << 1 << u"new-tab link"_s << u"click"_s << u"/test/popup-target"_s << u"browser"_s << false;
    QTest::newRow("target=_blank without a click")
        << 1 << u"new-tab link"_s << u"script"_s << u"/test/popup-target"_s << u"refused"_s << false;
    QTest::newRow("middle click") << 1 << u"link"_s << u"middle"_s << u"/test/popup-target"_s << u"browser"_s
                                  << false;
    QTest::newRow("Ctrl click") << 1 << u"link"_s << u"ctrl"_s << u"/test/popup-target"_s << u"browser"_s
                                << false;
    // The other host makes the target differ from the start page, so arriving there can be told
    // from never having left.
    QTest::newRow("link to another site stays in the window")
        << 1 << u"link"_s << u"click"_s << u"other:/test/popup-target"_s << u"in place"_s << false;
    QTest::newRow("script goes to another site")
        << 1 << u"location"_s << u"script"_s << u"other:/test/popup-target"_s << u"in place"_s << false;
    QTest::newRow("mailto link") << 1 << u"link"_s << u"click"_s << u"mailto:someone@example.com"_s
                                 << u"handler"_s << false;
    QTest::newRow("tel link") << 1 << u"link"_s << u"click"_s << u"tel:+15555550100"_s << u"handler"_s
                              << false;
    QTest::newRow("mailto in a new tab")
        << 1 << u"new-tab link"_s << u"click"_s << u"mailto:someone@example.com"_s << u"handler"_s << false;
    // The same address that a click may hand to the mail program is refused when a script goes
    // there by itself.
    QTest::newRow("mailto without a click")
        << 1 << u"location"_s << u"script"_s << u"mailto:someone@example.com"_s << u"refused"_s << false;
    QTest::newRow("custom scheme link")
        << 1 << u"link"_s << u"click"_s << u"probe-custom://open/thing"_s << u"refused"_s << true;
    QTest::newRow("custom scheme in a new tab")
        << 1 << u"new-tab link"_s << u"click"_s << u"probe-custom://open/thing"_s << u"refused"_s << true;
    QTest::newRow("custom scheme pop-up")
        << 1 << u"pop-up"_s << u"click"_s << u"probe-custom://open/thing"_s << u"refused"_s << true;
    QTest::newRow("file link") << 1 << u"link"_s << u"click"_s << u"file:///etc/hostname"_s << u"refused"_s
                               << false;
    QTest::newRow("file in a new tab")
        << 1 << u"new-tab link"_s << u"click"_s << u"file:///etc/hostname"_s << u"refused"_s << false;
    // The quotes in this address also put jsString() to work.
    QTest::newRow("javascript: in a new tab")
        << 1 << u"new-tab link"_s << u"click"_s << u"javascript:'x'"_s << u"refused"_s << false;
    QTest::newRow("data: at the top level")
        << 1 << u"link"_s << u"click"_s << u"data:text/html,<p>hi</p>"_s << u"refused"_s << false;
    QTest::newRow("data: pop-up") << 1 << u"pop-up"_s << u"click"_s << u"data:text/html,<p>hi</p>"_s
                                  << u"refused"_s << true;
    QTest::newRow("policy 0: a new tab opens in the application")
        << 0 << u"new-tab link"_s << u"click"_s << u"/test/popup-target"_s << u"pop-up"_s << false;
    // The query makes the target differ from the page already loaded; without it the address
    // comparison would hold before anything had happened.
    QTest::newRow("policy 2: a pop-up loads in place")
        << 2 << u"pop-up"_s << u"click"_s << u"/test/popup-target?in-place"_s << u"in place"_s << false;
}

// Runs one row: prepare the page, press the probe in the way asked, then wait for the expected
// outcome and check that none of the others happened as well.
void TestPopupsAndLinks::outcomes() {
    QFETCH(int, policy);
    QFETCH(QString, how);
    QFETCH(QString, press);
    QFETCH(QString, address);
    QFETCH(QString, outcome);
    QFETCH(bool, logged);
    const QUrl target = resolve(address);
    // Declared before the handle, so it is destroyed after it and also hears warnings given while
    // the handle goes away.
    WarningLog warnings;
    ShownHandle shown;
    shown.show();
    runTask(shown.handle.setPopupWindowPolicy(policy));
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    QWebEnginePage *page = shown.handle.page();
    // Read back from the page after loading, as the reference for the outcomes in which the page
    // has to stay where it is.
    const QUrl start = page->url();
    evaluate(page, probePage(how, target));
    // Counted after the application's window is up and before the press, so a difference later on
    // can only come from the probe.
    const auto windowsBefore = QApplication::topLevelWidgets().size();

    // Calling click() from a script brings no user input with it, whereas the other three presses
    // send real mouse events to the widget.
    if (press == u"script"_s)
        evaluate(page, u"document.getElementById('probe').click()"_s);
    else if (press == u"middle"_s)
        click(shown, u"probe"_s, Qt::MiddleButton);
    else if (press == u"ctrl"_s)
        click(shown, u"probe"_s, Qt::LeftButton, Qt::ControlModifier);
    else
        click(shown, u"probe"_s);

    platform::PopupWindows *popups = shown.handle.popups();
    if (outcome == u"pop-up"_s) {
        // The window is listed before its page has arrived at the target, so the number and the
        // address are waited for one after the other.
        QTRY_COMPARE_WITH_TIMEOUT(popups->windows().size(), 1, 10000);
        if (!target.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(popups->windows().first()->url(), target, 10000);
        QVERIFY(m_system->urls.isEmpty());
    } else if (outcome == u"browser"_s || outcome == u"handler"_s) {
        // Comparing the whole list also catches an address that was handed over twice or changed
        // on the way.
        QTRY_COMPARE_WITH_TIMEOUT(m_system->urls, QList<QUrl>{target}, 10000);
        QVERIFY(popups->windows().isEmpty());
        QCOMPARE(page->url(), start);
    } else if (outcome == u"in place"_s) {
        QTRY_COMPARE_WITH_TIMEOUT(page->url(), target, 10000);
        QVERIFY(popups->windows().isEmpty());
        QVERIFY(m_system->urls.isEmpty());
    } else {
        // The sentinel's new tab reaches the system browser after the probe was dealt with.
        click(shown, u"sentinel"_s);
        // That nothing happened cannot be waited for, so the sentinel marks the end of the wait.
        // The list must hold its address alone: a probe that had gone out too would make two
        // entries.
        QTRY_COMPARE_WITH_TIMEOUT(m_system->urls,
                                  QList<QUrl>{m_service.url(u"/test/popup-target?sentinel"_s)}, 10000);
        QVERIFY(popups->windows().isEmpty());
        QCOMPARE(page->url(), start);
        // Counts all top-level widgets, so a window that is missing from the handle's own list is
        // noticed too.
        QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore);
    }
    if (logged) {
        const QString scheme = target.isEmpty() ? QString() : target.scheme();
        QVERIFY2(warnings.has(u"Refused"_s) && warnings.has(scheme), qPrintable(warnings.all()));
    }
    // The page stays responsive whatever it asked for.
    QCOMPARE(evaluate(page, u"1 + 1"_s).toInt(), 2);
}

platform::PopupWindow *TestPopupsAndLinks::openPopup(ShownHandle &shown, const QString &address) {
    evaluate(shown.handle.page(), probePage(u"pop-up"_s, resolve(address)));
    // Waiting for growth and not for a fixed number makes this work with other pop-ups already
    // open. After ten seconds without a new window the result is null, which the callers check;
    // otherwise the newest window is taken from the end of the list.
    const auto before = shown.handle.popups()->windows().size();
    click(shown, u"probe"_s);
    if (!QTest::qWaitFor([&] { return shown.handle.popups()->windows().size() > before; }, 10000))
        return nullptr;
    return shown.handle.popups()->windows().last();
}

void TestPopupsAndLinks::signInPopupPostsToItsOpenerAndCloses() {
    ShownHandle shown;
    shown.show();
    runTask(shown.handle.setPopupWindowPolicy(1));
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    QWebEnginePage *page = shown.handle.page();
    // The listener sits on the window object, so it outlives the new body that openPopup() puts
    // into the page. It has to be there before the pop-up posts, as a message without a listener
    // is lost.
    evaluate(
        page,
        u"window.received = ''; addEventListener('message', e => { window.received = e.data.token; })"_s);
    // A QPointer turns null when its object is deleted, which is how the end of the window is seen
    // further down.
    QPointer<platform::PopupWindow> popup = openPopup(shown, u"/test/popup-target?provider"_s);
    QVERIFY(popup);
    QTRY_COMPARE_WITH_TIMEOUT(popup->url(), m_service.url(u"/test/popup-target?provider"_s), 10000);
    QVERIFY(popup->isVisible());
    // The provider's document, not the empty one the window starts with, which is complete at once.
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(popup->page(), u"document.readyState === 'complete' && location.search === '?provider'"_s)
            .toBool(),
        10000);
    // The provider's page hands the token to its opener and closes itself.
    evaluate(popup->page(), u"window.opener.postMessage({token: 'abc123'}, '*'); window.close()"_s);
    // The message crosses from one page to the other asynchronously, so the opener is asked
    // repeatedly until the token is there.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, u"window.received"_s).toString(), u"abc123"_s, 10000);
    // The window has to be deleted, not merely hidden, after the page's own window.close().
    QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 10000);
    QVERIFY(shown.handle.popups()->windows().isEmpty());
}

void TestPopupsAndLinks::popupShowsItsHostAndASaneSize_data() {
    QTest::addColumn<QString>("features");
    // An invalid size stands for "no exact size": the test then checks the limit of nine tenths of
    // the screen instead.
    QTest::addColumn<QSize>("size");
    QTest::newRow("asked size") << u"width=500,height=600"_s << QSize(500, 600);
    // A request for 10 by 10 is raised to the minimum of 320 by 240.
    QTest::newRow("too small") << u"width=10,height=10"_s << QSize(320, 240);
    // Never larger than most of the screen, wherever the page asks to put it.
    QTest::newRow("too large, off screen") << u"width=100000,height=100000,left=-5000,top=-5000"_s << QSize();
}

void TestPopupsAndLinks::popupShowsItsHostAndASaneSize() {
    QFETCH(QString, features);
    QFETCH(QSize, size);
    ShownHandle shown;
    shown.show();
    runTask(shown.handle.setPopupWindowPolicy(1));
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    const QUrl target = resolve(u"other:/test/popup-target"_s);
    // The features are swapped in by replacing the exact text that probePage() writes, so the two
    // literals must stay the same. If they differed, each row would silently ask for 500 by 600.
    evaluate(shown.handle.page(),
             probePage(u"pop-up"_s, target).replace(u"'width=500,height=600'"_s, u"'%1'"_s.arg(features)));
    click(shown, u"probe"_s);
    QTRY_COMPARE_WITH_TIMEOUT(shown.handle.popups()->windows().size(), 1, 10000);
    platform::PopupWindow *popup = shown.handle.popups()->windows().first();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    // The title has to be the host and port of the page shown, so that the user can see which site
    // is asking.
    QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle(), u"127.0.0.1:%1"_s.arg(target.port()), 10000);
    const QRect screen = popup->screen()->availableGeometry();
    if (size.isValid())
        QCOMPARE(popup->size(), size);
    else
        QVERIFY(popup->width() <= screen.width() * 0.9 && popup->height() <= screen.height() * 0.9);
    // The whole window has to lie in the usable part of the screen. For the row that asks for
    // left=-5000 this means it was moved, not only made smaller.
    QVERIFY(screen.contains(popup->geometry()));
}

// Fills the limit, goes one over it, then frees a place and uses it again. The loop follows
// mostOpenAtOnce, but the warning text and the queries ?4 and ?5 are written for a limit of three
// and must change along with it.
void TestPopupsAndLinks::atMostThreePopupsAtOnce() {
    WarningLog warnings;
    ShownHandle shown;
    shown.show();
    runTask(shown.handle.setPopupWindowPolicy(1));
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    for (int i = 1; i <= platform::PopupWindows::mostOpenAtOnce; ++i) {
        QVERIFY(openPopup(shown, u"/test/popup-target?%1"_s.arg(i)));
        QCOMPARE(shown.handle.popups()->windows().size(), i);
    }
    // The fourth is refused, and says so.
    evaluate(shown.handle.page(), probePage(u"pop-up"_s, m_service.url(u"/test/popup-target?4"_s)));
    click(shown, u"probe"_s);
    // The warning shows that the request was dealt with; only after it does an unchanged number of
    // windows prove anything.
    QTRY_VERIFY2_WITH_TIMEOUT(warnings.has(u"3 are open already"_s), qPrintable(warnings.all()), 10000);
    QCOMPARE(shown.handle.popups()->windows().size(), platform::PopupWindows::mostOpenAtOnce);
    // Once one closes, there is room again.
    shown.handle.popups()->windows().first()->close();
    // Closing takes effect through the event loop, so the shorter list is waited for.
    QTRY_COMPARE(shown.handle.popups()->windows().size(), platform::PopupWindows::mostOpenAtOnce - 1);
    QVERIFY(openPopup(shown, u"/test/popup-target?5"_s));
}

void TestPopupsAndLinks::windowsOnLoadAreAllRefused() {
    ShownHandle shown;
    shown.show();
    runTask(shown.handle.setPopupWindowPolicy(1));
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    QWebEnginePage *page = shown.handle.page();
    // Hundreds of windows without a click: the page gets none, and the window goes on meanwhile.
    int ticks = 0;
    // The timer fires only while the application's event loop runs. A tick counted during the
    // script below shows that the window was not blocked by it.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    // A refused window.open() returns null, so the script counts just the windows it was given.
    // Each has a name of its own, so none can pass as a reused window. The script may take up to
    // two minutes.
    const QVariant opened =
        evaluate(page,
                 u"(() => { let opened = 0; for (let i = 0; i < 300; ++i)"
                 u" if (window.open('/test/popup-target?' + i, 'w' + i, 'width=300,height=300'))"
                 u" ++opened; return opened; })()"_s,
                 120000);
    ticker.stop();
    QCOMPARE(opened, QVariant(0));
    QVERIFY(ticks > 0);
    QVERIFY(shown.handle.popups()->windows().isEmpty());
    // Two hundred from one click: never more than the limit.
    evaluate(
        page,
        u"document.body.innerHTML = '<button id=\"storm\" style=\"width:300px;height:150px\">storm</button>';"
        u"document.getElementById('storm').onclick = () => { for (let i = 0; i < 200; ++i)"
        u" window.open('/test/popup-target?click' + i, 'c' + i, 'width=300,height=300'); };"_s);
    click(shown, u"storm"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.handle.popups()->windows().isEmpty(), 10000);
    // A page runs one script at a time, so this answer comes after the click handler has made all
    // 200 calls, and the number checked next is not read halfway.
    QCOMPARE(evaluate(page, u"1 + 1"_s).toInt(), 2);
    QVERIFY(shown.handle.popups()->windows().size() <= platform::PopupWindows::mostOpenAtOnce);
    // The surplus windows must not be passed on to the system browser either.
    QVERIFY(m_system->urls.isEmpty());
}

void TestPopupsAndLinks::popupsCloseWhenTheOpenerGoesToAnotherSite() {
    ShownHandle shown;
    shown.show();
    runTask(shown.handle.setPopupWindowPolicy(1));
    QVERIFY(shown.load(m_service.url(u"/test/popup-target"_s)));
    // The pop-up already shows the site the opener goes to later. It has to close all the same,
    // because what counts is that the opener leaves its own site.
    QPointer<platform::PopupWindow> popup = openPopup(shown, u"other:/test/popup-target"_s);
    QVERIFY(popup);
    // Within its own site the opener may go where it likes.
    QVERIFY(shown.load(m_service.url(u"/test/popup-target?next"_s)));
    // Still the same window: the pointer would be null if the load within the site had closed it.
    QVERIFY(popup);
    QVERIFY(shown.load(resolve(u"other:/test/popup-target"_s)));
    QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 10000);
}

void TestPopupsAndLinks::popupsCloseWithTheHandle() {
    // Held by pointer so that the handle can be destroyed inside the test, after its release.
    auto shown = std::make_unique<ShownHandle>();
    shown->show();
    runTask(shown->handle.setPopupWindowPolicy(1));
    QVERIFY(shown->load(m_service.url(u"/test/popup-target"_s)));
    QPointer<platform::PopupWindow> popup = openPopup(*shown, u"/test/popup-target?closing"_s);
    QVERIFY(popup);
    // Closing the application's window does not wait for the pop-up.
    QVERIFY(!popup->testAttribute(Qt::WA_QuitOnClose));
    runTask(shown->handle.release());
    // Checked without waiting: once release() has finished, the pop-up must already be gone.
    QVERIFY(popup.isNull());
    shown.reset();
}

// Creates the application object before the test class. The .moc file is included after it because
// a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestPopupsAndLinks)
#include "tst_popups_and_links.moc"
