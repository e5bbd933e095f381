// Runs the built local-service over real TLS, trusting only the CA that make-local-cert.sh made.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 20000; // only a bound for a hung service, nothing is timed

// A copy of what the tests need from a QNetworkReply, which fetch disposes of before it returns.
// finished is false after a timeout, and status stays 0 when no HTTP response arrived.
struct Reply {
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    QByteArray header(QByteArrayView name) const {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
    bool hasHeader(QByteArrayView name) const {
        return std::any_of(headers.cbegin(), headers.cend(), [&](const QNetworkReply::RawHeaderPair &h) {
            return h.first.compare(name, Qt::CaseInsensitive) == 0;
        });
    }
};

// Status codes of the HTTP/1.1 responses in a raw byte stream, -1 for anything unparsable.
QList<int> responseStatuses(QByteArray data) {
    static const QRegularExpression contentLength(u"\r\ncontent-length: *(\\d+)"_s,
                                                  QRegularExpression::CaseInsensitiveOption);
    QList<int> statuses;
    while (!data.isEmpty()) {
        const qsizetype end = data.indexOf("\r\n\r\n");
        // Without a recognisable start or head end the next response cannot be found, so the walk
        // stops after one -1.
        if (end < 0 || !data.startsWith("HTTP/1.1 ")) {
            statuses.append(-1);
            break;
        }
        const QString head = QString::fromLatin1(data.left(end));
        // The prefix "HTTP/1.1 " is 9 characters long, so the status code is at 9 to 11.
        statuses.append(head.mid(9, 3).toInt());
        const auto match = contentLength.match(head);
        // Skips head, blank line and body. With end at 100 and a length of 20, 124 bytes go. A
        // HEAD response announces a length but has no body, so it can only be the last one in the
        // data.
        data.remove(0, end + 4 + (match.hasMatch() ? match.captured(1).toInt() : 0));
    }
    return statuses;
}

} // namespace

// Drives one service process through real connections. initTestCase makes the certificates and
// starts the service, the tests run in the order of declaration, and cleanupTestCase stops it.
// They share its port, its log and its secret file, so sessionSurvivesRestart must leave a running
// service on the same port for those after it. Ordinary requests go through fetch; rawConnection
// writes its own bytes, and startupFailure starts processes that should exit.
class TestLocalService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void pages_data();
    void pages();
    void endpoints_data();
    void endpoints();
    void signIn_data();
    void signIn();
    void rejectedSignIn_data();
    void rejectedSignIn();
    void sessionCookie_data();
    void sessionCookie();
    void signOut();
    void sessionSurvivesRestart();
    void slowPageIsChunked_data();
    void slowPageIsChunked();
    void rawConnection_data();
    void rawConnection();
    void startupFailure_data();
    void startupFailure();

private:
    bool start(QProcess &process, const QStringList &extraArgs, quint16 *port, QString *error);
    bool restart(QString *error);
    Reply fetch(const QByteArray &method, const QString &target, const QByteArray &body = {},
                const QByteArray &cookie = {});
    QByteArray signInCookie(const QString &user); // "session=..." or empty
    QByteArray lastLogLine() const;
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Holds the certificates, the keys, the request log and, because the service puts it beside
    // its key by default, the session secret.
    QTemporaryDir m_dir;
    QList<QSslCertificate> m_ca;
    QProcess m_service;
    quint16 m_port = 0;
    QNetworkAccessManager m_nam;
};

// Returns true once the service has printed its port, which it does only after it listens, so a
// caller can connect at once. On failure *error says why. Callers name the port in extraArgs.
bool TestLocalService::start(QProcess &process, const QStringList &extraArgs, quint16 *port, QString *error) {
    process.setProcessChannelMode(QProcess::SeparateChannels);
#ifdef Q_OS_LINUX
    // Even if this test crashes, no service outlives it.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    process.start(QStringLiteral(LOCAL_SERVICE_PATH),
                  QStringList{u"--cert"_s, file(u"cert.pem"_s), u"--key"_s, file(u"key.pem"_s), u"--log"_s,
                              file(u"requests.log"_s)} +
                      extraArgs);
    // Output may arrive in parts, so this waits for a whole line. The wait also ends with false
    // when the process exits, and then its stderr goes into the message.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(waitMs)) {
            *error = u"service did not come up: "_s + QString::fromLocal8Bit(process.readAllStandardError());
            return false;
        }
    }
    // The line end is part of the pattern because readLine keeps it.
    static const QRegularExpression listening(u"^listening on https://localhost:(\\d+)\n$"_s);
    const QString line = QString::fromUtf8(process.readLine());
    const auto match = listening.match(line);
    if (!match.hasMatch()) {
        *error = u"unexpected first line: "_s + line;
        return false;
    }
    *port = quint16(match.captured(1).toUInt());
    return true;
}

