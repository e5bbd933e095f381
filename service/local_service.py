#!/usr/bin/env python3
"""The local HTTPS test service, and the one launcher that the tests, the run script and the
benchmark use. Python 3 standard library only.

As a program:

    service/local_service.py --run-dir DIR [--port 8443] [--second-port 0] [--login-redirect PATH]
                             [--basic-user user] [--basic-password secret] [--watch-stdin]

makes a certificate in DIR with scripts/make-local-cert.sh (or reuses one that is still good),
listens on 127.0.0.1 on both ports (0 = a free one, chosen here) and prints one line once both
accept connections:

    listening on https://localhost:PORT https://localhost:SECOND

DIR keeps what outlives a run: requests.log (one line "METHOD TARGET" per request, written at once,
appended across runs), session-secret (the key that signs sign-in cookies, so they survive a
restart), the certificate, and home/, a HOME whose NSS database trusts the certificate.

Signals: SIGUSR1 stops listening on both ports and closes every open connection, then prints
"stopped listening"; SIGUSR2 listens on the same ports again and prints the ready line again;
SIGTERM and SIGINT end the service. With --watch-stdin it also ends when its standard input closes,
so a test that dies leaves no service behind.

From Python (the end-to-end driver, the benchmark, the service's own test):

    sys.path.insert(0, str(REPO / "service"))
    import local_service
    with local_service.start(run_dir, port=0, login_redirect=None) as service:
        service.url("/user/login"), service.second_url("/test/popup-target"), service.home,
        service.requests(), service.reports("loaded"), service.stop_listening(),
        service.resume_listening(), service.put_step("queue", "value")

Pages (GET and HEAD unless noted; every service/pages/NAME.html is also served at /test/NAME):

    /user/login         sign-in page; POST user=NAME signs in with a signed `session` cookie (30 days)
    /user/logout        POST: signs out
    /report?NAME=VALUE  204, any method; pages report what they did here (the request log keeps it)
    /test/slow?seconds=N                keeps loading for N seconds (default 10, at most 600)
    /test/load-event                    the sign-in page under another address
    /test/popup                         links and window.open() to /test/popup-target
    /test/download?name=&size=&rate=&type=&inline=0|1&drop=
                                        SIZE bytes, byte i = i mod 251, as an attachment named NAME
                                        (sent as given, path parts and all), RATE bytes a second,
                                        the connection closed after DROP bytes
    /test/sample.pdf                    a one-page PDF that reads "Sample PDF"
    /test/popup-signin[?cross=1]        "Sign in with Example" opens the provider in a pop-up (on the
                                        second origin with cross=1); the provider posts
                                        {token: "example-token"} to its opener and closes; the
                                        opener reports token=example-token
    /test/hang[?after=MS|?on=click]     reports loaded=1, then hang=1, then blocks its renderer
    /test/basic-auth                    HTTP Basic, realm "Test realm"
    /test/steps?name=NAME[&seconds=N]   waits up to N seconds (60, at most 600) for the next step
                                        put in queue NAME and answers it as text (204 when none came);
                                        POST with &value=V puts step V, so a benchmark can drive a
                                        page that nobody can click (a window hidden in the tray)

The second port serves the same pages: https://localhost:SECOND is another origin. Browsers do not
tell cookies apart by port, so it is the same site; https://127.0.0.1:PORT (which the certificate
also covers) is another site.
"""

import argparse
import base64
import contextlib
import hashlib
import hmac
import html
import http.client
import http.server
import os
import re
import secrets
import select
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from pathlib import Path

HERE = Path(__file__).resolve().parent
PAGES = HERE / "pages"
MAKE_CERT = HERE.parent / "scripts" / "make-local-cert.sh"

READY = "listening on "
STOPPED = "stopped listening"
CANNOT_LISTEN = "cannot listen"

