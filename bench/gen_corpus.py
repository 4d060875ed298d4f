#!/usr/bin/python3
"""Writes a labelled corpus of mail for the junk-filter benchmark.

    gen_corpus.py OUT COUNT SEED [JUNK_PERCENT] [SHAPE]

OUT/ham/*.eml and OUT/spam/*.eml (CR LF lines), and OUT/labels.txt: one line
"ham PATH" or "spam PATH" per message in a shuffled order. Good mail and junk
draw from vocabularies that partly overlap; bodies are plain text or HTML,
some quoted-printable; headers look like those of delivered mail.
SHAPE "short" makes another kind of mailbox: a sentence or two per message,
most of it HTML laid out in tables and inline styles, some in base64.
"""
import base64
import os
import random
import sys

SHARED = ("the and you your for this that with have are please here from today new more click time about now "
          "info mail all will can just our what when there would one been their out up get some like also into "
          "only other could than then them these two way who its over make after first well back even any "
          "week year work know need want good see said take come use most people through day could").split()
HAM = ("meeting agenda report minutes project review thanks lunch schedule budget draft attached team friday "
       "call notes release build deadline quarter slides customer feedback invoice contract server deploy "
       "branch commit patch bug ticket roadmap hiring interview offsite holiday vacation conference paper "
       "submission review kernel database migration backup restore monitoring alert dashboard sprint retro "
       "standup planning design spec prototype demo launch metrics analysis forecast revenue expenses").split()
SPAM = ("free offer cheap pills winner casino viagra unsubscribe discount bonus credit loan amazing guaranteed "
        "act-now limited risk-free cash prize claim urgent million dollars investment opportunity exclusive "
        "deal sale lowest price pharmacy rolex replica weight loss miracle cure satisfaction order now "
        "congratulations selected lottery beneficiary transfer bank account verify password suspended "
        "click-here subscribe earn income home work-from-home mortgage refinance rates crypto bitcoin").split()
SPAM_WORDS = SPAM + ["$%d" % n for n in (100, 500, 1000, 5000)] + ["100%", "!!!", "FREE!!!", "$$$"]
NAMES = "anna ben carla david eva frank gina hugo iris jon kate leo mia nick olga paul rita sam tina uwe".split()
DOMAINS = ["example.org", "example.com", "mail.example.net", "corp.example.com", "university.example.edu"]
SPAM_DOMAINS = ["deals.example.biz", "promo.example.info", "win-now.example.top", "pharma.example.ru"]


