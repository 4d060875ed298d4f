"""Reads mailbox files with python3's mailbox and email; prints one JSON
object per file: the messages' subjects, senders, defects and part types."""
import email
import email.policy
import json
import mailbox
import sys

result = {}
for path in sys.argv[1:]:
    messages = []
    for raw in mailbox.mbox(path, create=False):
        msg = email.message_from_bytes(raw.as_bytes(), policy=email.policy.default)
        defects = [type(d).__name__ for part in msg.walk() for d in part.defects]
        messages.append({
            "subject": str(msg.get("Subject", "")),
            "from": str(msg.get("From", "")),
            "to": str(msg.get("To", "")),
            "defects": defects,
            "types": [part.get_content_type() for part in msg.walk()],
            "attachments": [part.get_payload(decode=True).hex() for part in msg.walk()
                            if part.get_filename() and not part.get_filename().startswith("_alt.")],
            "headers": [k for k in msg.keys()],
        })
    result[path] = messages
print(json.dumps(result))