SESSION_MAX_AGE = 30 * 24 * 60 * 60
COOKIE_ATTRIBUTES = "; Path=/; HttpOnly; Secure; SameSite=Lax"
MAX_USER_LENGTH = 200
MAX_BODY = 64 * 1024
SLOW_TICKS_PER_SECOND = 5
MAX_SLOW_SECONDS = 600
MAX_DOWNLOAD = 1 << 32
POPUP_TOKEN = "example-token"
REALM = "Test realm"
IDLE_SECONDS = 60

# Whole periods of the download pattern, so any offset's continuation is one slice of it.
PATTERN = bytes(i % 251 for i in range(251 * 256))
CHUNK = len(PATTERN) - 251

INCLUDE = re.compile(r"\{\{>([a-z-]+)\}\}")
PLACEHOLDER = re.compile(r"\{\{([a-z-]+)\}\}")
PAGE_NAME = re.compile(r"[a-z0-9][a-z0-9-]*")
# Only host[:port] characters, so a Host header cannot smuggle markup or a path into a link.
PLAIN_HOST = re.compile(r"[A-Za-z0-9.:\[\]-]+")
PRINTABLE = re.compile(r"[ -~]*")


def render(name, values=None):
    """service/pages/NAME.html with {{>page}} taken in as it stands and {{key}} replaced by the
    HTML-escaped value (empty when not given)."""
    text = (PAGES / f"{name}.html").read_text()
    text = INCLUDE.sub(lambda match: render(match.group(1)), text)
    values = values or {}
    return PLACEHOLDER.sub(lambda match: html.escape(values.get(match.group(1), "")), text)


def b64(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def unb64(text):
    return base64.b64decode(text + "=" * (-len(text) % 4), altchars=b"-_", validate=True)


class SessionSigner:
    """Tokens user.nonce.signature, base64url, signed with HMAC-SHA256."""

    def __init__(self, secret):
        self.secret = secret

    def sign(self, payload):
        return b64(hmac.new(self.secret, payload.encode(), hashlib.sha256).digest())

    def issue(self, user):
        payload = b64(user.encode()) + "." + b64(secrets.token_bytes(16))
        return payload + "." + self.sign(payload)

    def verify(self, token):
        """The signed-in user, or None."""
        payload, _, signature = token.rpartition(".")
        if payload.count(".") != 1 or not hmac.compare_digest(signature.encode(), self.sign(payload).encode()):
            return None
        try:
            user = unb64(payload.split(".")[0]).decode()
        except ValueError:
            return None
        return user or None


def load_or_create_secret(path):
    try:
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    except FileExistsError:
        secret = bytes.fromhex(path.read_text().strip())
        if len(secret) < 32:
            raise ValueError(f"{path}: expected at least 32 hex-encoded bytes")
        return secret
    secret = secrets.token_bytes(32)
    with os.fdopen(fd, "w") as file:
        file.write(secret.hex() + "\n")
    return secret


class RequestLog:
    def __init__(self, path):
        self.fd = os.open(path, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)

    def append(self, method, target):
        # One write per line on an O_APPEND file: lines from many threads never interleave.
        os.write(self.fd, f"{method} {target}\n".encode("latin-1", "replace"))


class Steps:
    """Queues of steps for pages to take, each taken by one waiting request."""

    def __init__(self):
        self.changed = threading.Condition()
        self.queues = {}

    def put(self, name, value):
        with self.changed:
            self.queues.setdefault(name, []).append(value)
            self.changed.notify_all()

    def take(self, name, seconds):
        """The oldest step of queue `name`, waiting up to `seconds` for one; None when none came."""
        with self.changed:
            if not self.changed.wait_for(lambda: self.queues.get(name), seconds):
                return None
            return self.queues[name].pop(0)


class Connections:
    """Open connections, so that stopping can close them."""

    def __init__(self):
        self.lock = threading.Lock()
        self.open = set()
        self.refusing = False

    def add(self, connection):
        """False once stopping has begun: the connection is then to be closed at once."""
        with self.lock:
            if not self.refusing:
                self.open.add(connection)
            return not self.refusing

    def remove(self, connection):
        with self.lock:
            self.open.discard(connection)
        connection.close()

    def close_all(self):
        with self.lock:
            self.refusing = True
            for connection in self.open:
                with contextlib.suppress(OSError):
                    # The plain socket's shutdown: it wakes a thread blocked on the connection.
                    socket.socket.shutdown(connection, socket.SHUT_RDWR)

    def accept(self):
        with self.lock:
            self.refusing = False


def sample_pdf():
    text = b"BT /F1 32 Tf 72 700 Td (Sample PDF) Tj ET"
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
        b"/Contents 5 0 R >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        b"<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text),
    ]
    pdf = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(pdf))
        pdf += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    pdf += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(pdf)


