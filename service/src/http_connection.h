#pragma once

#include "http_response.h"

#include <QObject>
#include <QTimer>

class QSslSocket;
class RequestLog;
class Router;
struct HttpRequest;

// Serves the requests of one connection in order, one at a time, keeping it open between them.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(QSslSocket *socket, const Router &router, RequestLog &log, QObject *parent);

private:
    void serveBuffered();
    void respond(const HttpRequest &request, const HttpResponse &response);
    void sendTrickleByte();
    void endResponse();
    void close();

    QSslSocket *m_socket;
    const Router &m_router;
    RequestLog &m_log;
    QByteArray m_buffer;
    QTimer m_idleTimer;
    QTimer m_trickleTimer;
    HttpTrickle m_trickle;
    bool m_chunked = true;
    bool m_keepAlive = true;
    bool m_streaming = false;
    bool m_closing = false;
};
