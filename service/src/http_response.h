#pragma once

#include <QByteArray>
#include <QList>
#include <optional>
#include <utility>

// A body that keeps arriving: `ticks` single bytes sent one at a time after the
// response body, then `tail`. Sent with chunked transfer coding.
struct HttpTrickle {
    int ticks = 0;
    char byte = '.';
    QByteArray tail;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QList<std::pair<QByteArray, QByteArray>> headers; // besides the standard ones
    QByteArray body;
    std::optional<HttpTrickle> trickle;

    static HttpResponse html(int status, QByteArray body);
    static HttpResponse noContent();
    static HttpResponse redirect(const QByteArray &location);
};

struct HttpResponseFraming {
    bool keepAlive = true;
    bool chunked = true; // false for HTTP/1.0 clients: a streamed body ends when the connection closes
};

// Status line and headers, ending with the blank line.
QByteArray serializeResponseHead(const HttpResponse &response, const HttpResponseFraming &framing);
QByteArray chunk(QByteArrayView data); // empty data gives the last chunk
QByteArray reasonPhrase(int status);