SAMPLE_PDF = sample_pdf()


def int_parameter(handler, name, default, low, high):
    try:
        value = int(handler.parameter(name, str(default)))
    except ValueError:
        value = default
    return min(max(value, low), high)


def host_name(host_header):
    """The host part of a Host header, without its port."""
    if host_header.startswith("["):
        return host_header[: host_header.find("]") + 1]
    return host_header.partition(":")[0]


def no_content(handler):
    handler.respond(204)


def static_page(name):
    return lambda handler: handler.page(200, name)


def login(handler):
    service = handler.service
    if handler.command == "POST":
        return sign_in(handler)
    if service.login_redirect:
        return handler.redirect(service.login_redirect)
    user = service.sessions.verify(handler.cookie("session"))
    if user:
        return handler.page(200, "signed-in", {"user": user})
    return handler.page(200, "login")


def sign_in(handler):
    form = urllib.parse.parse_qs(handler.body.decode("utf-8", "replace"), keep_blank_values=True)
    user = form.get("user", [""])[0].strip()
    if not user or len(user) > MAX_USER_LENGTH:
        error = "Enter your user name." if not user else "That user name is too long."
        return handler.page(400, "login", {"error": error})
    token = handler.service.sessions.issue(user)
    handler.redirect("/user/login", [("Set-Cookie", f"session={token}; Max-Age={SESSION_MAX_AGE}{COOKIE_ATTRIBUTES}")])


def sign_out(handler):
    handler.redirect("/user/login", [("Set-Cookie", "session=; Max-Age=0" + COOKIE_ATTRIBUTES)])


def popup(handler):
    host = handler.headers.get("Host", "")
    if not PLAIN_HOST.fullmatch(host):
        host = f"localhost:{handler.server.server_address[1]}"
    handler.page(200, "popup", {"host": host})


def slow(handler):
    seconds = int_parameter(handler, "seconds", 10, 0, MAX_SLOW_SECONDS)
    head, _, tail = render("slow", {"seconds": str(seconds)}).encode().partition(b"<!--trickle-->")
    ticks = seconds * SLOW_TICKS_PER_SECOND
    if not handler.start_body(200, len(head) + ticks + len(tail)):
        return
    handler.wfile.write(head)
    for _ in range(ticks):
        time.sleep(1 / SLOW_TICKS_PER_SECOND)
        handler.wfile.write(b".")
    handler.wfile.write(tail)


