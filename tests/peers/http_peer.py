"""An HTTP server on 127.0.0.1 (plain and HTTPS) for the HTTP client tests.
Paths: /files/<name> (from <dir>/files), /redirect/<n> (302 chains down to
/redirect/0), /redirect301/<n>, /redirect307/<n>, /see-other (303),
/chunked (chunks with an extension and a trailer), /close (a body that ends at
the close), /auth (Basic, user and password from --users), /head8bit (a head
byte of 0xE9); anything else 404. A request line with a whole URL is served as
a proxy request ("X-Proxied: yes"); CONNECT host:port opens a tunnel to that
port on 127.0.0.1 (407 without Proxy-Authorization when the host is
"auth.invalid"). Every request head goes to <dir>/requests.log.
Options: --certs <folder> --users "name:password"
Prints: READY name=http http= https= dir="""
import base64
import os
import select
import socket
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peerlib  # noqa: E402

WORK = None
USERS = {}
LOG_LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        with LOG_LOCK, open(os.path.join(WORK, "requests.log"), "ab") as log:
            log.write(self.requestline.encode("latin-1") + b"\r\n")
            log.write(bytes(self.headers))

    def reply(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if self.proxied:
            self.send_header("X-Proxied", "yes")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def redirect(self, code, target):
        self.reply(code, b"moved\n", [("Location", target)])

    def do_GET(self):
        self.record()
        path = self.path
        self.proxied = path.startswith("http://") or path.startswith("https://")
        if self.proxied:
            path = urlsplit(path).path or "/"
        parts = path.strip("/").split("/")
        if parts[0] == "files" and len(parts) == 2 and parts[1] and not parts[1].startswith("."):
            name = os.path.join(WORK, "files", parts[1])
            if os.path.isfile(name):
                with open(name, "rb") as f:
                    return self.reply(200, f.read(), [("Content-Type", "application/octet-stream")])
            return self.reply(404, b"not found\n")
        if parts[0] in ("redirect", "redirect301", "redirect307") and len(parts) == 2 and parts[1].isdigit():
            n = int(parts[1])
            if n == 0:
                return self.reply(200, b"end of redirects\n")
            code = {"redirect": 302, "redirect301": 301, "redirect307": 307}[parts[0]]
            return self.redirect(code, "/%s/%d" % (parts[0], n - 1))
        if parts[0] == "see-other":
            return self.redirect(303, "/redirect/0")
        if parts[0] == "chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.wfile.write(b"1a;name=value\r\nabcdefghijklmnopqrstuvwxyz\r\n5\r\n01234\r\n0\r\nX-Trailer: 1\r\n\r\n")
            return
        if parts[0] == "close":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"body until the close\n" * 100)
            self.close_connection = True
            return
        if parts[0] == "auth":
            expected = [base64.b64encode(("%s:%s" % (u, p)).encode()).decode() for u, p in USERS.items()]
            given = self.headers.get("Authorization", "")
            if given.startswith("Basic ") and given[6:].strip() in expected:
                return self.reply(200, b"authorized\n")
            return self.reply(401, b"who are you\n", [("WWW-Authenticate", 'Basic realm="sorla"')])
        if parts[0] == "head8bit":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nX-Name: caf\xe9\r\nContent-Length: 2\r\n\r\nok")
            return
        self.reply(404, b"not found\n")

    do_HEAD = do_GET

    def do_CONNECT(self):
        self.record()
        self.proxied = False
        host, _, port = self.path.rpartition(":")
        if host == "auth.invalid" and not self.headers.get("Proxy-Authorization"):
            return self.reply(407, b"proxy credentials needed\n")
        try:
            upstream = socket.create_connection(("127.0.0.1", int(port)), timeout=10)
        except (OSError, ValueError):
            return self.reply(502, b"no tunnel\n")
        self.send_response(200, "Connection established")
        self.end_headers()
        self.wfile.flush()
        tunnel(self.connection, upstream)
        upstream.close()
        self.close_connection = True


def tunnel(a, b):
    ends = {a: b, b: a}
    while True:
        readable, _, _ = select.select(list(ends), [], [], 30)
        if not readable:
            return
        for side in readable:
            data = side.recv(65536)
            if not data:
                return
            ends[side].sendall(data)


def main():
    global WORK, USERS
    certs = peerlib.arg("certs")
    USERS = dict(u.split(":", 1) for u in peerlib.arg("users", "sorla:secret").split(",") if u)
    WORK = peerlib.make_workdir("http")
    os.makedirs(os.path.join(WORK, "files"))
    plain = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    secure = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(os.path.join(certs, "server.pem"), os.path.join(certs, "server.key"))
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    for server in (plain, secure):
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()

    def cleanup():
        plain.shutdown()
        secure.shutdown()
        peerlib.remove_tree(WORK)

    peerlib.ready("http", http=plain.server_address[1], https=secure.server_address[1], dir=WORK)
    peerlib.serve_until_stopped(cleanup)


if __name__ == "__main__":
    main()
