# Writes an mbox with python3's mailbox module: count messages, every third
# with a body line beginning "From " (which mailbox escapes as ">From ").
import mailbox
import sys
from email.message import EmailMessage

path, count = sys.argv[1], int(sys.argv[2])
box = mailbox.mbox(path)
box.lock()
for n in range(1, count + 1):
    msg = EmailMessage()
    msg["From"] = "sender%d@example.org" % n
    msg["To"] = "you@example.org"
    msg["Subject"] = "message %d" % n
    msg["Date"] = "Mon, 07 Dec 2026 10:00:%02d +0000" % (n % 60)
    body = "line one of %d\n" % n
    if n % 3 == 0:
        body += "From the desk of someone\n"
    msg.set_content(body + "last line\n")
    box.add(msg)
box.flush()
box.unlock()
