"""What the local service's pages do, through real HTTPS requests to a started service."""

import base64
import http.client
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

SERVICE_DIR = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(SERVICE_DIR))
import local_service  # noqa: E402


class LocalServiceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.run_dir = tempfile.TemporaryDirectory()
        cls.service = local_service.start(cls.run_dir.name)
        cls.tls = ssl.create_default_context(cafile=str(cls.service.ca))

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        cls.run_dir.cleanup()

    def connect(self, port=None):
        return http.client.HTTPSConnection("localhost", port or self.service.port, context=self.tls, timeout=30)

    def request(self, method, path, body=None, headers=None, port=None):
        connection = self.connect(port)
        try:
            connection.request(method, path, body, headers or {})
            response = connection.getresponse()
            return response, response.read()
        finally:
            connection.close()

    def sign_in(self, form):
        return self.request("POST", "/user/login", form, {"Content-Type": "application/x-www-form-urlencoded"})

    def test_pages(self):
        cases = [
            ("/user/login", 200, b'name="password"'),
            ("/test/load-event", 200, b'name="password"'),
            ("/test/fullscreen", 200, b'<div id="fs-target">'),
            ("/test/popup", 200, b'href="https://localhost:{port}/test/popup-target"'),
            ("/test/popup-target", 200, b'id="popup-target"'),
            ("/test/permissions", 200, b'<button id="media"'),
            ("/test/downloads", 200, b'download="notes.txt"'),
            ("/test/hang?on=click", 200, b"for (;;) {}"),
            ("/report?x=1", 204, b""),
            ("/no/such/page", 404, b"Page not found"),
            ("/user/login/more", 404, b"Page not found"),
            ("/test/../user/login", 404, b"Page not found"),
        ]
        for path, status, marker in cases:
            for origin in (self.service.port, self.service.second_port):
                with self.subTest(path=path, port=origin):
                    response, body = self.request("GET", path, port=origin)
                    self.assertEqual(response.status, status)
                    self.assertIn(marker.replace(b"{port}", str(origin).encode()), body)
        # Every page file is served at /test/NAME.
        for page in (SERVICE_DIR / "pages").glob("*.html"):
            with self.subTest(page=page.name):
                response, _ = self.request("HEAD", f"/test/{page.stem}")
                self.assertEqual(response.status, 200 if page.stem != "basic-auth" else 401)

    def test_methods(self):
        for method, path, allowed in [("POST", "/test/fullscreen", "GET, HEAD"), ("GET", "/user/logout", "POST")]:
            with self.subTest(path=path):
                response, _ = self.request(method, path)
                self.assertEqual(response.status, 405)
                self.assertEqual(response.getheader("Allow"), allowed)

    def test_requests_are_logged_at_once(self):
        self.request("GET", "/report?permission=camera&result=denied%3ANotAllowedError")
        self.request("POST", "/report?popup=open", b"ignored")
        self.assertEqual(self.service.requests()[-2:],
                         ["GET /report?permission=camera&result=denied%3ANotAllowedError", "POST /report?popup=open"])
        self.assertEqual(self.service.reports("result")[-1], "denied:NotAllowedError")

    def test_sign_in_lasts_and_survives_a_restart(self):
        response, _ = self.sign_in(b"user=Ann+Lee&password=x&remember=1")
        self.assertEqual(response.status, 303)
        self.assertEqual(response.getheader("Location"), "/user/login")
        cookie = response.getheader("Set-Cookie")
        token, *attributes = cookie.split("; ")
        self.assertTrue(token.startswith("session="))
        self.assertEqual(attributes, ["Max-Age=2592000", "Path=/", "HttpOnly", "Secure", "SameSite=Lax"])

        cls = type(self)
        cls.service.stop()
        cls.service = local_service.start(self.run_dir.name)
        _, body = self.request("GET", "/user/login", headers={"Cookie": f"theme=dark; {token}; lang=en"})
        self.assertIn(b'<p id="signed-in">Signed in as <strong>Ann Lee</strong></p>', body)

        response, _ = self.request("POST", "/user/logout", headers={"Cookie": token})
        self.assertEqual(response.status, 303)
        self.assertEqual(response.getheader("Set-Cookie"), "session=; Max-Age=0; Path=/; HttpOnly; Secure; SameSite=Lax")

    def test_user_names(self):
        accepted = [
            (b"user=%3Cscript%3Ealert(1)%3C%2Fscript%3E", "&lt;script&gt;alert(1)&lt;/script&gt;"),
            (b"user=O'Neil+%26+%22Co%22", "O&#x27;Neil &amp; &quot;Co&quot;"),
            (b"user=J%C3%BCrgen", "Jürgen"),
            (b"user=" + b"a" * 200, "a" * 200),
        ]
        for form, shown in accepted:
            with self.subTest(form=form[:40]):
                response, _ = self.sign_in(form)
                token = response.getheader("Set-Cookie").split(";")[0]
                _, body = self.request("GET", "/user/login", headers={"Cookie": token})
                self.assertIn(f"Signed in as <strong>{shown}</strong>".encode(), body)
        rejected = [(b"user=&password=x", b"Enter your user name."), (b"user=+++", b"Enter your user name."),
                    (b"password=x", b"Enter your user name."), (b"user=" + b"a" * 201, b"That user name is too long.")]
        for form, message in rejected:
            with self.subTest(form=form[:40]):
                response, body = self.sign_in(form)
                self.assertEqual(response.status, 400)
                self.assertIsNone(response.getheader("Set-Cookie"))
                self.assertIn(message, body)

    def test_tampered_cookie_is_refused(self):
        response, _ = self.sign_in(b"user=alice")
        genuine = response.getheader("Set-Cookie").split(";")[0].removeprefix("session=")
        user, nonce, signature = genuine.split(".")
        flipped = ("A" if signature[0] != "A" else "B") + signature[1:]
        mallory = base64.urlsafe_b64encode(b"mallory").rstrip(b"=").decode()
        cases = {
            "altered signature": f"{user}.{nonce}.{flipped}",
            "other user, same signature": f"{mallory}.{nonce}.{signature}",
            "no signature": f"{user}.{nonce}",
            "extra part": f"{user}.{nonce}.{nonce}.{signature}",
            "garbage": "abc",
            "empty": "",
        }
        for name, value in cases.items():
            with self.subTest(name):
                _, body = self.request("GET", "/user/login", headers={"Cookie": f"session={value}"})
                self.assertIn(b'name="password"', body)
                self.assertNotIn(b"Signed in as", body)
        _, body = self.request("GET", "/user/login", headers={"Cookie": f"session={genuine}"})
        self.assertIn(b"Signed in as <strong>alice</strong>", body)

    def test_slow_page_keeps_loading(self):
        connection = self.connect()
        started = time.monotonic()
        connection.request("GET", "/test/slow?seconds=2")
        response = connection.getresponse()
        first = response.read1()
        self.assertIn(b"keeps loading for 2 seconds", first)
        self.assertNotIn(b"Done.", first)
        rest = response.read()
        self.assertGreaterEqual(time.monotonic() - started, 1.8)
        self.assertIn(b'<p id="progress">' + b"." * 10 + b'</p>\n<p id="done">Done.</p>', first + rest)
        connection.close()
        _, body = self.request("GET", "/test/slow?seconds=-4")
        self.assertIn(b"keeps loading for 0 seconds", body)

    def test_steps_wait_for_the_next_one_in_their_queue(self):
        _, body = self.request("GET", "/test/steps?name=empty&seconds=0")
        self.assertEqual(body, b"")
        connection = self.connect()
        started = time.monotonic()
        connection.request("GET", "/test/steps?name=page&seconds=30")
        time.sleep(0.5)
        self.service.put_step("other", "elsewhere")
        self.service.put_step("page", "first")
        self.service.put_step("page", "second")
        response = connection.getresponse()
        self.assertEqual((response.status, response.read()), (200, b"first"))
        self.assertGreaterEqual(time.monotonic() - started, 0.4)
        connection.close()
        _, body = self.request("GET", "/test/steps?name=page")
        self.assertEqual(body, b"second")
        _, body = self.request("GET", "/test/steps?name=other")
        self.assertEqual(body, b"elsewhere")

    def test_downloads(self):
        cases = [
            ("name=report.txt&size=1000&type=text/plain", "report.txt", "report.txt", 1000, "text/plain", "attachment"),
            ("name=../../.bashrc&size=300", "../../.bashrc", "..%2F..%2F.bashrc", 300, "application/octet-stream",
             "attachment"),
            ("name=a%22b%5Cc.txt&size=0", 'a\\"b\\\\c.txt', "a%22b%5Cc.txt", 0, "application/octet-stream",
             "attachment"),
            ("name=r%C3%A9sum%C3%A9.pdf&size=10&type=application/pdf&inline=1", "résumé.pdf".encode().decode("latin-1"),
             "r%C3%A9sum%C3%A9.pdf", 10, "application/pdf", "inline"),
            ("name=big.bin&size=200000", "big.bin", "big.bin", 200000, "application/octet-stream", "attachment"),
        ]
        for query, plain, encoded, size, content_type, kind in cases:
            with self.subTest(query=query):
                response, body = self.request("GET", "/test/download?" + query)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Disposition"),
                                 f"{kind}; filename=\"{plain}\"; filename*=UTF-8''{encoded}")
                self.assertEqual(response.getheader("Content-Type"), content_type)
                self.assertEqual(response.getheader("Content-Length"), str(size))
                self.assertEqual(body, bytes(i % 251 for i in range(size)))

        response, body = self.request("GET", "/test/download?name=x%0D%0ASet-Cookie:%20a=b")
        self.assertEqual(response.status, 400)
        self.assertIsNone(response.getheader("Set-Cookie"))

    def test_download_rate_and_drop(self):
        started = time.monotonic()
        _, body = self.request("GET", "/test/download?size=3000&rate=2000")
        self.assertEqual(len(body), 3000)
        self.assertGreaterEqual(time.monotonic() - started, 1.3)

        connection = self.connect()
        connection.request("GET", "/test/download?name=cut.bin&size=100000&drop=70000")
        response = connection.getresponse()
        self.assertEqual(response.getheader("Content-Length"), "100000")
        with self.assertRaises(http.client.IncompleteRead) as raised:
            response.read()
        self.assertEqual(raised.exception.partial, bytes(i % 251 for i in range(70000)))
        connection.close()

    def test_sample_pdf(self):
        response, body = self.request("GET", "/test/sample.pdf")
        self.assertEqual(response.getheader("Content-Type"), "application/pdf")
        self.assertTrue(response.getheader("Content-Disposition").startswith("inline"))
        self.assertTrue(body.startswith(b"%PDF-1.4\n") and body.endswith(b"%%EOF\n"))
        self.assertIn(b"(Sample PDF) Tj", body)
        # The cross-reference table points at each object.
        start = int(body.rsplit(b"startxref\n", 1)[1].split()[0])
        offsets = [int(line.split()[0]) for line in body[start:].splitlines()[3:8]]
        self.assertEqual([body[offset:].split(b" ", 1)[0] for offset in offsets], [b"1", b"2", b"3", b"4", b"5"])

    def test_popup_signin(self):
        second = self.service.second_port
        cases = [
            ("/test/popup-signin", self.service.port, b'data-provider="/test/popup-signin/provider"'),
            ("/test/popup-signin?cross=1", self.service.port,
             f'data-provider="https://localhost:{second}/test/popup-signin/provider"'.encode()),
            # The provider posts only to the opener's origin, which is on the first port.
            ("/test/popup-signin/provider", second,
             f'data-opener="https://localhost:{self.service.port}" data-token="example-token"'.encode()),
        ]
        for path, port, marker in cases:
            with self.subTest(path=path, port=port):
                _, body = self.request("GET", path, port=port)
                self.assertIn(marker, body)

    def test_hostile_host_header(self):
        for host in ['evil"><script>alert(1)</script>', "", "a/b"]:
            with self.subTest(host=host):
                _, body = self.request("GET", "/test/popup", headers={"Host": host})
                self.assertIn(f'href="https://localhost:{self.service.port}/test/popup-target"'.encode(), body)
                self.assertNotIn(b"alert(1)", body)

    def test_basic_auth(self):
        def basic(credentials):
            return {"Authorization": "Basic " + base64.b64encode(credentials).decode()}

        cases = [
            ("no credentials", {}, 401),
            ("empty", basic(b":"), 401),
            ("wrong password", basic(b"user:wrong"), 401),
            ("wrong user", basic(b"someone:secret"), 401),
            ("not base64", {"Authorization": "Basic !!!"}, 401),
            ("other scheme", {"Authorization": "Bearer " + base64.b64encode(b"user:secret").decode()}, 401),
            ("right", basic(b"user:secret"), 200),
        ]
        for name, headers, status in cases:
            with self.subTest(name):
                response, body = self.request("GET", "/test/basic-auth", headers=headers)
                self.assertEqual(response.status, status)
                if status == 401:
                    self.assertEqual(response.getheader("WWW-Authenticate"), 'Basic realm="Test realm", charset="UTF-8"')
                    self.assertIn(b"Authentication required", body)
                else:
                    self.assertIn(b"Signed in as <strong>user</strong>", body)
        self.assertFalse([line for line in self.service.requests() if "secret" in line or "dXNlcjpzZWNyZXQ" in line])

    def test_stop_and_resume_listening(self):
        idle = self.connect()
        idle.request("GET", "/report?idle=1")
        idle.getresponse().read()

        self.service.stop_listening()
        for port in (self.service.port, self.service.second_port):
            with self.subTest(port=port), self.assertRaises(ConnectionRefusedError):
                socket.create_connection(("127.0.0.1", port), timeout=10).close()
        # The connection that was open is closed too.
        with self.assertRaises((OSError, http.client.HTTPException)):
            idle.request("GET", "/report?idle=2")
            idle.getresponse().read()
        idle.close()

        self.service.resume_listening()
        for port in (self.service.port, self.service.second_port):
            with self.subTest(port=port):
                response, _ = self.request("GET", "/report?resumed=1", port=port)
                self.assertEqual(response.status, 204)

    def test_login_redirect(self):
        with local_service.start(self.run_dir.name, login_redirect="/test/slow?seconds=1") as redirecting:
            connection = http.client.HTTPSConnection("localhost", redirecting.port, context=self.tls, timeout=30)
            connection.request("GET", "/user/login")
            response = connection.getresponse()
            self.assertEqual(response.status, 303)
            self.assertEqual(response.getheader("Location"), "/test/slow?seconds=1")
            connection.close()
        for bad in ["//evil.example/", "http://evil.example/", "/a b", "/a\r\nX: y"]:
            with self.subTest(redirect=bad):
                run = subprocess.run([sys.executable, str(SERVICE_DIR / "local_service.py"), "--run-dir",
                                      self.run_dir.name, "--login-redirect", bad], capture_output=True, text=True)
                self.assertEqual(run.returncode, 2)
                self.assertIn("invalid --login-redirect", run.stderr)


if __name__ == "__main__":
    unittest.main()
