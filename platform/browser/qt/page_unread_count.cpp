#include "browser/qt/page_unread_count.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

constexpr auto channelObjectName = "unreadCount";
// navigator.setAppBadge() without a number only flags that something is new: one, for whatever shows
// numbers only.
constexpr int flagCount = 1;

constexpr auto countEvent = "service-window-unread-count";
constexpr auto flagEvent = "service-window-unread-flag";

// The engine has both calls but hands them to nothing. In the page's world they are wrapped: the
// page's own calls are told to the application's world through the document, then go on to the
// engine's, whose promises the page gets. The channel lives in the application's world, out of the
// page's reach: the page can send nothing over it but what these events carry, and every value is
// checked on the application's side.
constexpr auto pageWorldScript = R"js((() => {
    'use strict';
    if (location.origin !== %1[0])
        return;
    const tell = (type, detail) => document.dispatchEvent(new CustomEvent(type, {detail}));
    const engine = {set: Navigator.prototype.setAppBadge, clear: Navigator.prototype.clearAppBadge};
    const onward = (call, self, args) => call ? call.apply(self, args) : Promise.resolve();
    Navigator.prototype.setAppBadge = function setAppBadge(contents) {
        if (contents === undefined)
            tell('%3');
        else
            tell('%2', contents);
        return onward(engine.set, this, arguments);
    };
    Navigator.prototype.clearAppBadge = function clearAppBadge() {
        tell('%2', 0);
        return onward(engine.clear, this, arguments);
    };
})();)js";

// Speaks the web channel's protocol (6: invoke a method).
constexpr auto applicationWorldScript = R"js((() => {
    'use strict';
    if (location.origin !== %1[0])
        return;
    // The engine may install the transport after the page's first scripts have run: what they sent
    // waits for it a while.
    const pending = [];
    let tries = 0;
    const flush = () => {
        const transport = window.qt && window.qt.webChannelTransport;
        if (!transport) {
            if (++tries < 100) {
                setTimeout(flush, 50);
            } else {
                pending.length = 0;
                tries = 0;
            }
            return;
        }
        transport.onmessage = () => {};
        for (const message of pending.splice(0))
            transport.send(message);
    };
    const send = (method, args) => {
        try {
            pending.push(JSON.stringify({type: 6, id: 0, object: '%4', method, args}));
        } catch (error) {
            // What JSON cannot carry is no count.
            return;
        }
        if (pending.length === 1)
            flush();
    };
    document.addEventListener('%2', event => send('setCount', [event.detail]));
    document.addEventListener('%3', () => send('setFlag', []));
})();)js";

// Before the page's own scripts, in the main frame only.
QWebEngineScript scriptFor(const QString &name, const QString &source, quint32 world) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}

// scheme://host[:port], as a page's location.origin spells it.
QString originOf(const QUrl &url) {
    QUrl origin =
        url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if ((origin.scheme() == u"https"_s && origin.port() == 443) ||
        (origin.scheme() == u"http"_s && origin.port() == 80))
        origin.setPort(-1);
    return origin.toString();
}

// The application's end of the channel. The page may make the events carry anything.
class BadgeCalls final : public QObject {
    Q_OBJECT

public:
    BadgeCalls(std::function<void(int)> take, QObject *parent)
        : QObject(parent)
        , m_take(std::move(take)) {}

    Q_INVOKABLE void setCount(const QJsonValue &contents) {
        if (const std::optional<int> count = unreadCountOf(contents))
            m_take(*count);
    }
    Q_INVOKABLE void setFlag() { m_take(flagCount); }

private:
    std::function<void(int)> m_take;
};

} // namespace

std::optional<int> unreadCountOf(const QJsonValue &value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number < 0 || number > std::numeric_limits<int>::max() ||
        std::trunc(number) != number)
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<int> unreadCountInTitle(const QString &title) {
    static const QRegularExpression countInBrackets(u"^\\((\\d+)\\)"_s);
    const QRegularExpressionMatch match = countInBrackets.match(title);
    if (!match.hasMatch())
        return std::nullopt;
    bool fits = false;
    const int count = match.captured(1).toInt(&fits);
    return fits ? std::optional<int>(count) : std::nullopt;
}

PageUnreadCount::PageUnreadCount(QWebEnginePage *page, const QUrl &serviceAddress)
    : QObject(page)
    , m_page(page) {
    if (serviceAddress.isEmpty())
        return;
    m_serviceOrigin = originOf(serviceAddress);
    auto *channel = new QWebChannel(this);
    channel->registerObject(QString::fromLatin1(channelObjectName),
                            new BadgeCalls([this](int count) { takeFromPage(count); }, this));
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    // The origin as a string the scripts can compare with, whatever its characters.
    const QString origin =
        QString::fromUtf8(QJsonDocument(QJsonArray{m_serviceOrigin}).toJson(QJsonDocument::Compact));
    const QString count = QString::fromLatin1(countEvent);
    const QString flag = QString::fromLatin1(flagEvent);
    page->scripts().insert(scriptFor(u"unread-count"_s,
                                     QString::fromLatin1(pageWorldScript).arg(origin, count, flag),
                                     QWebEngineScript::MainWorld));
    page->scripts().insert(scriptFor(u"unread-count-channel"_s,
                                     QString::fromLatin1(applicationWorldScript)
                                         .arg(origin, count, flag, QString::fromLatin1(channelObjectName)),
                                     QWebEngineScript::ApplicationWorld));

    connect(page, &QWebEnginePage::titleChanged, this, &PageUnreadCount::takeFromTitle);
}

bool PageUnreadCount::showsServicePage() const {
    // The main frame now, not when the script was added: the page may have moved on since.
    return !m_serviceOrigin.isEmpty() && originOf(m_page->url()) == m_serviceOrigin;
}

void PageUnreadCount::takeFromPage(int count) {
    if (!showsServicePage())
        return;
    // A page that keeps its count this way may well show another in its title.
    m_pageUsesBadgeCalls = true;
    setCount(count);
}

void PageUnreadCount::takeFromTitle(const QString &title) {
    if (m_pageUsesBadgeCalls || !showsServicePage())
        return;
    setCount(unreadCountInTitle(title).value_or(0));
}

void PageUnreadCount::setCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    Q_EMIT countChanged(count);
}

} // namespace platform

#include "page_unread_count.moc"
