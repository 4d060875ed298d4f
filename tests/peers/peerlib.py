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


def _listening_inodes(port, host):
    table = "/proc/net/tcp6" if ":" in host else "/proc/net/tcp"
    inodes = set()
    try:
        with open(table) as f:
            next(f)
            for line in f:
                fields = line.split()
                if fields[3] == "0A" and int(fields[1].rsplit(":", 1)[1], 16) == port:
                    inodes.add(fields[9])
    except (OSError, StopIteration, IndexError, ValueError):
        pass
    return inodes


def _socket_inodes(pid):
    inodes = set()
    try:
        for fd in os.listdir("/proc/%d/fd" % pid):
            target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
            if target.startswith("socket:["):
                inodes.add(target[8:-1])
    except OSError:
        pass
    return inodes


def _family_pids(pid):
    """The process and its children: a server may listen from a child."""
    pids = [pid]
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            pids += [int(p) for p in f.read().split()]
    except OSError:
        pass
    return pids


def listens_itself(proc, port, host):
    """Whether the port's listener is the peer's own: two peers starting at
    once may pick one port, and the one whose bind failed must not take the
    other's server for its own."""
    listening = _listening_inodes(port, host)
    if not listening:
        return True  # no table to ask (another namespace): trust the connect
    return any(listening & _socket_inodes(pid) for pid in _family_pids(proc.pid))


def wait_listening(ports, host="127.0.0.1", timeout=30.0, proc=None):
    deadline = time.monotonic() + timeout
    for port in ports:
        while True:
            if proc is not None and proc.poll() is not None:
                raise SystemExit("peer process ended early with %s" % proc.returncode)
            try:
                with socket.create_connection((host, port), timeout=1):
                    pass
            except OSError:
                if time.monotonic() > deadline:
                    raise SystemExit("port %d did not open" % port)
                time.sleep(0.05)
                continue
            if proc is None or listens_itself(proc, port, host):
                break
            raise SystemExit("port %d was taken by another process" % port)


_stopped = threading.Event()


def _catch_stop():
    """SIGTERM, SIGINT or stdin's end mark the peer stopped. Caught before
    READY goes out: a test may stop the peer as soon as it reads that line."""
    def stop(*_):
        _stopped.set()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        except Exception:
            pass
        _stopped.set()

    threading.Thread(target=watch_stdin, daemon=True).start()


def ready(name, **values):
    _catch_stop()
    fields = " ".join("%s=%s" % (k, v) for k, v in values.items())
    sys.stdout.write("READY name=%s %s\n" % (name, fields))
    sys.stdout.flush()


def serve_until_stopped(cleanup):
    """Blocks until the peer is stopped (see ready), then runs cleanup once."""
    while not _stopped.wait(0.05):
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