// Stops the service and starts it again on the port it had, so that m_port stays valid.
bool TestLocalService::restart(QString *error) {
    m_service.terminate();
    // The old process must be gone first, or the new one could not listen on the same port.
    if (!m_service.waitForFinished(waitMs)) {
        *error = u"service did not stop"_s;
        return false;
    }
    // Connections kept open to the old process are dead, and a request sent on one could fail.
    m_nam.clearConnectionCache();
    quint16 port = 0;
    if (!start(m_service, {u"--port"_s, QString::number(m_port)}, &port, error))
        return false;
    return port == m_port;
}

// Qt Test runs no test function if this one fails, so the others may take the certificates and a
// running service for granted.
void TestLocalService::initTestCase() {
    QVERIFY(m_dir.isValid());
    QProcess cert;
    cert.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cert.start(u"bash"_s, {QStringLiteral(MAKE_LOCAL_CERT_SCRIPT), m_dir.path()});
    QVERIFY(cert.waitForFinished(60000));
    QCOMPARE(cert.exitCode(), 0);
    m_ca = QSslCertificate::fromPath(file(u"ca.pem"_s));
    QCOMPARE(m_ca.size(), 1);
    QVERIFY(QFile::exists(file(u"home/.pki/nssdb/cert9.db"_s)));
    // Both private keys must have mode 0600. Qt reports the rights of the current user beside
    // those of the owner, so each right appears twice.
    for (const QString &key : {u"ca-key.pem"_s, u"key.pem"_s})
        QCOMPARE(QFile::permissions(file(key)),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    QString error;
    // Port 0 lets the system pick a free port, so a service already running elsewhere does not get
    // in the way.
    QVERIFY2(start(m_service, {u"--port"_s, u"0"_s}, &m_port, &error), qPrintable(error));
    QVERIFY(m_port != 0);
}

void TestLocalService::cleanupTestCase() {
    m_service.terminate();
    m_service.waitForFinished(waitMs);
}

// Sends one request and waits for its end, running an event loop meanwhile. Errors are returned in
// the Reply, so each test decides what counts as failure.
Reply TestLocalService::fetch(const QByteArray &method, const QString &target, const QByteArray &body,
                              const QByteArray &cookie) {
    QNetworkRequest request(QUrl(u"https://localhost:"_s + QString::number(m_port) + target));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the default list, so the handshake succeeds only with a certificate from the test
    // CA that is valid for localhost.
    tls.setCaCertificates(m_ca);
    request.setSslConfiguration(tls);
    // Redirects are handed back as they are; if they were followed, the tests would see neither
    // the 303 nor its Set-Cookie header.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The cookie jar is bypassed in both directions, so a request carries just the cookie given by
    // the caller and no test signs in another.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded"_ba);
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie);

    QNetworkReply *reply = m_nam.sendCustomRequest(request, method, body);
    // A spy waits only for signals emitted after its creation, so a finished reply must not be
    // waited for.
    if (!reply->isFinished())
        QSignalSpy(reply, &QNetworkReply::finished).wait(waitMs);
    Reply result;
    // Everything is copied before abort, which would change the state of a reply that timed out.
    result.finished = reply->isFinished();
    result.error = reply->error();
    result.errorString = reply->errorString();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    reply->abort();
    reply->deleteLater();
    return result;
}

// Signs in through the form and returns just name and value, ready to send as a Cookie header: for
// alice it begins with session=YWxpY2U and a dot.
QByteArray TestLocalService::signInCookie(const QString &user) {
    const Reply reply =
        fetch("POST", u"/user/login"_s, "user=" + QUrl::toPercentEncoding(user) + "&password=x");
    const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(reply.header("Set-Cookie"));
    return cookies.isEmpty() ? QByteArray() : cookies.first().toRawForm(QNetworkCookie::NameAndValueOnly);
}

