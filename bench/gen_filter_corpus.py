#!/usr/bin/python3
"""Writes the mail, the rules and the procmail recipes of bench/filters.sh.

    gen_filter_corpus.py OUT COUNT SEED YEAR

OUT/corpus.mbox   COUNT messages (LF lines, ">From " quoting), each with a
                  Message-ID "<N.bench@filters.test>"
OUT/labels.txt    "N ham" or "N spam" for the first 2,000 (the junk databases
                  learn them)
OUT/rules.txt     the 30 user rules, one a line: FIELD TAB VALUE TAB ACTION
                  TAB ARGUMENT (filters_tool reads them)
OUT/bench.rc      the same rules as procmail recipes, then the default junk
                  rules as one scoring recipe ("%bayes%", address books and
                  word lists left out), then In
YEAR is the current year: "%datebefore% %thisyear%" holds for older years.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_corpus import address, paragraphs, words, wrap  # noqa: E402

LISTS = ["list%d@lists.example.org" % k for k in range(10)]
TOPICS = ["budget", "roadmap", "invoice", "deploy", "holiday", "lottery", "prize", "refinance"]
PHRASES = ["please find attached", "act now", "kind regards", "limited time", "best wishes", "unsubscribe here"]
MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
OWN = "me@home.example"
SENSITIVITY = 12


def rules():
    """(field, value, action, argument, procmail recipe) in list order."""
    out = []
    out.append(("From", "boss@work.example", "copy", "Boss",
                ":0 c:\n* ^From:.*boss@work\\.example\nBoss\n"))
    for k, sender in enumerate(LISTS):
        out.append(("From", sender, "move", "List%d" % k,
                    ":0:\n* ^From:.*%s\nList%d\n" % (sender.replace(".", "\\."), k)))
    for k, topic in enumerate(TOPICS):
        out.append(("Subject", topic, "copy", "Topic%d" % k, ":0 c:\n* ^Subject:.*%s\nTopic%d\n" % (topic, k)))
    for k, phrase in enumerate(PHRASES):
        mark = k % 8 + 1
        out.append(("%body%", phrase, "mark", str(mark),
                    ":0 fhw\n* B ?? %s\n| formail -I \"X-Mark: %d\"\n" % (phrase, mark)))
    out.append(("%sizeatleast%", "30000", "move", "Big", ":0:\n* > 29999\nBig\n"))
    out.append(("%sizeatmost%", "600", "copy", "Tiny", ":0 c:\n* < 601\nTiny\n"))
    out.append(("%datebefore%", "%thisyear%", "move", "Old",
                ":0:\n* ^Date:.* (19[0-9][0-9]|20[0-9][0-9]) [0-9]\n* ! ^Date:.* %s [0-9]\nOld\n" % YEAR))
    out.append(("Subject", "urgent", "copy", "Urgent", ":0 c:\n* ^Subject:.*urgent\nUrgent\n"))
    out.append(("From", "alerts@monitor.example", "move", "Alerts",
                ":0:\n* ^From:.*alerts@monitor\\.example\nAlerts\n"))
    assert len(out) == 30, len(out)
    return out


def junk_recipe():
    # Positive weights from the default junk rules; the recipe matches when
    # the sum reaches the sensitivity.
    return ("# the default junk rules as one score\n"
            ":0 D:\n"
            "* -%d^0\n"
            "* 9^0 ^To:.*undisclosed\n"
            "* 7^0 ! ^(To|Cc):.*%s\n"
            "* 3^0 ! ^X-Mailer: *[^ ]\n"
            "* 8^0 ^X-Mailer:.*Blat\n"
            "* 4^0 ^Subject: [^a-z]+$\n"
            "* 4^0 ^Subject:.*!!\n"
            "* 4^0 ^Subject:.*      \n"
            "* 5^0 ^To:.*,.*,.*,.*,\n"
            "JunkMail\n" % (SENSITIVITY - 1, OWN.replace(".", "\\.")))


def message(rng, n, junk):
    year = rng.choice([YEAR, YEAR, YEAR, YEAR - 1, YEAR - 2])
    date = "%s, %d %s %d %02d:%02d:%02d +0100" % (rng.choice(["Mon", "Tue", "Wed", "Thu", "Fri"]),
                                                  rng.randint(1, 28), rng.choice(MONTHS), year, rng.randint(0, 23),
                                                  rng.randint(0, 59), rng.randint(0, 59))
    r = rng.random()
    sender = ("<%s>" % rng.choice(LISTS) if r < 0.15 else "Boss <boss@work.example>" if r < 0.18
              else "<alerts@monitor.example>" if r < 0.2 else address(rng, junk))
    if junk and rng.random() < 0.4:
        to = "undisclosed-recipients:;"
    elif rng.random() < 0.1:
        to = ", ".join("%s@example.org" % w for w in words(rng, False, rng.randint(5, 8)))
    else:
        to = "Me <%s>" % OWN
    subject = " ".join(words(rng, junk, rng.randint(2, 8)))
    if rng.random() < 0.3:
        subject += " " + rng.choice(TOPICS)
    if rng.random() < 0.03:
        subject = "urgent: " + subject
    if junk and rng.random() < 0.3:
        subject = subject.upper()
    if junk and rng.random() < 0.2:
        subject += " !!"
    headers = ["From: " + sender, "To: " + to, "Subject: " + subject, "Date: " + date,
               "Message-ID: <%d.bench@filters.test>" % n, "MIME-Version: 1.0",
               "Content-Type: text/plain; charset=us-ascii"]
    if rng.random() < 0.7:
        headers.append("X-Mailer: " + rng.choice(["Sorla 2.0", "MailClient 5.1", "Blat v2.7"] if junk else
                                                 ["Sorla 2.0", "MailClient 5.1"]))
    body = []
    for p in paragraphs(rng, junk)[: rng.choice([1, 2, 8])]:
        if rng.random() < 0.1:
            p += " " + rng.choice(PHRASES)
        body += wrap(p) + [""]
    if rng.random() < 0.02:
        body += wrap(" ".join(words(rng, junk, 6000)))
    body = [">" + line if line.startswith("From ") else line for line in body]
    return "\n".join(headers) + "\n\n" + "\n".join(body) + "\n"


def main():
    global YEAR
    out, count, seed, YEAR = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    rng = random.Random(seed)
    os.makedirs(out, exist_ok=True)
    labels = []
    with open(os.path.join(out, "corpus.mbox"), "w") as mbox:
        for n in range(count):
            junk = rng.randrange(100) < 30
            if n < 2000:
                labels.append("%d %s" % (n, "spam" if junk else "ham"))
            mbox.write("From bench@filters.test Thu Jan  1 00:00:00 %d\n" % YEAR)
            mbox.write(message(rng, n, junk))
            mbox.write("\n")
    with open(os.path.join(out, "labels.txt"), "w") as f:
        f.write("\n".join(labels) + "\n")
    listed = rules()
    with open(os.path.join(out, "rules.txt"), "w") as f:
        for field, value, action, argument, _ in listed:
            f.write("%s\t%s\t%s\t%s\n" % (field, value, action, argument))
    with open(os.path.join(out, "bench.rc"), "w") as f:
        f.write("MAILDIR=%s\nDEFAULT=$MAILDIR/In\nLOGFILE=/dev/null\n\n" % os.path.join(out, "procmail"))
        for *_, recipe in listed:
            f.write(recipe + "\n")
        f.write(junk_recipe())


if __name__ == "__main__":
    main()