def words(rng, junk, n):
    out = []
    for _ in range(n):
        r = rng.random()
        if r < 0.55:
            out.append(rng.choice(SHARED))
        elif r < 0.93:
            own = rng.random() < 0.8
            pool = SPAM_WORDS if (junk == own) else HAM
            out.append(pool[min(rng.randrange(len(pool)), rng.randrange(len(pool)))])
        else:
            out.append("".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789") for _ in range(rng.randint(3, 12))))
    return out


def sentence(rng, junk):
    ws = words(rng, junk, rng.randint(4, 16))
    ws[0] = ws[0].capitalize()
    return " ".join(ws) + rng.choice([".", ".", ".", "!", "?", "!!"])


def paragraphs(rng, junk):
    return [" ".join(sentence(rng, junk) for _ in range(rng.randint(1, 5))) for _ in range(rng.randint(1, 8))]


def wrap(text, width=72):
    lines, line = [], ""
    for w in text.split(" "):
        if line and len(line) + 1 + len(w) > width:
            lines.append(line)
            line = w
        else:
            line = (line + " " + w) if line else w
    if line:
        lines.append(line)
    return lines


def qp(line):
    out = "".join(c if 32 < ord(c) < 127 and c != "=" else "=%02X" % ord(c) if c != " " else " " for c in line)
    return out


def address(rng, junk):
    name = rng.choice(NAMES)
    domain = rng.choice(SPAM_DOMAINS if junk and rng.random() < 0.7 else DOMAINS)
    return "%s %s <%s.%d@%s>" % (name.capitalize(), rng.choice(NAMES).capitalize(), name, rng.randint(1, 999),
                                 domain)


def short_html(rng, junk):
    cells = []
    for _ in range(rng.randint(1, 3)):
        style = "font-family:Arial,sans-serif;font-size:%dpx;color:#%06x;padding:%dpx" % (
            rng.choice([11, 12, 14, 18, 24]), rng.getrandbits(24), rng.randint(0, 12))
        cells.append('<td style="%s">%s</td>' % (style, sentence(rng, junk)))
    link = '<a href="http://%s/%s?id=%x" style="color:#%06x">%s</a>' % (
        rng.choice(SPAM_DOMAINS if junk else DOMAINS), rng.choice(words(rng, junk, 3)), rng.getrandbits(32),
        rng.getrandbits(24), rng.choice(SHARED))
    page = ('<html><body style="margin:0"><table width="100%%" cellpadding="0" cellspacing="0"><tr>%s</tr>'
            '<tr><td>%s</td></tr></table></body></html>' % ("".join(cells), link))
    return wrap(page, 76)


def short_body(rng, junk, headers):
    if rng.random() < (0.85 if junk else 0.45):
        body = short_html(rng, junk)
        headers.append("Content-Type: text/html; charset=\"us-ascii\"")
    else:
        body = wrap(" ".join(sentence(rng, junk) for _ in range(rng.randint(1, 2))))
        headers.append("Content-Type: text/plain; charset=us-ascii")
    if rng.random() < 0.25:
        headers.append("Content-Transfer-Encoding: base64")
        data = base64.b64encode("\r\n".join(body).encode()).decode()
        return [data[i:i + 76] for i in range(0, len(data), 76)]
    headers.append("Content-Transfer-Encoding: 7bit")
    return body


def message(rng, n, junk, shape):
    day = rng.randint(1, 28)
    hour, minute = rng.randint(0, 23), rng.randint(0, 59)
    date = "%s, %d Nov 2026 %02d:%02d:%02d +0100" % (rng.choice(["Mon", "Tue", "Wed", "Thu", "Fri"]), day, hour,
                                                     minute, rng.randint(0, 59))
    relay = rng.choice(SPAM_DOMAINS if junk else DOMAINS)
    headers = [
        "Return-Path: <bounce-%d@%s>" % (n, relay),
        "Received: from mx%d.%s (mx%d.%s [192.0.2.%d])" % (rng.randint(1, 9), relay, rng.randint(1, 9), relay,
                                                          rng.randint(1, 254)),
        "\tby mail.example.org (Postfix) with ESMTPS id %X" % rng.getrandbits(40),
        "\tfor <me@example.org>; " + date,
        "Received: from localhost (localhost [127.0.0.1])",
        "\tby mx.%s with SMTP id %d; %s" % (relay, rng.getrandbits(32), date),
        "From: " + address(rng, junk),
        "To: Me <me@example.org>",
        "Subject: " + " ".join(words(rng, junk, rng.randint(2, 8))).capitalize(),
        "Date: " + date,
        "Message-ID: <%x.%d@%s>" % (rng.getrandbits(48), n, relay),
        "MIME-Version: 1.0",
    ]
    if rng.random() < 0.3:
        headers.append("X-Mailer: " + rng.choice(["Sorla 2.0", "MailClient 5.1", "BulkSender Pro 9"]))
    if shape == "short":
        body = short_body(rng, junk, headers)
        return ("\r\n".join(headers) + "\r\n\r\n" + "\r\n".join(body) + "\r\n").encode()
    text = paragraphs(rng, junk)
    html = rng.random() < (0.6 if junk else 0.25)
    quoted = rng.random() < 0.3
    if html:
        body = ["<html><head><title>%s</title></head><body>" % sentence(rng, junk)]
        for p in text:
            link = '<a href="http://%s/%s">%s</a>' % (rng.choice(SPAM_DOMAINS if junk else DOMAINS),
                                                     rng.choice(words(rng, junk, 3)), rng.choice(SHARED))
            body += wrap("<p><font color=\"#%06x\">%s</font> %s</p>" % (rng.getrandbits(24), p, link))
        body.append("</body></html>")
        headers.append("Content-Type: text/html; charset=\"us-ascii\"")
    else:
        body = []
        for p in text:
            body += wrap(p) + [""]
        headers.append("Content-Type: text/plain; charset=us-ascii")
    if quoted:
        headers.append("Content-Transfer-Encoding: quoted-printable")
        body = [qp(line) for line in body]
    else:
        headers.append("Content-Transfer-Encoding: 7bit")
    return ("\r\n".join(headers) + "\r\n\r\n" + "\r\n".join(body) + "\r\n").encode()


def main():
    out, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    junk_percent = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    shape = sys.argv[5] if len(sys.argv) > 5 else "long"
    rng = random.Random(seed)
    for kind in ("ham", "spam"):
        os.makedirs(os.path.join(out, kind), exist_ok=True)
    labels = []
    for n in range(count):
        junk = rng.randrange(100) < junk_percent
        kind = "spam" if junk else "ham"
        path = os.path.join(out, kind, "%05d.eml" % n)
        with open(path, "wb") as f:
            f.write(message(rng, n, junk, shape))
        labels.append("%s %s" % (kind, path))
    with open(os.path.join(out, "labels.txt"), "w") as f:
        f.write("\n".join(labels) + "\n")


if __name__ == "__main__":
    main()
