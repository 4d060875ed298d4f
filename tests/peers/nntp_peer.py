"""An INN news server on 127.0.0.1 as user news, everything in a temp folder:
innd on a free port (readers are handed to nnrpd, STARTTLS offered) and
nnrpd with implicit TLS on another. Groups are made with ctlinnd newgroup;
"sorla.test" and "sorla.private" (readable only after AUTHINFO) exist at start.
Options: --certs <folder> --users "name:password,..." --groups "a.b,c.d"
Prints: READY name=nntp nntp= nntps= dir= conf="""
import grp
import os
import pwd
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peerlib  # noqa: E402

BIN = "/usr/lib/news/bin"

READERS = """\
auth "local" {
    hosts: "127.0.0.1, ::1, localhost, stdin"
    default: "<local>"
}
auth "users" {
    hosts: "127.0.0.1, ::1, localhost"
    auth: "ckpasswd -f %(dir)s/db/newsusers"
}
access "local" {
    users: "<local>"
    newsgroups: "*, !sorla.private"
    access: RPA
}
access "users" {
    users: "*, !<local>"
    newsgroups: "*"
    access: RPA
}
"""


def news_ids():
    entry = pwd.getpwnam("news")
    return entry.pw_uid, grp.getgrnam("news").gr_gid


def as_news():
    uid, gid = news_ids()
    os.setgid(gid)
    os.setgroups([])
    os.setuid(uid)


def run(env, *args):
    return subprocess.run(list(args), env=env, preexec_fn=as_news, check=True,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def write(path, text, mode=0o644):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)


def main():
    certs = peerlib.arg("certs")
    users = [u.split(":", 1) for u in peerlib.arg("users", "sorla:secret").split(",") if u]
    groups = ["sorla.test", "sorla.private"] + [g for g in peerlib.arg("groups", "").split(",") if g]
    work = peerlib.make_workdir("nntp")
    uid, gid = news_ids()
    for sub in ("etc", "db", "log", "run", "tmp", "http", "spool/articles", "spool/overview",
                "spool/incoming/tmp", "spool/outgoing", "spool/archive"):
        os.makedirs(os.path.join(work, sub), exist_ok=True)
    for name in os.listdir("/etc/news"):
        source = os.path.join("/etc/news", name)
        if os.path.isfile(source) and name != "inn.conf":
            shutil.copy(source, os.path.join(work, "etc", name))
    shutil.copy(os.path.join(certs, "server.pem"), os.path.join(work, "etc", "cert.pem"))
    shutil.copy(os.path.join(certs, "server.key"), os.path.join(work, "etc", "key.pem"))
    shutil.copy(os.path.join(certs, "ca.pem"), os.path.join(work, "etc", "ca.pem"))
    os.chmod(os.path.join(work, "etc", "key.pem"), 0o600)
    port, tls_port = peerlib.free_port(), peerlib.free_port()
    conf = os.path.join(work, "etc", "inn.conf")
    with open("/etc/news/inn.conf") as f:
        kept = [line for line in f if not line.startswith(("path", "port:", "bindaddress:", "domain:", "tls", "nnrpdloadlimit"))]
    paths = {"pathnews": "/usr/lib/news", "pathbin": BIN, "pathcontrol": BIN + "/control",
             "pathfilter": "/etc/news/filter", "pathetc": work + "/etc", "pathdb": work + "/db",
             "pathlog": work + "/log", "pathrun": work + "/run", "pathtmp": work + "/tmp",
             "pathhttp": work + "/http", "pathspool": work + "/spool",
             "patharticles": work + "/spool/articles", "pathoverview": work + "/spool/overview",
             "pathincoming": work + "/spool/incoming", "pathoutgoing": work + "/spool/outgoing",
             "patharchive": work + "/spool/archive"}
    extra = ["%s: %s\n" % kv for kv in paths.items()] + [
        "port: %d\n" % port, "bindaddress: 127.0.0.1\n", "domain: sorla.test\n", "nnrpdloadlimit: 0\n",
        "tlscertfile: %s/etc/cert.pem\n" % work, "tlskeyfile: %s/etc/key.pem\n" % work,
        "tlscafile: %s/etc/ca.pem\n" % work]
    write(conf, "".join(kept + extra))
    write(os.path.join(work, "etc", "readers.conf"), READERS % {"dir": work})
    write(os.path.join(work, "db", "active"),
          "control 0000000000 0000000001 n\ncontrol.cancel 0000000000 0000000001 n\njunk 0000000000 0000000001 n\n")
    for name in ("active.times", "newsgroups", "history"):
        write(os.path.join(work, "db", name), "")
    lines = []
    for name, password in users:
        hashed = subprocess.run(["openssl", "passwd", "-6", password], check=True,
                                stdout=subprocess.PIPE).stdout.decode().strip()
        lines.append("%s:%s\n" % (name, hashed))
    write(os.path.join(work, "db", "newsusers"), "".join(lines), 0o640)
    for root, dirs, files in os.walk(work):
        for name in dirs + files:
            os.chown(os.path.join(root, name), uid, gid)
    os.chown(work, uid, gid)
    env = dict(os.environ, INNCONF=conf, HOME=work)
    run(env, BIN + "/makedbz", "-i", "-o", "-f", work + "/db/history")
    innd = subprocess.Popen([BIN + "/innd", "-f"], env=env, preexec_fn=as_news,
                            stdin=subprocess.DEVNULL, stdout=sys.stderr, stderr=sys.stderr)
    nnrpd = subprocess.Popen([BIN + "/nnrpd", "-D", "-f", "-S", "-b", "127.0.0.1", "-p", str(tls_port)],
                             env=env, preexec_fn=as_news,
                             stdin=subprocess.DEVNULL, stdout=sys.stderr, stderr=sys.stderr)

    def cleanup():
        try:
            subprocess.run([BIN + "/ctlinnd", "-t", "5", "shutdown", "done"], env=env, preexec_fn=as_news,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        except Exception:
            pass
        for proc in (innd, nnrpd):
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
        peerlib.remove_tree(work)

    try:
        peerlib.wait_listening([port], proc=innd)
        peerlib.wait_listening([tls_port], proc=nnrpd)
        deadline = time.monotonic() + 60
        while subprocess.run([BIN + "/ctlinnd", "-t", "2", "mode"], env=env, preexec_fn=as_news,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            if time.monotonic() > deadline:
                raise SystemExit("innd does not answer ctlinnd")
            time.sleep(0.1)
        for group in groups:
            run(env, BIN + "/ctlinnd", "newgroup", group, "y", "sorla")
    except (SystemExit, subprocess.CalledProcessError) as e:
        sys.stderr.write("nntp peer failed: %s %s\n" % (e, getattr(e, "stdout", b"") or b""))
        cleanup()
        os._exit(1)
    peerlib.ready("nntp", nntp=port, nntps=tls_port, dir=work, conf=conf)
    peerlib.serve_until_stopped(cleanup)


if __name__ == "__main__":
    main()