QByteArray TestLocalService::lastLogLine() const {
    QFile log(file(u"requests.log"_s));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = log.readAll().split('\n');
    // Each entry ends in LF, so the last element is empty and the newest entry is before it: two
    // entries split into three elements, and index 1 is taken. An empty log gives one element and
    // so an empty result.
    return lines.size() >= 2 ? lines[lines.size() - 2] : QByteArray();
}

void TestLocalService::pages_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("marker");

    // The popup page builds its link from the Host header, which holds this host and port for
    // requests sent by fetch.
    const QByteArray origin = "https://localhost:" + QByteArray::number(m_port);
    QTest::newRow("sign-in") << u"/user/login"_s << 200
                             << "<form id=\"login-form\" method=\"post\" action=\"/user/login\">"_ba;
    QTest::newRow("load-event") << u"/test/load-event"_s << 200 << "name=\"password\""_ba;
    QTest::newRow("fullscreen") << u"/test/fullscreen"_s << 200 << "<div id=\"fs-target\">"_ba;
    QTest::newRow("popup") << u"/test/popup"_s << 200
                           << "target=\"_blank\" href=\"" + origin + "/test/popup-target\"";
    QTest::newRow("popup target") << u"/test/popup-target"_s << 200 << "id=\"popup-target\""_ba;
    QTest::newRow("permissions") << u"/test/permissions"_s << 200 << "<button id=\"media\""_ba;
    // The query does not count for the lookup but must show up in the log.
    QTest::newRow("unknown") << u"/no/such/page?x=1"_s << 404 << "Page not found"_ba;
    QTest::newRow("prefix is not a match") << u"/user/login/more"_s << 404 << "Page not found"_ba;
}

void TestLocalService::pages() {
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QByteArray, marker);

    const Reply reply = fetch("GET", target);
    QVERIFY2(reply.finished, qPrintable(reply.errorString));
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.header("Content-Type"), "text/html; charset=utf-8"_ba);
    QCOMPARE(reply.header("Cache-Control"), "no-store"_ba);
    QCOMPARE(reply.header("Content-Length"), QByteArray::number(reply.body.size()));
    QVERIFY2(reply.body.contains(marker), reply.body.constData());
    QVERIFY2(reply.body.contains("fetch('/report?loaded=' + encodeURIComponent(location.pathname)"),
             "every page reports its load");
    QVERIFY2(!reply.body.contains("{{"), "unfilled placeholder");
    // The log has the target as sent, with its query.
    QCOMPARE(lastLogLine(), "GET " + target.toLatin1());
}

void TestLocalService::endpoints_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("allow");

    QTest::newRow("report") << "GET"_ba << u"/report?permission=camera&result=denied%3ANotAllowedError"_s
                            << 204 << QByteArray();
    QTest::newRow("report by POST") << "POST"_ba << u"/report?popup=open&settled=1"_s << 204 << QByteArray();
    QTest::newRow("favicon") << "GET"_ba << u"/favicon.ico"_s << 204 << QByteArray();
    QTest::newRow("sign-out needs POST") << "GET"_ba << u"/user/logout"_s << 405 << "POST"_ba;
    QTest::newRow("pages are read-only") << "PUT"_ba << u"/test/fullscreen"_s << 405 << "GET, HEAD"_ba;
    QTest::newRow("sign-in page methods") << "DELETE"_ba << u"/user/login"_s << 405 << "GET, HEAD, POST"_ba;
}

void TestLocalService::endpoints() {
    QFETCH(QByteArray, method);
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QByteArray, allow);

    const Reply reply = fetch(method, target);
    QVERIFY2(reply.finished, qPrintable(reply.errorString));
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.header("Cache-Control"), "no-store"_ba);
    // For rows without an expected value this passes when the header is missing.
    QCOMPARE(reply.header("Allow"), allow);
    if (status == 204) {
        QVERIFY(reply.body.isEmpty());
        // HTTP forbids Content-Length in a 204, even with the value 0.
        QVERIFY(!reply.hasHeader("Content-Length"));
    }
    // Written and flushed before the response went out.
    QCOMPARE(lastLogLine(), method + ' ' + target.toLatin1());
}

