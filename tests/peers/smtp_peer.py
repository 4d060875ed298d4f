"""An SMTP server (aiosmtpd) on 127.0.0.1: plain with STARTTLS offered, and
implicit TLS. PLAIN and LOGIN are built in, CRAM-MD5 is a handler method;
--exclude "LOGIN,..." narrows the offer. Every DATA is kept as
<dir>/mail/<n>.eml (original_content) with <n>.json (envelope); <dir>/stats.json
counts connections, logins and QUITs. Recipients beginning "refuse" get 550.
Options: --certs <folder> --users "name:password,..." --exclude <mechanisms>
--pause-ms <n> (each DATA kept, then n ms before its 250)
Prints: READY name=smtp smtp= smtps= dir="""
import asyncio
import base64
import hmac
import json
import os
import ssl
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peerlib  # noqa: E402

from aiosmtpd.controller import Controller  # noqa: E402
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword  # noqa: E402


class Recorder:
    def __init__(self, work, users, pause):
        self.work = work
        self.pause = pause
        self.users = users
        self.lock = threading.Lock()
        self.counting = False  # the controllers' own start-up probes are not counted
        self.stats = {"connections": 0, "logins": 0, "failed_logins": 0, "quits": 0, "messages": 0}
        os.makedirs(os.path.join(work, "mail"))
        self.save()

    def count(self, key):
        if not self.counting:
            return
        with self.lock:
            self.stats[key] += 1
            self.save()

    def save(self):
        tmp = os.path.join(self.work, "stats.json.tmp")
        with open(tmp, "w") as f:
            json.dump(self.stats, f)
        os.replace(tmp, os.path.join(self.work, "stats.json"))

    def authenticate(self, server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and \
            self.users.get(auth_data.login.decode("utf-8", "replace")) == auth_data.password.decode("utf-8", "replace")
        self.count("logins" if ok else "failed_logins")
        return AuthResult(success=ok)

    # Handler hooks.
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refuse"):
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.stats["messages"] += 1
            n = self.stats["messages"]
            self.save()
        base = os.path.join(self.work, "mail", "%d" % n)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "login": session.login_data.decode() if isinstance(session.login_data, bytes)
                       else session.login_data, "tls": session.ssl is not None}, f)
        if self.pause:
            await asyncio.sleep(self.pause)
        return "250 OK"

    async def handle_QUIT(self, server, session, envelope):
        self.count("quits")
        return "221 Bye"

    async def auth_CRAM__MD5(self, server, args):
        challenge = ("<%d.%d@sorla.test>" % (os.getpid(), time.time_ns())).encode()
        answer = await server.challenge_auth(challenge)
        if not isinstance(answer, bytes) or b" " not in answer:
            self.count("failed_logins")
            return AuthResult(success=False)
        user, digest = answer.rsplit(b" ", 1)
        password = self.users.get(user.decode("utf-8", "replace"))
        ok = password is not None and hmac.compare_digest(
            hmac.new(password.encode(), challenge, "md5").hexdigest().encode(), digest)
        self.count("logins" if ok else "failed_logins")
        return AuthResult(success=ok, auth_data=LoginPassword(user, b""))


class CountingSMTP(SMTP):
    def connection_made(self, transport):
        self.event_handler.count("connections")
        super().connection_made(transport)


class PeerController(Controller):
    def factory(self):
        return CountingSMTP(self.handler, **self.SMTP_kwargs)


def start_controller(recorder, **kwargs):
    """A controller on a free port; another peer starting at the same moment
    may take the port first, so a failed bind is tried again on another."""
    for attempt in range(3):
        controller = PeerController(recorder, port=peerlib.free_port(), **kwargs)
        try:
            controller.start()
            return controller
        except Exception:
            if attempt == 2:
                raise


def main():
    certs = peerlib.arg("certs")
    users = dict(u.split(":", 1) for u in peerlib.arg("users", "sorla:secret").split(",") if u)
    exclude = [m for m in peerlib.arg("exclude", "").split(",") if m]
    work = peerlib.make_workdir("smtp")
    recorder = Recorder(work, users, float(peerlib.arg("pause-ms", "0")) / 1000)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(os.path.join(certs, "server.pem"), os.path.join(certs, "server.key"))
    common = dict(hostname="127.0.0.1", authenticator=recorder.authenticate, auth_require_tls=False,
                  auth_exclude_mechanism=exclude, server_hostname="sorla.test")
    plain = start_controller(recorder, tls_context=context, require_starttls=False, **common)
    implicit = start_controller(recorder, ssl_context=context, **common)
    recorder.counting = True

    def cleanup():
        plain.stop()
        implicit.stop()
        peerlib.remove_tree(work)

    peerlib.ready("smtp", smtp=plain.port, smtps=implicit.port, dir=work)
    peerlib.serve_until_stopped(cleanup)


if __name__ == "__main__":
    main()
