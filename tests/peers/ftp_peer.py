"""An FTP server (pyftpdlib) on 127.0.0.1: plain, and explicit TLS (AUTH TLS)
with the data connection protected on PROT P. Passive ports on loopback.
Options: --certs <folder> --users "name:password"
Prints: READY name=ftp ftp= ftps= dir= (the user's home is <dir>/home)"""
import logging
import os
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peerlib  # noqa: E402

from pyftpdlib.authorizers import DummyAuthorizer  # noqa: E402
from pyftpdlib.log import config_logging  # noqa: E402
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler  # noqa: E402
from pyftpdlib.servers import FTPServer  # noqa: E402


def main():
    certs = peerlib.arg("certs")
    users = [u.split(":", 1) for u in peerlib.arg("users", "sorla:secret").split(",") if u]
    work = peerlib.make_workdir("ftp")
    home = os.path.join(work, "home")
    os.makedirs(home)
    config_logging(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    for name, password in users:
        authorizer.add_user(name, password, home, perm="elradfmwMT")

    class Plain(FTPHandler):
        pass

    class Secure(TLS_FTPHandler):
        pass

    for handler in (Plain, Secure):
        handler.authorizer = authorizer
        handler.masquerade_address = None
        handler.permit_foreign_addresses = False
    Secure.certfile = os.path.join(certs, "server.pem")
    Secure.keyfile = os.path.join(certs, "server.key")
    Secure.tls_control_required = False
    Secure.tls_data_required = False
    # Both servers share the default I/O loop, which one thread runs.
    plain = FTPServer(("127.0.0.1", 0), Plain)
    secure = FTPServer(("127.0.0.1", 0), Secure)
    threading.Thread(target=plain.serve_forever, kwargs={"handle_exit": False}, daemon=True).start()

    def cleanup():
        # close_all runs beside the loop's own thread and may raise when a
        # connection goes at that moment; the folder goes either way.
        try:
            plain.close_all()
        finally:
            peerlib.remove_tree(work)

    peerlib.ready("ftp", ftp=plain.address[1], ftps=secure.address[1], dir=work)
    peerlib.serve_until_stopped(cleanup)


if __name__ == "__main__":
    main()
