"""Python's email package as the peer of our message parser.

email_leaves.py FILE   prints JSON: the message's decoded Subject and its
leaf parts in order, each with its content type, its file name and its bytes
after the transfer decoding (hex); a message/rfc822 part gives the Subject of
the message it holds instead of bytes. Line breaks of text parts are made LF.
The body is the part a reader shows as the message's text (get_body, HTML
before plain text), with its type and bytes.
"""
import email
import email.policy
import json
import sys


def text_bytes(data):
    return data.replace(b'\r\n', b'\n').replace(b'\r', b'\n')


def leaves(part, found):
    kind = part.get_content_type()
    if kind == 'message/rfc822':
        inner = part.get_payload(0) if part.is_multipart() else None
        found.append({'type': kind, 'subject': str(inner.get('Subject', '')) if inner is not None else ''})
        return
    if part.is_multipart():
        for sub in part.get_payload():
            leaves(sub, found)
        return
    data = part.get_payload(decode=True) or b''
    if kind.startswith('text/'):
        data = text_bytes(data)
    found.append({'type': kind, 'name': part.get_filename() or '', 'data': data.hex()})


with open(sys.argv[1], 'rb') as source:
    message = email.message_from_binary_file(source, policy=email.policy.default)
found = []
leaves(message, found)
body = message.get_body(preferencelist=('html', 'plain'))
shown = {}
if body is not None and not body.is_multipart():
    shown = {'type': body.get_content_type(), 'data': text_bytes(body.get_payload(decode=True) or b'').hex()}
print(json.dumps({'subject': str(message.get('Subject', '')), 'leaves': found, 'body': shown}, indent=1))