void TestLocalService::signIn_data() {
    // form is sent byte for byte; shown is the name as it appears in the page, decoded and then
    // HTML-escaped.
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("plain") << "user=alice&password=secret&remember=1"_ba
                           << "alice"_ba;
    QTest::newRow("plus is a space") << "password=x&user=Ann+Lee"_ba
                                     << "Ann Lee"_ba;
    QTest::newRow("markup") << "user=%3Cscript%3Ealert(1)%3C%2Fscript%3E"_ba
                            << "&lt;script&gt;alert(1)&lt;/script&gt;"_ba;
    QTest::newRow("quotes and ampersand") << "user=O'Neil+%26+%22Co%22"_ba
                                          << "O&#39;Neil &amp; &quot;Co&quot;"_ba;
    // %C3%BC is the UTF-8 form of one letter, so this covers decoding, the token and the page's
    // encoding.
    QTest::newRow("non-ASCII") << "user=J%C3%BCrgen"_ba << QString(u"Jürgen"_s).toUtf8();
}

// Follows the steps of a browser: post the form, take the cookie from the redirect, and load the
// login page with it.
void TestLocalService::signIn() {
    QFETCH(QByteArray, form);
    QFETCH(QByteArray, shown);

    const Reply reply = fetch("POST", u"/user/login"_s, form);
    QVERIFY2(reply.finished, qPrintable(reply.errorString));
    QCOMPARE(reply.status, 303);
    QCOMPARE(reply.header("Location"), "/user/login"_ba);

    const QByteArray setCookie = reply.header("Set-Cookie");
    QVERIFY2(setCookie.contains("; Max-Age=2592000"), setCookie.constData());
    const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(setCookie);
    QCOMPARE(cookies.size(), 1);
    const QNetworkCookie &cookie = cookies.first();
    QCOMPARE(cookie.name(), "session"_ba);
    QVERIFY(cookie.isHttpOnly());
    QVERIFY(cookie.isSecure());
    QCOMPARE(cookie.path(), u"/"_s);
    QCOMPARE(cookie.sameSitePolicy(), QNetworkCookie::SameSite::Lax);
    // parseCookies turns Max-Age into a date counted from now, so the result is close to 30 days;
    // an hour of slack is allowed.
    const qint64 lifetime = QDateTime::currentDateTimeUtc().secsTo(cookie.expirationDate());
    QVERIFY2(qAbs(lifetime - 30 * 24 * 3600) < 3600, qPrintable(QString::number(lifetime)));

    const Reply page = fetch("GET", u"/user/login"_s, {}, cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
    QCOMPARE(page.status, 200);
    QVERIFY2(
        page.body.contains(QByteArray("<p id=\"signed-in\">Signed in as <strong>" + shown + "</strong></p>")),
        page.body.constData());
    QVERIFY(page.body.contains("action=\"/user/logout\""));
    QVERIFY(!page.body.contains("id=\"login-form\""));
    QVERIFY(!page.body.contains("<script>alert"));
}

void TestLocalService::rejectedSignIn_data() {
    QTest::addColumn<QByteArray>("form");

    QTest::newRow("empty user") << "user=&password=x"_ba;
    // Three plus signs decode to spaces, which are trimmed away.
    QTest::newRow("only spaces") << "user=+++&password=x"_ba;
    QTest::newRow("no user field") << "password=x"_ba;
    QTest::newRow("too long") << "user=" + QByteArray(201, 'a');
}

void TestLocalService::rejectedSignIn() {
    QFETCH(QByteArray, form);

    const Reply reply = fetch("POST", u"/user/login"_s, form);
    QCOMPARE(reply.status, 400);
    QVERIFY(!reply.hasHeader("Set-Cookie"));
    QVERIFY(reply.body.contains("id=\"login-form\""));
    // The two checks together demand an alert with text in it: the first finds the element, the
    // second rules out an empty one.
    QVERIFY(reply.body.contains("role=\"alert\">"));
    QVERIFY(!reply.body.contains("role=\"alert\"></p>"));
}

void TestLocalService::sessionCookie_data() {
    QTest::addColumn<QByteArray>("cookieHeader");
    QTest::addColumn<bool>("signedIn");

    // Signs in for real, because only the service knows the key; the bad rows are then made by
    // changing one part.
    const QByteArray genuine = signInCookie(u"alice"_s); // session=<user>.<nonce>.<mac>
    QVERIFY(genuine.startsWith("session="));
    const QList<QByteArray> parts = genuine.mid(8).split('.');
    QCOMPARE(parts.size(), 3);
    const QByteArray otherUser =
        "mallory"_ba.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    QByteArray flipped = parts[2];
    flipped[0] = flipped[0] == 'A' ? 'B' : 'A';

    QTest::newRow("genuine") << genuine << true;
    QTest::newRow("among other cookies") << "theme=dark; " + genuine + "; lang=en" << true;
    QTest::newRow("none") << QByteArray() << false;
    QTest::newRow("garbage") << "session=abc"_ba << false;
    QTest::newRow("empty") << "session="_ba << false;
    // Must be refused because the signature covers the user name as well as the nonce.
    QTest::newRow("other user, same signature")
        << "session=" + otherUser + '.' + parts[1] + '.' + parts[2] << false;
    QTest::newRow("altered signature") << "session=" + parts[0] + '.' + parts[1] + '.' + flipped << false;
    // With two parts left, the nonce is taken for the signature and the payload has one part, not
    // two.
    QTest::newRow("no signature") << "session=" + parts[0] + '.' + parts[1] << false;
    QTest::newRow("other cookie name") << "xsession=" + genuine.mid(8) << false;
}

void TestLocalService::sessionCookie() {
    QFETCH(QByteArray, cookieHeader);
    QFETCH(bool, signedIn);

    const Reply page = fetch("GET", u"/user/login"_s, {}, cookieHeader);
    QCOMPARE(page.status, 200);
    // Exactly one of the two must be shown, so a page with neither or both fails.
    QCOMPARE(page.body.contains("id=\"signed-in\""), signedIn);
    QCOMPARE(page.body.contains("id=\"login-form\""), !signedIn);
}

void TestLocalService::signOut() {
    const QByteArray cookie = signInCookie(u"carol"_s);
    QVERIFY(!cookie.isEmpty());
    const Reply reply = fetch("POST", u"/user/logout"_s, {}, cookie);
    QCOMPARE(reply.status, 303);
    QCOMPARE(reply.header("Location"), "/user/login"_ba);
    const QList<QNetworkCookie> cleared = QNetworkCookie::parseCookies(reply.header("Set-Cookie"));
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(cleared.first().name(), "session"_ba);
    QVERIFY(cleared.first().value().isEmpty());
    // Max-Age=0 is parsed into a date that is not in the future, which tells a browser to delete
    // the cookie.
    QVERIFY(cleared.first().expirationDate() <= QDateTime::currentDateTimeUtc());
}

void TestLocalService::sessionSurvivesRestart() {
    const QByteArray cookie = signInCookie(u"bob"_s);
    QVERIFY(!cookie.isEmpty());
    // Rights of the current user are masked out, so this holds only if neither the group nor
    // others have access.
    QCOMPARE(QFile::permissions(file(u"session-secret"_s)) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);

    QString error;
    // The new process knows the session only through the secret file, which it reads again.
    QVERIFY2(restart(&error), qPrintable(error));
    Reply page = fetch("GET", u"/user/login"_s, {}, cookie);
    QVERIFY(page.body.contains("Signed in as <strong>bob</strong>"));

    // With a new secret the old cookie must stop working: it is the signature that counts.
    QVERIFY(QFile::remove(file(u"session-secret"_s)));
    QVERIFY2(restart(&error), qPrintable(error));
    page = fetch("GET", u"/user/login"_s, {}, cookie);
    QVERIFY(page.body.contains("id=\"login-form\""));
}

void TestLocalService::slowPageIsChunked_data() {
    QTest::addColumn<QString>("query");
    // The service sends 5 bytes for each second.
    QTest::addColumn<int>("bytes");

    QTest::newRow("one second") << u"seconds=1"_s << 5;
    QTest::newRow("zero") << u"seconds=0"_s << 0;
    QTest::newRow("negative is zero") << u"seconds=-4"_s << 0;
}

void TestLocalService::slowPageIsChunked() {
    QFETCH(QString, query);
    QFETCH(int, bytes);

    const Reply reply = fetch("GET", u"/test/slow?"_s + query);
    QVERIFY2(reply.finished, qPrintable(reply.errorString));
    // A chunked body that broke off before its last chunk would show as an error here.
    QCOMPARE(reply.error, QNetworkReply::NoError);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Transfer-Encoding"), "chunked"_ba);
    QVERIFY(!reply.hasHeader("Content-Length"));
    QCOMPARE(reply.header("Content-Type"), "text/html; charset=utf-8"_ba);
    // The trickled bytes must sit between the two halves of the template with nothing lost or
    // added.
    QVERIFY2(reply.body.contains(QByteArray("<p id=\"progress\">" + QByteArray(bytes, '.') + "</p>")),
             reply.body.constData());
    QVERIFY(reply.body.trimmed().endsWith("</html>"));
}

void TestLocalService::rawConnection_data() {
    QTest::addColumn<QByteArrayList>("pieces"); // written one after another
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QByteArray>("mustNotSee"); // in the response bytes

    const QByteArray close = "Connection: close\r\n";
    // The fourth request follows one that asked to close, so it must be neither answered nor
    // logged.
    QTest::newRow("keep-alive, pipelined, body, then close")
        << QByteArrayList{"GET /report?raw=1 HTTP/1.1\r\nHost: localhost\r\n\r\n"
                          "POST /report?raw=2 HTTP/1.1\r\nHost: localhost\r\nContent-Length: 5\r\n\r\nhello"
                          "GET /report?raw=3 HTTP/1.1\r\nHost: localhost\r\n" +
                          close + "\r\nGET /report?raw=4 HTTP/1.1\r\nHost: localhost\r\n\r\n"}
        << QList<int>{204, 204, 204} << QByteArray();
    // The cuts fall inside the version, a header, the blank line and the body, and the last piece
    // holds both the final body byte and the next request.
    QTest::newRow("request split across writes")
        << QByteArrayList{"POST /report?raw=5 HT", "TP/1.1\r\nHost: local", "host\r\nContent-Length: 3\r\n\r",
                          "\nab", "cGET /user/login HTTP/1.1\r\nHost: localhost\r\n" + close + "\r\n"}
        << QList<int>{204, 200} << QByteArray();
    // The status list cannot show whether a body followed, so the row looks for the doctype that
    // would begin it.
    QTest::newRow("HEAD has no body")
        << QByteArrayList{"HEAD /user/login HTTP/1.1\r\nHost: localhost\r\n" + close + "\r\n"}
        << QList<int>{200} << "<!DOCTYPE"_ba;
    // HTTP/1.0 needs no Host, and its connection closes after the first response.
    QTest::newRow("HTTP/1.0 gets one response")
        << QByteArrayList{"GET /report?raw=6 HTTP/1.0\r\n\r\nGET /report?raw=7 HTTP/1.0\r\n\r\n"}
        << QList<int>{204} << QByteArray();
    QTest::newRow("no Host") << QByteArrayList{"GET /report HTTP/1.1\r\n\r\n"} << QList<int>{400}
                             << QByteArray();
    QTest::newRow("bad request line") << QByteArrayList{"GARBAGE\r\n\r\n"} << QList<int>{400} << QByteArray();
    QTest::newRow("absolute target")
        << QByteArrayList{"GET https://localhost/report HTTP/1.1\r\nHost: localhost\r\n\r\n"}
        << QList<int>{400} << QByteArray();
    QTest::newRow("header without colon")
        << QByteArrayList{"GET /report HTTP/1.1\r\nHost: localhost\r\nBroken\r\n\r\n"} << QList<int>{400}
        << QByteArray();
    QTest::newRow("conflicting lengths")
        << QByteArrayList{"POST /report HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1\r\n"
                          "Content-Length: 2\r\n\r\nab"}
        << QList<int>{400} << QByteArray();
    QTest::newRow("chunked request body")
        << QByteArrayList{"POST /report HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: "
                          "chunked\r\n\r\n0\r\n\r\n"}
        << QList<int>{501} << QByteArray();
    QTest::newRow("HTTP/2.0") << QByteArrayList{"GET /report HTTP/2.0\r\nHost: localhost\r\n\r\n"}
                              << QList<int>{505} << QByteArray();
    // Two spaces after GET make four parts instead of three. The request before it must still get
    // its answer.
    QTest::newRow("error after a good request")
        << QByteArrayList{"GET /report?raw=8 HTTP/1.1\r\nHost: localhost\r\n\r\nGET  / HTTP/1.1\r\n\r\n"}
        << QList<int>{204, 400} << QByteArray();
}

void TestLocalService::rawConnection() {
    QFETCH(QByteArrayList, pieces);
    QFETCH(QList<int>, statuses);
    QFETCH(QByteArray, mustNotSee);

    // A bare socket is used because QNetworkAccessManager would not send malformed or split
    // requests.
    QSslSocket socket;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(m_ca);
    socket.setSslConfiguration(tls);
    socket.connectToHostEncrypted(u"localhost"_s, m_port);
    QVERIFY2(socket.waitForEncrypted(waitMs), qPrintable(socket.errorString()));
    for (const QByteArray &piece : pieces) {
        socket.write(piece);
        // Lets each piece go out before the next is written, so that the service can meet half a
        // request.
        QVERIFY(socket.waitForBytesWritten(waitMs));
    }
    // Every row ends with the service closing the connection.
    QByteArray received;
    // Ends when the service closes the connection or the time runs out; the state check below
    // tells which.
    while (socket.waitForReadyRead(waitMs))
        received += socket.readAll();
    received += socket.readAll();
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);

    QCOMPARE(responseStatuses(received), statuses);
    QVERIFY(received.contains("\r\nConnection: close\r\n"));
    if (!mustNotSee.isEmpty())
        QVERIFY2(!received.contains(mustNotSee), received.constData());
    if (QTest::currentDataTag() == "keep-alive, pipelined, body, then close"_ba) {
        QFile log(file(u"requests.log"_s));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray lines = log.readAll();
        // One string for the three lines also checks their order and that nothing was logged
        // between them.
        QVERIFY(lines.contains("GET /report?raw=1\nPOST /report?raw=2\nGET /report?raw=3\n"));
        QVERIFY(!lines.contains("raw=4"));
    }
}