def download(handler):
    name = handler.parameter("name", "download.bin")
    content_type = handler.parameter("type", "application/octet-stream")
    if not name or not PRINTABLE.fullmatch(content_type) or any(ord(c) < 32 or ord(c) == 127 for c in name):
        return handler.page(400, "error", {"title": "Bad download parameters"})
    size = int_parameter(handler, "size", 1024, 0, MAX_DOWNLOAD)
    rate = int_parameter(handler, "rate", 0, 0, MAX_DOWNLOAD)
    drop = int_parameter(handler, "drop", -1, -1, MAX_DOWNLOAD)
    kind = "inline" if handler.parameter("inline", "0") == "1" else "attachment"
    quoted = name.replace("\\", "\\\\").replace('"', '\\"')
    encoded = urllib.parse.quote(name, safe="!#$&+^`|~")
    # The plain parameter carries NAME's UTF-8 bytes as they are; http.server sends headers as latin-1.
    disposition = f"{kind}; filename=\"{quoted}\"; filename*=UTF-8''{encoded}"
    headers = [("Content-Disposition", disposition.encode().decode("latin-1"))]
    if not handler.start_body(200, size, content_type, headers):
        return
    end = size if drop < 0 else min(drop, size)
    step = min(CHUNK, max(1, rate // 10)) if rate else CHUNK
    started = time.monotonic()
    sent = 0
    while sent < end:
        if rate:
            delay = started + sent / rate - time.monotonic()
            if delay > 0:
                time.sleep(delay)
        count = min(step, end - sent)
        offset = sent % 251
        handler.wfile.write(PATTERN[offset : offset + count])
        sent += count
    if end < size:
        handler.close_connection = True
        socket.socket.shutdown(handler.connection, socket.SHUT_RDWR)


def steps(handler):
    name = handler.parameter("name", "")
    if handler.command == "POST":
        handler.service.steps.put(name, handler.parameter("value", ""))
        return handler.respond(204)
    step = handler.service.steps.take(name, int_parameter(handler, "seconds", 60, 0, MAX_SLOW_SECONDS))
    if step is None:
        return handler.respond(204)
    handler.respond(200, step.encode(), "text/plain; charset=utf-8")


def sample_pdf_page(handler):
    headers = [("Content-Disposition", 'inline; filename="sample.pdf"')]
    handler.respond(200, SAMPLE_PDF, "application/pdf", headers)


def popup_signin(handler):
    provider = "/test/popup-signin/provider"
    if handler.parameter("cross", "0") == "1":
        provider = f"https://localhost:{handler.service.ports[1]}{provider}"
    handler.page(200, "popup-signin", {"provider": provider})


def popup_signin_provider(handler):
    # The opener is always on the first port; a message to any other origin is not delivered.
    host = handler.headers.get("Host", "")
    name = host_name(host) if PLAIN_HOST.fullmatch(host) else "localhost"
    opener = f"https://{name}:{handler.service.ports[0]}"
    handler.page(200, "popup-signin-provider", {"opener": opener, "token": POPUP_TOKEN})


def basic_auth(handler):
    user = handler.service.basic_user_of(handler.headers.get("Authorization", ""))
    if user is None:
        headers = [("WWW-Authenticate", f'Basic realm="{REALM}", charset="UTF-8"')]
        return handler.page(401, "error", {"title": "Authentication required"}, headers)
    handler.page(200, "basic-auth", {"user": user})


PAGE_METHODS = ("GET", "HEAD")
ROUTES = {
    "/report": (None, no_content),
    "/favicon.ico": (PAGE_METHODS, no_content),
    "/user/login": (("GET", "HEAD", "POST"), login),
    "/user/logout": (("POST",), sign_out),
    "/test/load-event": (PAGE_METHODS, static_page("login")),
    "/test/popup": (PAGE_METHODS, popup),
    "/test/slow": (PAGE_METHODS, slow),
    "/test/download": (PAGE_METHODS, download),
    "/test/sample.pdf": (PAGE_METHODS, sample_pdf_page),
    "/test/popup-signin": (PAGE_METHODS, popup_signin),
    "/test/popup-signin/provider": (PAGE_METHODS, popup_signin_provider),
    "/test/basic-auth": (PAGE_METHODS, basic_auth),
    "/test/steps": (("GET", "POST"), steps),
}


def route(path):
    if path in ROUTES:
        return ROUTES[path]
    name = path.removeprefix("/test/")
    if name != path and PAGE_NAME.fullmatch(name) and (PAGES / f"{name}.html").is_file():
        return PAGE_METHODS, static_page(name)
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "local-service"
    sys_version = ""
    timeout = IDLE_SECONDS

    def do_GET(self):
        service = self.server.service
        service.log.append(self.command, self.path)
        path, _, query = self.path.partition("?")
        self.query = urllib.parse.parse_qs(query, keep_blank_values=True)
        if not self.read_body():
            return
        found = route(path)
        if found is None:
            return self.page(404, "error", {"title": "Page not found"})
        methods, handler = found
        if methods is not None and self.command not in methods:
            return self.page(405, "error", {"title": "Method not allowed"}, [("Allow", ", ".join(methods))])
        handler(self)

    do_HEAD = do_POST = do_GET

    @property
    def service(self):
        return self.server.service

    def read_body(self):
        self.body = b""
        if "Transfer-Encoding" in self.headers:
            self.close_connection = True
            self.page(411, "error", {"title": "Length required"})
            return False
        try:
            length = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY:
            self.close_connection = True
            self.page(413 if length > 0 else 400, "error", {"title": "Bad request body"})
            return False
        self.body = self.rfile.read(length)
        return True

    def parameter(self, name, default):
        return self.query.get(name, [default])[0]

    def cookie(self, name):
        for header in self.headers.get_all("Cookie", []):
            for pair in header.split(";"):
                key, _, value = pair.strip().partition("=")
                if key == name:
                    return value
        return ""

    def start_body(self, status, length, content_type="text/html; charset=utf-8", headers=()):
        """Sends the head; True when a body should follow."""
        self.send_response(status)
        self.send_header("Cache-Control", "no-store")
        if status != 204:
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(length))
        for name, value in headers:
            self.send_header(name, value)
        if self.close_connection:
            self.send_header("Connection", "close")
        self.end_headers()
        return self.command != "HEAD"

    def respond(self, status, body=b"", content_type="text/html; charset=utf-8", headers=()):
        if self.start_body(status, len(body), content_type, headers):
            self.wfile.write(body)

    def page(self, status, name, values=None, headers=()):
        self.respond(status, render(name, values).encode(), headers=headers)

    def redirect(self, location, headers=()):
        self.respond(303, headers=[("Location", location), *headers])

    def log_message(self, format, *args):
        pass  # requests go to the request log; nothing else is worth a line


class TlsServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, service):
        self.service = service
        super().__init__(("127.0.0.1", port), Handler)

    def finish_request(self, request, client_address):
        # The handshake happens here, on the connection's own thread, so a slow client holds up no one.
        request.settimeout(IDLE_SECONDS)
        connection = self.service.tls.wrap_socket(request, server_side=True, do_handshake_on_connect=False)
        try:
            if self.service.connections.add(connection):
                connection.do_handshake()
                Handler(connection, client_address, self)
        finally:
            self.service.connections.remove(connection)

    def handle_error(self, request, client_address):
        # A client that goes away (or a connection closed by stopping) is no error of ours.
        if not isinstance(sys.exc_info()[1], OSError):
            super().handle_error(request, client_address)


