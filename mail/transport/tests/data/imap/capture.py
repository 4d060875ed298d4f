#!/usr/bin/python3
# Records Dovecot's answers that the parser tests replay. Run once by hand:
#   /usr/bin/python3 capture.py <output folder>
# Each command's answer (untagged lines and the tagged completion) becomes one file.
import os, shutil, subprocess, sys, tempfile

msgs, out = os.path.dirname(os.path.abspath(__file__)), sys.argv[1]

def run(separator, commands, prefix):
    tmp = tempfile.mkdtemp()
    os.makedirs(tmp + "/home/Maildir/cur"); os.makedirs(tmp + "/run"); os.makedirs(tmp + "/state")
    open(tmp + "/dovecot.conf", "w").write(
        "ssl = no\nmail_location = maildir:%s/home/Maildir\n"
        "namespace inbox {\n  inbox = yes\n  separator = %s\n}\n"
        "log_path = /dev/null\nbase_dir = %s/run\nstate_dir = %s/state\n" % (tmp, separator, tmp, tmp))
    os.system("chmod -R 777 " + tmp)
    proc = subprocess.Popen(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                             "/usr/lib/dovecot/imap", "-c", tmp + "/dovecot.conf"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env={"USER": "test", "HOME": tmp + "/home"})
    def save(name, data):
        open(os.path.join(out, name + ".txt"), "wb").write(data)
    greeting = proc.stdout.readline()
    if prefix == "slash":
        save("greeting-preauth", greeting)
    # One command at a time: Dovecot may answer pipelined commands out of order.
    for command in commands:
        tag = command.split(b" ")[0]
        proc.stdin.write(command + b"\r\n")
        proc.stdin.flush()
        answer = b""
        while True:
            line = proc.stdout.readline()
            answer += line
            if not line or line.startswith(tag + b" "):
                break
        name = NAMES.get((prefix, tag.decode()))
        if name:
            save(name, answer)
    proc.wait()
    shutil.rmtree(tmp)

NAMES = {
    ("slash", "t1"): "capability", ("slash", "t2"): "append", ("slash", "t8"): "list-slash",
    ("slash", "t9"): "lsub", ("slash", "t10"): "status", ("slash", "t11"): "select",
    ("slash", "t12"): "fetch-all", ("slash", "t13"): "search", ("slash", "t14"): "fetch-section",
    ("slash", "t15"): "fetch-empty-literal", ("slash", "t16"): "select-missing",
    ("slash", "t17"): "list-delimiter", ("slash", "t18"): "logout", ("dot", "t3"): "list-dot",
}

def literal(path):
    body = open(path, "rb").read()
    return b"{%d+}\r\n" % len(body) + body

m1, m2, m3 = (literal(os.path.join(msgs, m)) for m in ("quoted-subject.eml", "empty-body.eml", "nested.eml"))
run("/", [
    b"t1 CAPABILITY",
    b"t2 APPEND INBOX (\\Seen) " + m1,
    b"t3 APPEND INBOX " + m2,
    b"t4 APPEND INBOX (\\Flagged $Work) " + m3,
    b"t5 CREATE Work/Reports",
    b"t6 CREATE Entw&APw-rfe",
    b"t7 SUBSCRIBE Work/Reports",
    b"t8 LIST \"\" \"*\"",
    b"t9 LSUB \"\" \"*\"",
    b"t10 STATUS INBOX (MESSAGES RECENT UIDNEXT UIDVALIDITY UNSEEN)",
    b"t11 SELECT INBOX",
    b"t12 FETCH 1:* (UID RFC822.SIZE FLAGS INTERNALDATE ENVELOPE BODYSTRUCTURE)",
    b"t13 SEARCH ALL",
    b"t14 FETCH 3 (BODY.PEEK[1.2])",
    b"t15 FETCH 2 (BODY.PEEK[TEXT])",
    b"t16 SELECT Missing",
    b"t17 LIST \"\" \"\"",
    b"t18 LOGOUT",
], "slash")
run(".", [
    b"t1 CAPABILITY",
    b"t2 CREATE Work.Reports",
    b"t3 LIST \"\" \"*\"",
    b"t4 LOGOUT",
], "dot")
