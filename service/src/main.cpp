// local-service: the HTTPS web service the demo run and the tests talk to.
#include "http_connection.h"
#include "request_log.h"
#include "router.h"
#include "secret_file.h"
#include "session_signer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Returns the exit code so that main can report and leave in one statement.
int fail(const QString &message) {
    std::fprintf(stderr, "local-service: %s\n", qUtf8Printable(message));
    return 1;
}

// On false, *error holds the reason and *data is unchanged.
bool readFile(const QString &path, QByteArray *data, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    *data = file.readAll();
    return true;
}

// QSslKey must be told the algorithm, so each is tried until one yields a key. An encrypted key
// stays null too, as no passphrase is given.
QSslKey parsePrivateKey(const QByteArray &pem) {
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    return {};
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"local-service"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"HTTPS web service on 127.0.0.1 for the demo run and the tests."_s);
    parser.addHelpOption();
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on; 0 picks a free one."_s, u"PORT"_s,
                                        u"8443"_s);
    const QCommandLineOption certOption(u"cert"_s, u"Server certificate chain (PEM)."_s, u"CERT.pem"_s);
    const QCommandLineOption keyOption(u"key"_s, u"Server private key (PEM, RSA or EC)."_s, u"KEY.pem"_s);
    const QCommandLineOption logOption(u"log"_s, u"Append one line \"METHOD TARGET\" per request to FILE."_s,
                                       u"FILE"_s);
    const QCommandLineOption secretOption(
        u"session-secret"_s,
        u"Key that signs session cookies, created if missing (default: session-secret beside the key)."_s,
        u"FILE"_s);
    const QCommandLineOption loginRedirectOption(
        u"login-redirect"_s, u"Answer GET /user/login with a redirect to PATH (for the benchmarks)."_s,
        u"PATH"_s);
    parser.addOptions({portOption, certOption, keyOption, logOption, secretOption, loginRedirectOption});
    // Exits the process itself for --help or an unknown option, so nothing below runs then.
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // Numbers above 65535 must be refused here, as the cast to quint16 at listen would turn 65536
    // into 0.
    if (!portOk || port > 65535)
        return fail(u"invalid --port '%1'"_s.arg(parser.value(portOption)));
    if (!parser.isSet(certOption) || !parser.isSet(keyOption))
        return fail(u"--cert and --key are required (see --help)"_s);

    // A local path only: the value goes into a Location header as it is.
    const QByteArray loginRedirect = parser.value(loginRedirectOption).toUtf8();
    // A leading // would name another host to a browser, and a line break would end the header
    // early. The casts to uchar let UTF-8 bytes from 0x80 up pass; as negative chars they would
    // count as control characters.
    const bool redirectIsPath = loginRedirect.startsWith('/') && !loginRedirect.startsWith("//") &&
                                std::none_of(loginRedirect.begin(), loginRedirect.end(),
                                             [](char c) { return uchar(c) <= ' ' || uchar(c) == 0x7f; });
    // Without the option the value is empty and fails the path test, which is why isSet is asked
    // first.
    if (parser.isSet(loginRedirectOption) && !redirectIsPath)
        return fail(u"invalid --login-redirect '%1': give a path such as /test/slow"_s.arg(
            parser.value(loginRedirectOption)));

    const QString certPath = parser.value(certOption);
    const QString keyPath = parser.value(keyOption);
    QString error;
    QByteArray certPem;
    if (!readFile(certPath, &certPem, &error))
        return fail(u"cannot read certificate %1: %2"_s.arg(certPath, error));
    // Reads every certificate in the file in order; the server's own must come first, followed by
    // any intermediates.
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certPem, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull())
        return fail(u"no PEM certificate in %1"_s.arg(certPath));
    QByteArray keyPem;
    if (!readFile(keyPath, &keyPem, &error))
        return fail(u"cannot read private key %1: %2"_s.arg(keyPath, error));
    const QSslKey key = parsePrivateKey(keyPem);
    if (key.isNull())
        return fail(u"no unencrypted PEM private key in %1"_s.arg(keyPath));

    // absoluteDir also works for a key given as a bare file name: key.pem in /srv/tls gives
    // /srv/tls/session-secret.
    const QString secretPath = parser.isSet(secretOption)
                                   ? parser.value(secretOption)
                                   : QFileInfo(keyPath).absoluteDir().filePath(u"session-secret"_s);
    const std::optional<QByteArray> secret = loadOrCreateSecret(secretPath, &error);
    if (!secret)
        return fail(u"cannot use session secret %1: %2"_s.arg(secretPath, error));

    // Opened before the server listens, so a bad path stops the start instead of losing requests.
    // Without --log the value is empty.
    RequestLog log;
    if (!log.open(parser.value(logOption), &error))
        return fail(u"cannot open log %1: %2"_s.arg(parser.value(logOption), error));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    // Clients are not asked for a certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // The request parser understands only HTTP/1.x, so HTTP/2 is not offered during the handshake.
    tls.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});

    QSslServer server;
    server.setSslConfiguration(tls);
    if (!server.listen(QHostAddress::LocalHost, quint16(port)))
        return fail(u"cannot listen on 127.0.0.1:%1: %2"_s.arg(port).arg(server.errorString()));

    const SessionSigner sessions(*secret);
    // Needs the listening server: with --port 0 the real port is known only after listen.
    const Router router(sessions, server.serverPort(), loginRedirect);
    // The handler holds references to locals of main, which live as long as the event loop runs.
    // One signal may find several sockets waiting, so the loop takes them until the queue is
    // empty.
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [&] {
        // Sockets arrive here only once their TLS handshake is done.
        while (auto *socket = qobject_cast<QSslSocket *>(server.nextPendingConnection()))
            new HttpConnection(socket, router, log, &server);
    });

    std::printf("listening on https://localhost:%u\n", unsigned(server.serverPort()));
    // Stdout is buffered when it is a pipe, and the tests wait for this line to learn the port.
    std::fflush(stdout);
    return app.exec();
}