class Service:
    def __init__(self, run_dir, ports, login_redirect, basic_user, basic_password):
        self.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.tls.minimum_version = ssl.TLSVersion.TLSv1_2
        self.tls.load_cert_chain(run_dir / "cert.pem", run_dir / "key.pem")
        self.tls.set_alpn_protocols(["http/1.1"])
        self.sessions = SessionSigner(load_or_create_secret(run_dir / "session-secret"))
        self.log = RequestLog(run_dir / "requests.log")
        self.ports = list(ports)
        self.login_redirect = login_redirect
        self.basic_user = basic_user.encode()
        self.basic_password = basic_password.encode()
        self.connections = Connections()
        self.steps = Steps()
        self.servers = []

    def basic_user_of(self, authorization):
        """The user of a valid Basic Authorization header, or None."""
        scheme, _, encoded = authorization.partition(" ")
        if scheme.lower() != "basic":
            return None
        try:
            user, _, password = base64.b64decode(encoded.strip(), validate=True).partition(b":")
        except ValueError:
            return None
        user_ok = hmac.compare_digest(user, self.basic_user)
        password_ok = hmac.compare_digest(password, self.basic_password)
        return user.decode("utf-8", "replace") if user_ok and password_ok else None

    def listen(self):
        """Listens on both ports; port 0 takes a free one, kept for listening again."""
        servers = []
        try:
            for port in self.ports:
                servers.append(TlsServer(port, self))
        except OSError as error:
            for server in servers:
                server.server_close()
            raise OSError(f"cannot listen on 127.0.0.1:{port}: {error.strerror}") from None
        self.servers = servers
        self.ports = [server.server_address[1] for server in servers]
        self.connections.accept()
        for server in self.servers:
            threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True).start()

    def stop_listening(self):
        for server in self.servers:
            server.shutdown()
            server.server_close()
        self.servers = []
        self.connections.close_all()

    def ready_line(self):
        return READY + " ".join(f"https://localhost:{port}" for port in self.ports)


