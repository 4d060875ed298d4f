"""Shared pieces of the test peers: free ports, a private temp folder, the
READY line, and a life bound to the test program (stdin EOF or SIGTERM ends it)."""
import errno
import os
import random
import shutil
import signal
import socket
import sys
import tempfile
import threading
import time


def _bindable(port, host):
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    try:
        with socket.socket(family, socket.SOCK_STREAM) as s:
            s.bind((host, port))
        return True
    except OSError as e:
        # A loopback family the machine lacks does not count against a port.
        return e.errno in (errno.EADDRNOTAVAIL, errno.EAFNOSUPPORT)


def _ephemeral_low():
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return 32768


def free_port(host="127.0.0.1"):
    """A port free on both loopback addresses. It is taken below the range the
    kernel gives outgoing connections: a port from that range may go to any
    client socket on the machine before the server binds it. Another peer
    starting at the same moment may still pick it: starters retry."""
    low = _ephemeral_low()
    if low > 2048:
        for _ in range(200):
            port = random.randrange(1024 if low <= 10000 else 10000, low)
            if _bindable(port, host) and _bindable(port, "::1" if ":" not in host else "127.0.0.1"):
                return port
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    with socket.socket(family, socket.SOCK_STREAM) as s:
        s.bind((host, 0))
        return s.getsockname()[1]


def make_workdir(name):
    path = tempfile.mkdtemp(prefix="sorla-peer-%s-" % name)
    os.chmod(path, 0o755)
    return path


def wait_listening(ports, host="127.0.0.1", timeout=30.0, proc=None):
    deadline = time.monotonic() + timeout
    for port in ports:
        while True:
            if proc is not None and proc.poll() is not None:
                raise SystemExit("peer process ended early with %s" % proc.returncode)
            try:
                with socket.create_connection((host, port), timeout=1):
                    break
            except OSError:
                if time.monotonic() > deadline:
                    raise SystemExit("port %d did not open" % port)
                time.sleep(0.05)


def ready(name, **values):
    fields = " ".join("%s=%s" % (k, v) for k, v in values.items())
    sys.stdout.write("READY name=%s %s\n" % (name, fields))
    sys.stdout.flush()


def serve_until_stopped(cleanup):
    """Blocks until stdin closes or SIGTERM arrives, then runs cleanup once."""
    done = threading.Event()

    def stop(*_):
        done.set()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        except Exception:
            pass
        done.set()

    threading.Thread(target=watch_stdin, daemon=True).start()
    while not done.wait(0.05):
        pass
    try:
        cleanup()
    finally:
        os._exit(0)


def remove_tree(path):
    shutil.rmtree(path, ignore_errors=True)


def arg(name, default=None):
    """--name value from the command line."""
    flag = "--" + name
    if flag in sys.argv:
        i = sys.argv.index(flag)
        if i + 1 < len(sys.argv):
            return sys.argv[i + 1]
    return default
