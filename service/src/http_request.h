#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <utility>

// One parsed HTTP/1.x request. Header names are lower-cased.
struct HttpRequest {
    QByteArray method;
    QByteArray target; // as sent: path plus optional ?query
    QByteArray path;
    QByteArray query;
    int minorVersion = 1;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(QByteArrayView lowerCaseName) const;
    bool keepAlive() const;
};

struct HttpParseResult {
    enum class Status { Incomplete, Complete, Invalid };
    Status status = Status::Incomplete;
    HttpRequest request;
    qsizetype consumed = 0; // bytes of the buffer the request used
    int errorStatus = 0;    // HTTP status to answer an invalid request with
};

// Parses the first request in data. Stateless: call again with more data while Incomplete.
HttpParseResult parseHttpRequest(QByteArrayView data);