def certificate_is_good(run_dir):
    """A certificate that the run's NSS database trusts and that lasts another day."""
    files = ["cert.pem", "key.pem", "ca.pem", "home/.pki/nssdb/cert9.db"]
    if not all((run_dir / name).is_file() for name in files):
        return False
    checks = [["openssl", "x509", "-checkend", "86400", "-noout", "-in", str(run_dir / "cert.pem")],
              ["openssl", "verify", "-CAfile", str(run_dir / "ca.pem"), str(run_dir / "cert.pem")]]
    return all(subprocess.run(check, capture_output=True).returncode == 0 for check in checks)


def valid_redirect(path):
    # A local path only: it goes into a Location header as it is.
    return path.startswith("/") and not path.startswith("//") and all(32 < ord(c) < 127 for c in path)


def serve(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--run-dir", type=Path, required=True,
                        help="certificate, HOME, session key and request log (made if missing)")
    parser.add_argument("--port", type=int, default=8443, help="first port; 0 picks a free one (8443)")
    parser.add_argument("--second-port", type=int, default=0, help="the second origin's port (0: a free one)")
    parser.add_argument("--login-redirect", metavar="PATH",
                        help="answer GET /user/login with a redirect to PATH (for the benchmark)")
    parser.add_argument("--basic-user", default="user", help="the user of /test/basic-auth (user)")
    parser.add_argument("--basic-password", default="secret", help="its password (test-only default: secret)")
    parser.add_argument("--watch-stdin", action="store_true", help="end when standard input closes")
    args = parser.parse_args(argv)
    if not all(0 <= port <= 65535 for port in (args.port, args.second_port)):
        parser.error("ports are 0-65535")
    if args.login_redirect is not None and not valid_redirect(args.login_redirect):
        parser.error(f"invalid --login-redirect '{args.login_redirect}': give a path such as /test/slow")

    run_dir = args.run_dir.resolve()
    run_dir.mkdir(parents=True, exist_ok=True)
    if not certificate_is_good(run_dir):
        if subprocess.run(["bash", str(MAKE_CERT), str(run_dir)], stdout=subprocess.DEVNULL).returncode != 0:
            sys.exit(f"local_service.py: could not make a certificate in {run_dir}")

    # Signals are taken one at a time by the main thread; every thread started later inherits the mask.
    signals = {signal.SIGUSR1, signal.SIGUSR2, signal.SIGTERM, signal.SIGINT}
    signal.pthread_sigmask(signal.SIG_BLOCK, signals)
    service = Service(run_dir, (args.port, args.second_port), args.login_redirect, args.basic_user,
                      args.basic_password)
    try:
        service.listen()
    except OSError as error:
        sys.exit(f"local_service.py: {error}")
    print(service.ready_line(), flush=True)
    if args.watch_stdin:
        def watch():
            while os.read(sys.stdin.fileno(), 4096):
                pass
            os.kill(os.getpid(), signal.SIGTERM)
        threading.Thread(target=watch, daemon=True).start()

    while True:
        received = signal.sigwait(signals)
        if received == signal.SIGUSR1:
            service.stop_listening()
            print(STOPPED, flush=True)
        elif received == signal.SIGUSR2:
            if not service.servers:
                try:
                    service.listen()
                except OSError as error:
                    print(f"{CANNOT_LISTEN}: {error}", flush=True)
                    continue
            print(service.ready_line(), flush=True)
        else:
            service.stop_listening()
            return


