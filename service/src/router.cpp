/*
 * Answers parsed requests from a table of exact paths. handle looks up the path, checks the method
 * and runs the handler, which renders a page, redirects or returns 204. Signing in puts a token
 * from SessionSigner in the session cookie and redirects to the login page, where that cookie is
 * verified, so the router itself stores no sessions.
 */
#include "router.h"

#include "html_page.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

constexpr int sessionMaxAgeSeconds = 30 * 24 * 60 * 60;
constexpr qsizetype maxUserLength = 200;
constexpr int ticksPerSecond = 5;
constexpr int defaultSlowSeconds = 10;
constexpr int maxSlowSeconds = 600;

// Shared by sign-in and sign-out, because a browser drops a cookie only when the path matches the
// one it was set with.
const QByteArray cookieAttributes = "; Path=/; HttpOnly; Secure; SameSite=Lax";

QByteArray sessionCookie(const HttpRequest &request) {
    for (const auto &[name, value] : request.headers) {
        if (name != "cookie")
            continue;
        // For "theme=dark; session=abc" the second part is trimmed and loses the 8 characters of
        // its prefix, leaving abc.
        for (const QByteArray &pair : value.split(';')) {
            const QByteArray trimmed = pair.trimmed();
            if (trimmed.startsWith("session="))
                return trimmed.mid(8);
        }
    }
    return {};
}

// Replacing before decoding keeps real plus signs: they arrive as %2B and are untouched.
QUrlQuery formOrQuery(QByteArray encoded) {
    // Forms encode spaces as '+', which QUrlQuery leaves alone.
    encoded.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(encoded));
}

// Only host[:port] characters, so the Host header cannot smuggle markup or a path into a link.
bool isPlainHost(QByteArrayView host) {
    if (host.isEmpty())
        return false;
    for (char c : host) {
        // Colons and brackets allow ports and IPv6 literals such as [::1]:8443.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        QByteArrayView(".-:[]").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

HttpResponse page(QStringView name, const QList<std::pair<QString, QString>> &values = {}) {
    return HttpResponse::html(200, renderPage(name, values));
}

HttpResponse errorPage(int status, const QString &title) {
    return HttpResponse::html(status, renderPage(u"error", {{u"title"_s, title}}));
}

// An empty value with Max-Age=0 makes the browser delete the cookie.
HttpResponse signOut() {
    HttpResponse response = HttpResponse::redirect("/user/login");
    response.headers.append({"Set-Cookie", "session=; Max-Age=0" + cookieAttributes});
    return response;
}

HttpResponse slow(const HttpRequest &request) {
    bool ok = false;
    int seconds = formOrQuery(request.query).queryItemValue(u"seconds"_s).toInt(&ok);
    // -4 becomes 0 and 9999 becomes 600, while a missing or non-numeric value gives 10.
    seconds = ok ? std::clamp(seconds, 0, maxSlowSeconds) : defaultSlowSeconds;

    // The template is split where the trickled bytes go.
    const QByteArray whole = renderPage(u"slow", {{u"seconds"_s, QString::number(seconds)}});
    // Text before the marker is sent first, then the ticks, then the rest: 2 seconds make 10 dots.
    const QByteArrayView marker = "<!--trickle-->";
    const qsizetype at = whole.indexOf(marker);
    HttpResponse response = HttpResponse::html(200, whole.left(at));
    response.trickle = HttpTrickle{seconds * ticksPerSecond, '.', whole.mid(at + marker.size())};
    return response;
}

} // namespace

// Keeps a reference to sessions, and handlers capture this, so the signer must outlive the router
// and the router must stay where it was built.
Router::Router(const SessionSigner &sessions, quint16 port, QByteArray loginRedirect)
    : m_sessions(sessions)
    , m_port(port)
    , m_loginRedirect(std::move(loginRedirect)) {
    const auto noContent = [](const HttpRequest &) { return HttpResponse::noContent(); };
    // The view is kept in the handler, so name must be a literal or otherwise outlive the router.
    const auto staticPage = [](QStringView name) {
        return [name](const HttpRequest &) { return page(name, {{u"error"_s, QString()}}); };
    };
    const QList<QByteArray> pageMethods = {"GET", "HEAD"};
    // load-event renders the login template directly, so neither a session cookie nor the login
    // redirect affects it.
    m_routes = {
        {"/report", {}, noContent},
        {"/favicon.ico", pageMethods, noContent},
        {"/user/login",
         {"GET", "HEAD", "POST"},
         [this](const HttpRequest &r) { return r.method == "POST" ? signIn(r) : login(r); }},
        {"/user/logout", {"POST"}, [](const HttpRequest &) { return signOut(); }},
        {"/test/fullscreen", pageMethods, staticPage(u"fullscreen")},
        {"/test/popup", pageMethods, [this](const HttpRequest &r) { return popup(r); }},
        {"/test/popup-target", pageMethods, staticPage(u"popup-target")},
        {"/test/permissions", pageMethods, staticPage(u"permissions")},
        {"/test/load-event", pageMethods, staticPage(u"login")},
        {"/test/slow", pageMethods, slow},
    };
}

HttpResponse Router::handle(const HttpRequest &request) const {
    for (const Route &route : m_routes) {
        if (route.path != request.path)
            continue;
        if (!route.methods.isEmpty() && !route.methods.contains(request.method)) {
            HttpResponse response = errorPage(405, u"Method not allowed"_s);
            response.headers.append({"Allow", route.methods.join(", ")});
            return response;
        }
        return route.handler(request);
    }
    return errorPage(404, u"Page not found"_s);
}

HttpResponse Router::login(const HttpRequest &request) const {
    // Comes before the cookie check, so signed-in users are redirected too.
    if (!m_loginRedirect.isEmpty())
        return HttpResponse::redirect(m_loginRedirect);
    if (const auto user = m_sessions.verify(sessionCookie(request)))
        return page(u"signed-in", {{u"user"_s, *user}});
    return page(u"login", {{u"error"_s, QString()}});
}

HttpResponse Router::signIn(const HttpRequest &request) const {
    const QString user = formOrQuery(request.body).queryItemValue(u"user"_s, QUrl::FullyDecoded).trimmed();
    // Trimming came first, so a name of spaces counts as empty; 200 UTF-16 units pass and 201
    // fail.
    if (user.isEmpty() || user.size() > maxUserLength) {
        const QString error = user.isEmpty() ? u"Enter your user name."_s : u"That user name is too long."_s;
        return HttpResponse::html(400, renderPage(u"login", {{u"error"_s, error}}));
    }
    // A 303 makes the browser fetch the page with GET, so a reload does not post the form again.
    HttpResponse response = HttpResponse::redirect("/user/login");
    response.headers.append({"Set-Cookie", "session=" + m_sessions.issue(user) + "; Max-Age=" +
                                               QByteArray::number(sessionMaxAgeSeconds) + cookieAttributes});
    return response;
}

HttpResponse Router::popup(const HttpRequest &request) const {
    const QByteArray hostHeader = request.header("host");
    const QString host =
        isPlainHost(hostHeader) ? QString::fromLatin1(hostHeader) : u"localhost:"_s + QString::number(m_port);
    return page(u"popup", {{u"host"_s, host}});
}
