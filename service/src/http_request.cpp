/*
 * Turns the bytes received so far on a connection into one HTTP/1.x request. parseHttpRequest
 * finds the blank line that ends the head, checks the request line and the headers, and then takes
 * the body that Content-Length announces. Too few bytes give Incomplete, and the whole buffer is
 * then parsed anew on the next call. Input that breaks a rule gives Invalid with the status to
 * answer, and a finished request says how many bytes to drop so that a pipelined one can follow.
 */
#include "http_request.h"

namespace {

constexpr qsizetype maxHeaderBytes = 32 * 1024;
constexpr qsizetype maxBodyBytes = 1024 * 1024;

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView s) {
    if (s.isEmpty())
        return false;
    for (char c : s) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where it is
// unsigned, they fail the second.
bool isVisibleAscii(QByteArrayView s) {
    for (char c : s) {
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}

// Compares whole items, so "keep-alive, Close" holds close but "closed" does not.
bool hasToken(QByteArrayView commaList, QByteArrayView token) {
    for (const QByteArray &item : commaList.toByteArray().split(',')) {
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

HttpParseResult invalid(int status) {
    HttpParseResult result;
    result.status = HttpParseResult::Status::Invalid;
    result.errorStatus = status;
    return result;
}

} // namespace

// Gives the first match. A missing header and an empty one both come back empty, which the checks
// in parseHttpRequest rely on.
QByteArray HttpRequest::header(QByteArrayView lowerCaseName) const {
    for (const auto &[name, value] : headers) {
        if (name == lowerCaseName)
            return value;
    }
    return {};
}

bool HttpRequest::keepAlive() const {
    // HTTP/1.0 connections serve one request: the simplest correct choice for old clients.
    return minorVersion == 1 && !hasToken(header("connection"), "close");
}

HttpParseResult parseHttpRequest(QByteArrayView data) {
    // Clients may send stray blank lines between requests.
    qsizetype start = 0;
    while (data.sliced(start).startsWith("\r\n"))
        start += 2;

    const qsizetype headEnd = data.indexOf("\r\n\r\n", start);
    // The limit also holds before the head is complete, so a head without an end cannot make the
    // caller buffer more and more.
    if (headEnd < 0)
        return data.size() - start > maxHeaderBytes ? invalid(431) : HttpParseResult{};
    if (headEnd - start > maxHeaderBytes)
        return invalid(431);

    // Keep the CR LF of the last line so that every line ends in CR after splitting at LF.
    QList<QByteArray> lines = data.sliced(start, headEnd + 2 - start).toByteArray().split('\n');
    // The text ends in LF, so split leaves an empty element after the last line.
    lines.removeLast();
    for (QByteArray &line : lines) {
        if (!line.endsWith('\r'))
            return invalid(400); // bare LF
        line.chop(1);
        if (line.contains('\r') || line.contains('\0'))
            return invalid(400);
    }
    HttpRequest request;

    const QList<QByteArray> requestLine = lines.first().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !requestLine[1].startsWith('/') ||
        !isVisibleAscii(requestLine[1]))
        return invalid(400);
    const QByteArray &version = requestLine[2];
    if (version == "HTTP/1.1")
        request.minorVersion = 1;
    else if (version == "HTTP/1.0")
        request.minorVersion = 0;
    else if (version.startsWith("HTTP/"))
        return invalid(505);
    else
        return invalid(400);
    request.method = requestLine[0];
    request.target = requestLine[1];
    const qsizetype question = request.target.indexOf('?');
    request.path = question < 0 ? request.target : request.target.left(question);
    request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // Obsolete line folding starts with whitespace and fails the token check too.
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon)))
            return invalid(400);
        request.headers.append({line.left(colon).toLower(), line.mid(colon + 1).trimmed()});
    }

    if (request.minorVersion == 1 && request.header("host").isEmpty())
        return invalid(400);
    if (!request.header("transfer-encoding").isEmpty())
        return invalid(501);

    qsizetype contentLength = 0;
    bool seenLength = false;
    // Walks all headers instead of calling header(), because repeated lengths must agree: 5 and 5
    // pass, 1 and 2 give 400.
    for (const auto &[name, value] : request.headers) {
        if (name != "content-length")
            continue;
        bool ok = false;
        // toLongLong accepts a leading plus sign, which is no valid length, hence the extra test
        // on the first character.
        const qlonglong length = value.toLongLong(&ok);
        if (!ok || length < 0 || value.isEmpty() || value.front() == '+' ||
            (seenLength && length != contentLength))
            return invalid(400);
        if (length > maxBodyBytes)
            return invalid(413);
        contentLength = qsizetype(length);
        seenLength = true;
    }

    // headEnd and consumed count from the start of data, so skipped blank lines are included.
    const qsizetype bodyStart = headEnd + 4;
    if (data.size() - bodyStart < contentLength)
        return {};
    request.body = data.sliced(bodyStart, contentLength).toByteArray();

    HttpParseResult result;
    result.status = HttpParseResult::Status::Complete;
    result.request = std::move(request);
    result.consumed = bodyStart + contentLength;
    return result;
}
