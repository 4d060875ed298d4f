"""Reads a stored or sent message with Python's email package and reports, as
JSON, what the composer tests compare: defects, the structure, the decoded
headers, the cid references of the HTML and the attachments' names."""
import email
import json
import re
import sys
from email import policy


def main():
    raw = open(sys.argv[1], "rb").read()
    msg = email.message_from_bytes(raw, policy=policy.default)
    defects = [repr(d) for d in msg.defects]
    parts = []
    cids = set()
    html = ""
    html_charsets = []
    text = ""
    alternative = False
    for part in msg.walk():
        defects += [repr(d) for d in part.defects]
        ctype = part.get_content_type()
        if ctype == "multipart/alternative":
            kinds = [p.get_content_type() for p in part.iter_parts()]
            alternative = "text/plain" in kinds and "text/html" in kinds
        if part.is_multipart():
            continue
        cid = part.get("Content-ID")
        if cid:
            cids.add(cid.strip("<>"))
        if ctype == "text/html" and not part.get_filename():
            content = part.get_content()
            html += content
            # The part's header and what its head declares, as a reader that
            # follows the meta would take it.
            meta = re.findall(r'<meta[^>]*charset\s*=\s*["\']?([\w.:-]+)', content, re.I)
            try:
                as_meta = part.get_payload(decode=True).decode(meta[0]) if meta else ""
            except (LookupError, UnicodeDecodeError):
                as_meta = ""
            html_charsets.append({"param": part.get_content_charset() or "", "meta": meta, "as_meta": as_meta})
        elif ctype == "text/plain" and not part.get_filename() and not text:
            text = part.get_content()
        parts.append({"type": ctype, "name": part.get_filename() or "", "cid": (cid or "").strip("<>")})
    refs = re.findall(r'cid:([^"\'>\s]+)', html)
    headers = {k: str(v) for k, v in msg.items()}
    print(json.dumps({
        "defects": defects,
        "alternative": alternative,
        "missing_cids": [r for r in refs if r not in cids],
        "cid_refs": len(refs),
        "html": html,
        "html_charsets": html_charsets,
        "text": text,
        "headers": headers,
        "parts": parts,
    }))


main()
