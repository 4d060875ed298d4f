"""A scripted line-protocol responder for faults real servers will not produce.
Every connection plays the script from its start and records what the client
sent in <dir>/client-<n>.bin (<dir>/client-<n>.bin.done once it ended). Script: a JSON list of steps
  {"send": text, "repeat": n}   bytes of the text (code points below 256), n times
  {"read_all": true}      record everything until the client closes
  {"drip": text, "interval": s}   one byte at a time
  {"expect": n}           read n lines from the client (1 by default)
  {"pause": s}            wait
  {"close": true}         close, even in mid-line
  {"reset": true}         close with a reset
After the last step the connection is closed.
Options: --script <json> --tls <certs folder>:<name> (implicit TLS with name.pem)
         --reset-handshake (read the client hello, then reset)
Prints: READY name=responder port= dir="""
import json
import os
import socket
import ssl
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peerlib  # noqa: E402


class Session:
    def __init__(self, conn, record):
        self.conn = conn
        self.record = record
        self.pending = b""

    def read_line(self):
        while b"\n" not in self.pending:
            data = self.conn.recv(65536)
            if not data:
                return False
            self.record.write(data)
            self.record.flush()
            self.pending += data
        self.pending = self.pending.split(b"\n", 1)[1]
        return True

    def drain(self):
        self.conn.settimeout(0.2)
        try:
            while True:
                data = self.conn.recv(65536)
                if not data:
                    break
                self.record.write(data)
        except (OSError, ValueError):
            pass


def play(conn, steps, record):
    session = Session(conn, record)
    try:
        for step in steps:
            if "send" in step:
                conn.sendall(step["send"].encode("latin-1") * int(step.get("repeat", 1)))
            elif "read_all" in step:
                while True:
                    data = conn.recv(65536)
                    if not data:
                        return
                    record.write(data)
            elif "drip" in step:
                for ch in step["drip"].encode("latin-1"):
                    conn.sendall(bytes([ch]))
                    time.sleep(step.get("interval", 0.5))
            elif "expect" in step:
                for _ in range(int(step["expect"]) if step["expect"] is not True else 1):
                    if not session.read_line():
                        return
            elif "pause" in step:
                time.sleep(step["pause"])
            elif "reset" in step:
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                return
            elif "close" in step:
                return
        session.drain()
    except OSError:
        pass
    finally:
        record.close()
        open(record.name + ".done", "w").close()
        try:
            conn.close()
        except OSError:
            pass


def main():
    steps = json.loads(peerlib.arg("script", "[]"))
    tls = peerlib.arg("tls")
    reset_handshake = "--reset-handshake" in sys.argv
    work = peerlib.make_workdir("responder")
    context = None
    if tls:
        folder, name = tls.rsplit(":", 1)
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key"))
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    counter = [0]

    def accept_loop():
        while True:
            try:
                conn, _ = listener.accept()
            except OSError:
                return
            counter[0] += 1
            record = open(os.path.join(work, "client-%d.bin" % counter[0]), "wb")
            if reset_handshake:
                conn.recv(512)
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                conn.close()
                record.close()
                continue
            if context is not None:
                try:
                    conn = context.wrap_socket(conn, server_side=True)
                except (OSError, ssl.SSLError):
                    record.close()
                    conn.close()
                    continue
            threading.Thread(target=play, args=(conn, steps, record), daemon=True).start()

    threading.Thread(target=accept_loop, daemon=True).start()

    def cleanup():
        listener.close()
        peerlib.remove_tree(work)

    peerlib.ready("responder", port=listener.getsockname()[1], dir=work)
    peerlib.serve_until_stopped(cleanup)


if __name__ == "__main__":
    main()