void TestLocalService::startupFailure_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    const QString cert = file(u"cert.pem"_s);
    const QString key = file(u"key.pem"_s);
    const QString port = QString::number(m_port);
    // m_service holds this port, so it must still be running.
    QTest::newRow("port in use") << QStringList{u"--port"_s, port, u"--cert"_s, cert, u"--key"_s, key}
                                 << u"cannot listen on 127.0.0.1:"_s + port;
    QTest::newRow("missing certificate")
        << QStringList{u"--port"_s, u"0"_s, u"--cert"_s, file(u"nope.pem"_s), u"--key"_s, key}
        << u"cannot read certificate"_s;
    QTest::newRow("key is a certificate")
        << QStringList{u"--port"_s, u"0"_s, u"--cert"_s, cert, u"--key"_s, cert}
        << u"no unencrypted PEM private key"_s;
    QTest::newRow("certificate is a key")
        << QStringList{u"--port"_s, u"0"_s, u"--cert"_s, key, u"--key"_s, key} << u"no PEM certificate"_s;
    // No port is given, but the options are checked before anything listens on the default one.
    QTest::newRow("no key option") << QStringList{u"--cert"_s, cert} << u"--cert and --key are required"_s;
    QTest::newRow("port out of range")
        << QStringList{u"--port"_s, u"65536"_s, u"--cert"_s, cert, u"--key"_s, key} << u"invalid --port"_s;
    QTest::newRow("log not writable") << QStringList{u"--port"_s, u"0"_s, u"--cert"_s, cert,
                                                     u"--key"_s,  key,    u"--log"_s,  file(u"no/such/log"_s)}
                                      << u"cannot open log"_s;
}

void TestLocalService::startupFailure() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);

    QProcess process;
    // start() is not used, because it waits for the listening line that must not come here.
    process.start(QStringLiteral(LOCAL_SERVICE_PATH), args);
    QVERIFY(process.waitForFinished(waitMs));
    // Separates a reported error from a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(!process.readAllStandardOutput().contains("listening on"));
    const QString stderrText = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(stderrText.startsWith(u"local-service: "_s + message), qPrintable(stderrText));
}

// Gives the tests a QCoreApplication, and so an event loop, without needing a display.
QTEST_GUILESS_MAIN(TestLocalService)
#include "tst_local_service.moc"
