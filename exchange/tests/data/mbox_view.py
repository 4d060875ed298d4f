# Prints python3 mailbox.mbox's view of a mailbox file: per message its subject
# and its body with line ends made plain, so two files compare by content.
import mailbox
import sys

box = mailbox.mbox(sys.argv[1], create=False)
for msg in box:
    body = msg.get_payload(decode=False)
    if isinstance(body, list):
        body = "|".join(part.as_string() for part in body)
    body = body.replace("\r\n", "\n").rstrip("\n")
    print(repr((msg.get("Subject", ""), body)))
