/*
 * Reads requests from a TLS socket, hands each to the router and writes the answer, either whole
 * or with a body that trickles out byte by byte on a timer. Incoming bytes collect in one buffer,
 * which serveBuffered() works through request by request. A streaming response stops that loop and
 * endResponse() resumes it, so pipelined requests are answered in order. Closing is one-way:
 * close() sets m_closing, and the object deletes itself once the socket has disconnected.
 */
#include "http_connection.h"

#include "html_page.h"
#include "http_request.h"
#include "request_log.h"
#include "router.h"

#include <QSslSocket>

namespace {

constexpr int idleTimeoutMs = 60 * 1000;
constexpr int trickleIntervalMs = 200;
// Bounds what a client can queue up while a slow response is still streaming.
constexpr qsizetype maxBufferedBytes = 2 * 1024 * 1024;

} // namespace

HttpConnection::HttpConnection(QSslSocket *socket, const Router &router, RequestLog &log, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_router(router)
    , m_log(log) {
    m_socket->setParent(this);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleTimeoutMs);
    m_trickleTimer.setInterval(trickleIntervalMs);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        // Running out during a stream has no effect: endResponse() later either closes or reaches
        // serveBuffered(), which starts the timer again.
        if (!m_streaming)
            close();
    });
    connect(&m_trickleTimer, &QTimer::timeout, this, &HttpConnection::sendTrickleByte);
    connect(m_socket, &QSslSocket::readyRead, this, [this] {
        m_buffer += m_socket->readAll();
        if (m_buffer.size() > maxBufferedBytes) {
            m_socket->abort();
            return;
        }
        serveBuffered();
    });
    connect(m_socket, &QSslSocket::disconnected, this, &QObject::deleteLater);
    m_idleTimer.start();
    serveBuffered(); // data may have come with the handshake
}

void HttpConnection::serveBuffered() {
    while (!m_streaming && !m_closing) {
        m_buffer += m_socket->readAll();
        const HttpParseResult parsed = parseHttpRequest(m_buffer);
        if (parsed.status == HttpParseResult::Status::Incomplete)
            break;
        // Where a malformed request ends is unknown, so nothing after it can be parsed: the error
        // page goes out and the connection closes.
        if (parsed.status == HttpParseResult::Status::Invalid) {
            const HttpResponse response = HttpResponse::html(
                parsed.errorStatus,
                renderPage(u"error", {{QStringLiteral("title"),
                                       QString::fromLatin1(reasonPhrase(parsed.errorStatus))}}));
            m_socket->write(serializeResponseHead(response, {.keepAlive = false}) + response.body);
            close();
            break;
        }
        // Only this request's bytes go; a pipelined one behind it waits for the next pass or the
        // end of the stream.
        m_buffer.remove(0, parsed.consumed);
        m_log.append(parsed.request.method, parsed.request.target);
        respond(parsed.request, m_router.handle(parsed.request));
    }
    m_idleTimer.start();
}

void HttpConnection::respond(const HttpRequest &request, const HttpResponse &response) {
    const bool headOnly = request.method == "HEAD";
    m_chunked = request.minorVersion == 1;
    // Without chunked coding only closing the connection can end a streamed body.
    m_keepAlive = request.keepAlive() && (m_chunked || !response.trickle);
    m_socket->write(serializeResponseHead(response, {.keepAlive = m_keepAlive, .chunked = m_chunked}));

    // A HEAD answer has no body, so even a trickling response ends here and m_streaming stays
    // false.
    if (headOnly) {
        if (!m_keepAlive)
            close();
        return;
    }
    if (!response.trickle) {
        m_socket->write(response.body);
        if (!m_keepAlive)
            close();
        return;
    }
    // An empty chunk would mark the end of the body, so an empty first part is not sent.
    if (!response.body.isEmpty())
        m_socket->write(m_chunked ? chunk(response.body) : response.body);
    m_trickle = *response.trickle;
    m_streaming = true;
    m_trickleTimer.start();
}

void HttpConnection::sendTrickleByte() {
    // With ticks at 3, bytes go out about 200, 400 and 600 ms after the head, and the fourth
    // timeout, at 800 ms, ends the response.
    if (m_trickle.ticks > 0) {
        --m_trickle.ticks;
        const QByteArrayView byte(&m_trickle.byte, 1);
        m_socket->write(m_chunked ? chunk(byte) : byte.toByteArray());
        return;
    }
    endResponse();
}

void HttpConnection::endResponse() {
    m_trickleTimer.stop();
    if (m_chunked) {
        if (!m_trickle.tail.isEmpty())
            m_socket->write(chunk(m_trickle.tail));
        m_socket->write(chunk({})); // the last chunk, no trailers
    } else {
        m_socket->write(m_trickle.tail);
    }
    m_streaming = false;
    if (!m_keepAlive) {
        close();
        return;
    }
    serveBuffered();
}

void HttpConnection::close() {
    m_closing = true;
    m_trickleTimer.stop();
    m_socket->disconnectFromHost(); // sends what is still queued first
}
