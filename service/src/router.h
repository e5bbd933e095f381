#pragma once

#include "http_request.h"
#include "http_response.h"
#include "session_signer.h"

#include <QList>
#include <functional>

// Maps each request to the page or endpoint that answers it.
class Router {
public:
    // A non-empty `loginRedirect` sends GET /user/login there instead (for the benchmarks).
    Router(const SessionSigner &sessions, quint16 port, QByteArray loginRedirect = {});

    HttpResponse handle(const HttpRequest &request) const;

private:
    struct Route {
        QByteArray path;
        QList<QByteArray> methods; // empty allows any
        std::function<HttpResponse(const HttpRequest &)> handler;
    };

    HttpResponse login(const HttpRequest &request) const;
    HttpResponse signIn(const HttpRequest &request) const;
    HttpResponse popup(const HttpRequest &request) const;

    const SessionSigner &m_sessions;
    quint16 m_port;
    QByteArray m_loginRedirect;
    QList<Route> m_routes;
};
