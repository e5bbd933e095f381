/*
 * Builds the responses that handlers return and turns their status and headers into bytes for the
 * wire. The factories fill an HttpResponse; serializeResponseHead then chooses the framing from
 * its status, its trickle and the framing options. The body is not part of that output, and chunk
 * wraps pieces of a streamed one.
 */
#include "http_response.h"

#include <QDateTime>
#include <QLocale>

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}

namespace {

QByteArray httpDate() {
    // The C locale keeps day and month names English, as HTTP dates need, and the UTC time makes
    // the literal GMT true.
    return QLocale::c()
        .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

} // namespace

HttpResponse HttpResponse::html(int status, QByteArray body) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

HttpResponse HttpResponse::noContent() {
    HttpResponse response;
    response.status = 204;
    // Without a type, the head carries no Content-Type for a body that does not exist.
    response.contentType.clear();
    return response;
}

HttpResponse HttpResponse::redirect(const QByteArray &location) {
    HttpResponse response;
    response.status = 303;
    response.headers.append({"Location", location});
    return response;
}

QByteArray serializeResponseHead(const HttpResponse &response, const HttpResponseFraming &framing) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\nDate: " + httpDate() +
                      "\r\nServer: local-service\r\nCache-Control: no-store\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    // A streamed body has no length known here: it is either chunked or ends with the connection.
    // A 204 must not carry Content-Length at all.
    if (response.trickle) {
        if (framing.chunked)
            head += "Transfer-Encoding: chunked\r\n";
    } else if (response.status != 204) {
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (!framing.keepAlive)
        head += "Connection: close\r\n";
    head += "\r\n";
    return head;
}

// The size is hexadecimal: 26 bytes start with 1a, and empty data gives 0 followed by two line
// ends.
QByteArray chunk(QByteArrayView data) {
    return QByteArray::number(data.size(), 16) + "\r\n" + data.toByteArray() + "\r\n";
}
