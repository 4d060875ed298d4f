#!/usr/bin/python3
"""Writes the document tests' messages and attached files into a folder.

Each message is <name>.eml; files a message shows as stored attachments
sit beside it under files/.
"""
import os
import sys
from email.message import EmailMessage, Message
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email.policy import SMTP

OUT = sys.argv[1]
FILES = os.path.join(OUT, "files")
os.makedirs(FILES, exist_ok=True)


def base(subject, sender="Ann Example <ann@example.org>", to="Bob <bob@example.org>"):
    m = EmailMessage(policy=SMTP)
    m["From"] = sender
    m["To"] = to
    m["Subject"] = subject
    m["Date"] = "Mon, 14 Dec 2026 08:00:00 +0000"
    m["Message-ID"] = "<%s@example.org>" % subject.replace(" ", "-")
    return m


def write(name, message):
    with open(os.path.join(OUT, name + ".eml"), "wb") as f:
        f.write(message.as_bytes(policy=SMTP))


def stored(name, data):
    with open(os.path.join(FILES, name), "wb") as f:
        f.write(data)


def plain(name, subject, body, **headers):
    m = base(subject, **{k: v for k, v in headers.items() if k in ("sender", "to")})
    for key, value in headers.items():
        if key not in ("sender", "to"):
            m[key.replace("_", "-")] = value
    m.set_content(body)
    write(name, m)


plain("quotes", "Quote levels",
      "Hello Bob,\n\n> one\n> > two\n> > > three\n>>>>>>> seven\n\nSee www.example.org/page and ann@example.org.\n")

m = base("Styled news")
m.set_content('<html><head><style>p { color: #336699 }</style></head><body>'
              '<basefont face="Verdana" size="4"><p>Styled <b>news</b></p></body></html>\n', subtype="html")
write("html-style", m)

alt = MIMEMultipart("alternative")
for key, value in base("Both kinds").items():
    alt[key] = value
alt.attach(MIMEText("Plain side\n", "plain"))
alt.attach(MIMEText("<html><body><p>HTML <i>side</i></p></body></html>\n", "html"))
alt.set_boundary("alternative-boundary")
write("alternative", alt)

plain("list", "List post", "Posted to the list.\n", List_ID="<dev.example.org>",
      List_Post="<mailto:dev@example.org>", List_Help="<http://example.org/help>",
      List_Unsubscribe="<mailto:dev-leave@example.org>")

plain("recipients", "Many recipients", "To all seven.\n",
      to=", ".join("R%d <r%d@example.org>" % (i, i) for i in range(1, 8)))

plain("partial", "Big file", "The first part only.\n", X_Tavo_ServerStatus="s", X_Account="Home")

plain("feed", "Feed item", "An item of the feed.\n", sender="News <news@example.org>",
      X_URL="www.example.org/item", X_RSS_Comments="https://example.org/item#comments")

invite = ("BEGIN:VCALENDAR\nMETHOD:REQUEST\nBEGIN:VEVENT\nSUMMARY:Lunch\nDESCRIPTION:At noon\n"
          "LOCATION:Canteen\nDTSTART:20261215T120000Z\nDTEND:20261215T130000Z\nEND:VEVENT\nEND:VCALENDAR\n")
m = base("Invitation")
m.set_content(invite, subtype="calendar")
write("invitation", m)
m = base("Queued invitation")
m["Status"] = "Q"
m.set_content(invite, subtype="calendar")
write("invitation-queued", m)

plain("attachments", "Files", "Files attached.\n")
stored("report.pdf", b"%PDF-1.4\n" + b"x" * 3000)
stored("card.vcf", b"BEGIN:VCARD\nFN:Cid Card\nEMAIL;INTERNET:cid@example.org\nEND:VCARD\n")
stored("meeting.ics", invite.encode())
stored("dot.png", bytes.fromhex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d"
                                "49444154789c6360606060000000050001a5f645400000000049454e44ae426082"))
stored("forwarded.eml", b"From: Cid <cid@example.org>\r\nSubject: Inner\r\n\r\nThe inner body.\r\n")
stored("notes.txt", b"Some <notes>\nsecond line\n")
stored("page.htm", b"<html><body><p>An attached <b>page</b></p></body></html>\n")
stored("att__1.txt", b"quoted part text\n")

m = base("Only alternative")
m.set_content("Outer body.\n")
m.add_attachment(b"<html><body>alt</body></html>\n", maintype="text", subtype="html", filename="_alt.htm")
m.set_boundary("alt-only-boundary")
write("alt-only", m)

# The hostile corpus: markup and program links in every outside value the
# builder writes into a page.
m = Message()  # compat32 keeps every header value as written
for key, value in [
        ("From", '"\\"><img src=x onerror=alert(1)> tavocommand:perform/delete" <evil@example.org>'),
        ("To", '"<b onmouseover=alert(1)>Bob</b>" <bob@example.org>'),
        ("Subject", "<script>alert(1)</script> tavocommand:perform/delete"),
        ("Date", "<b onmouseover=x>today</b>"),
        ("Message-ID", "<hostile@example.org>"),
        ("X-URL", "javascript:alert(1)"),
        ("X-RSS-Link", '"><script>alert(1)</script>'),
        ("X-RSS-Comments", "tavocommand:perform/delete"),
        ("X-Tavo-Display-CSS", "/etc/passwd"),
        ("X-Tavo-Display-ControlStrip", "/etc/passwd"),
        ("X-Found", 'In"><script>alert(1)</script>'),
        ("X-Tavo-ServerSize", "<img src=x onerror=alert(1)>"),
        ("List-Help", "<javascript:alert(1)>"),
        ("X-Tavo-Annotation", "<script>alert(1)</script>")]:
    m[key] = value
m.set_type("text/plain")
m.set_payload('"><img src=x onerror=alert(1)>\n<script>alert(2)</script>\n'
              '<a href="tavocommand:perform/delete">tavocommand:perform/delete</a>\n'
              'javascript:alert(3) callto:123 mailto:"><script>@example.org\n'
              '<?php x ?> www."onmouseover="alert(1).example.org\n'
              # past the first five lines a comment leaves the body plain text
              '\n<!-- comment --> <iframe src="tavocommand:perform/delete">\n')
with open(os.path.join(OUT, "hostile-values.eml"), "wb") as f:
    f.write(m.as_bytes())
stored("hostile.vcf", b'BEGIN:VCARD\nFN:<script>alert(1)</script> tavocommand:perform/delete\n'
                      b'EMAIL;INTERNET:"><img src=x onerror=alert(1)>@example.org\nEND:VCARD\n')
stored("<img src=x onerror=alert(1)>.txt", b"<script>alert(1)</script>\n")