class LocalService:
    """A running service started by start(); stops with the `with` block or stop()."""

    def __init__(self, process, run_dir, timeout):
        self.process = process
        self.run_dir = run_dir
        self.home = run_dir / "home"
        self.ca = run_dir / "ca.pem"
        self.log = run_dir / "requests.log"
        self.timeout = timeout
        self.pending = b""
        line = self.wait_line(READY)
        self.port, self.second_port = (int(port) for port in re.findall(r"https://localhost:(\d+)", line))

    def wait_line(self, prefix):
        """The next line the service prints that starts with `prefix`; fails on anything else."""
        deadline = time.monotonic() + self.timeout
        out = self.process.stdout.fileno()
        while True:
            line, newline, rest = self.pending.partition(b"\n")
            if newline:
                self.pending = rest
                text = line.decode()
                if text.startswith(prefix):
                    return text
                raise RuntimeError(f"the local service said '{text}', expected '{prefix}...'")
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([out], [], [], left)[0]:
                raise RuntimeError(f"the local service did not say '{prefix}...' in {self.timeout} s")
            data = os.read(out, 4096)
            if not data:
                raise RuntimeError(f"the local service ended (status {self.process.wait()})")
            self.pending += data

    def url(self, path_and_query):
        return f"https://localhost:{self.port}{path_and_query}"

    def second_url(self, path_and_query):
        return f"https://localhost:{self.second_port}{path_and_query}"

    def requests(self):
        """Every request the service has seen, "METHOD /path?query", oldest first."""
        return self.log.read_text(errors="replace").splitlines() if self.log.exists() else []

    def reports(self, name):
        """Every value pages reported for `name` (GET /report?name=value), oldest first."""
        values = []
        for line in self.requests():
            if line.startswith("GET /report?"):
                values += urllib.parse.parse_qs(line[len("GET /report?"):]).get(name, [])
        return values

    def put_step(self, name, value):
        """Puts a step in queue `name` for a page waiting on /test/steps."""
        tls = ssl.create_default_context(cafile=str(self.ca))
        connection = http.client.HTTPSConnection("localhost", self.port, context=tls, timeout=self.timeout)
        try:
            query = urllib.parse.urlencode({"name": name, "value": value})
            connection.request("POST", f"/test/steps?{query}")
            connection.getresponse().read()
        finally:
            connection.close()

    def stop_listening(self):
        """Returns once connections are refused."""
        self.process.send_signal(signal.SIGUSR1)
        self.wait_line(STOPPED)

    def resume_listening(self):
        """Returns once the service listens again."""
        self.process.send_signal(signal.SIGUSR2)
        self.wait_line(READY)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdin.close()
        self.process.stdout.close()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()


def start(run_dir, port=0, second_port=0, login_redirect=None, basic_user=None, basic_password=None,
          timeout=60):
    """Starts the service with its files in run_dir and returns once it listens (a LocalService)."""
    run_dir = Path(run_dir).resolve()
    command = [sys.executable, str(Path(__file__).resolve()), "--run-dir", str(run_dir), "--port", str(port),
               "--second-port", str(second_port), "--watch-stdin"]
    for option, value in (("--login-redirect", login_redirect), ("--basic-user", basic_user),
                          ("--basic-password", basic_password)):
        if value is not None:
            command += [option, value]
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        return LocalService(process, run_dir, timeout)
    except BaseException:
        process.kill()
        process.wait()
        raise


if __name__ == "__main__":
    serve()
