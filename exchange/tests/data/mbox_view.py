# Prints python3 mailbox.mbox's view of a mailbox file: per message its subject
# and its body with line ends made plain and body lines that a writer quoted
# so as not to begin "From " (">From " or " From ") read as the writer meant
# them, so two files compare by content.
import mailbox
import re
import sys

QUOTED_FROM = re.compile(r"^[> ](>*From )", re.MULTILINE)

box = mailbox.mbox(sys.argv[1], create=False)
for msg in box:
    body = msg.get_payload(decode=False)
    if isinstance(body, list):
        body = "|".join(part.as_string() for part in body)
    body = QUOTED_FROM.sub(r"\1", body.replace("\r\n", "\n").rstrip("\n"))
    print(repr((msg.get("Subject", ""), body)))
