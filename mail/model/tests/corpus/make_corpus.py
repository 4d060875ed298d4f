#!/usr/bin/python3
"""Writes the parser's corpus: messages made by Python's email package
(CR LF, policy.SMTP) plus a few broken ones written by hand.

Usage: make_corpus.py OUTPUT_FOLDER
"""
import base64
import os
import sys
from email import policy
from email.message import EmailMessage, MIMEPart
from email.mime.application import MIMEApplication
from email.mime.base import MIMEBase
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email.header import Header

SMTP = policy.SMTP
OUT = sys.argv[1]
os.makedirs(OUT, exist_ok=True)
count = 0


def save(name, data):
    global count
    if isinstance(data, str):
        data = data.encode('latin-1')
    elif not isinstance(data, bytes):
        data = data.as_bytes(policy=SMTP)
    count += 1
    with open(os.path.join(OUT, '%02d-%s.eml' % (count, name)), 'wb') as f:
        f.write(data)


def binary(size, seed):
    state = seed
    out = bytearray()
    for _ in range(size):
        state = (state * 1103515245 + 12345) & 0x7fffffff
        out.append(state >> 16 & 0xff)
    return bytes(out)


def headers(msg, subject):
    msg['From'] = 'Ann Example <ann@example.org>'
    msg['To'] = 'Bob <bob@example.net>, "Doe, Jane" <jane@example.net>'
    msg['Subject'] = subject
    msg['Date'] = 'Tue, 05 Mar 2002 09:15:00 +0100'
    msg['Message-ID'] = '<%d@corpus.example>' % (count + 1)
    return msg


def base64_part(data, maintype, subtype, filename, width):
    part = MIMEBase(maintype, subtype)
    text = base64.b64encode(data).decode()
    part.set_payload('\r\n'.join(text[i:i + width] for i in range(0, len(text), width)) + '\r\n')
    part['Content-Transfer-Encoding'] = 'base64'
    if filename:
        part.add_header('Content-Disposition', 'attachment', filename=filename)
    return part


def text_part(text, cte, charset='utf-8'):
    part = MIMEText('', 'plain', charset)
    del part['Content-Transfer-Encoding']
    if cte == 'quoted-printable':
        import quopri
        body = quopri.encodestring(text.encode(charset)).decode('ascii')
    else:
        body = text.encode(charset).decode('ascii', 'surrogateescape')
    part.set_payload(body)
    part['Content-Transfer-Encoding'] = cte
    return part


# Alternative: the HTML becomes the body.
msg = headers(EmailMessage(), 'Alternative')
msg.set_content('Plain text\r\nsecond line\r\n')
msg.add_alternative('<html><body><p>HTML text</p></body></html>\r\n', subtype='html')
save('alternative', msg)

# Related with Content-IDs inside mixed.
msg = headers(EmailMessage(), 'Related')
msg.set_content('<html><body><img src="cid:pic1@x"></body></html>\r\n', subtype='html')
msg.add_related(binary(3000, 1), 'image', 'png', cid='<pic1@x>')
msg.add_attachment(binary(5000, 2), 'application', 'pdf', filename='report.pdf')
save('related-mixed', msg)

# Three levels deep.
inner = MIMEMultipart('alternative')
inner.attach(MIMEText('deep plain\r\n', 'plain', 'utf-8'))
inner.attach(MIMEText('<html>deep</html>\r\n', 'html', 'utf-8'))
middle = MIMEMultipart('related')
middle.attach(inner)
img = MIMEBase('image', 'gif')
img.set_payload(binary(700, 3))
from email import encoders
encoders.encode_base64(img)
img['Content-ID'] = '<gif@x>'
middle.attach(img)
outer = headers(MIMEMultipart('mixed'), 'Nested three deep')
outer.attach(middle)
outer.attach(MIMEApplication(binary(2000, 4), Name='data.bin'))
save('nested-three', outer)

# Text parts: 7bit, 8bit and QP, with and without a final line break.
outer = headers(MIMEMultipart('mixed'), 'Text encodings')
outer.attach(text_part('body line one\r\nbody line two\r\n', '7bit', 'us-ascii'))
for n, (cte, text) in enumerate([
        ('7bit', 'seven bit\r\nno final break'),
        ('7bit', 'seven bit\r\nwith final break\r\n'),
        ('8bit', 'acht Bit \u00e4\u00f6\u00fc\r\nno final break'),
        ('8bit', 'acht Bit \u00e4\u00f6\u00fc\r\nfinal\r\n'),
        ('quoted-printable', 'qp = \u00e9t\u00e9 ' + 'long ' * 30 + '\r\nend'),
        ('quoted-printable', 'qp trailing blank \r\nnext\r\n'),
        ]):
    part = text_part(text, cte)
    part.add_header('Content-Disposition', 'attachment', filename='text%d.txt' % n)
    outer.attach(part)
save('text-encodings', outer)

# Base64 binaries with 76- and 78-column lines.
outer = headers(MIMEMultipart('mixed'), 'Base64 widths')
outer.attach(MIMEText('see attached\r\n', 'plain', 'us-ascii'))
outer.attach(base64_part(binary(10000, 5), 'application', 'octet-stream', 'w76.bin', 76))
outer.attach(base64_part(binary(10001, 6), 'application', 'octet-stream', 'w78.bin', 78))
outer.attach(base64_part(binary(10002, 7), 'image', 'jpeg', None, 76))
save('base64-widths', outer)

# Uuencoded: a plain message and an x-uue part.
import binascii


def uuencode(name, data):
    lines = ['begin 644 %s' % name]
    for i in range(0, len(data), 45):
        lines.append(binascii.b2a_uu(data[i:i + 45]).decode('ascii').rstrip('\n').replace(' ', '`'))
    lines += ['`', 'end']
    return '\r\n'.join(lines) + '\r\n'


save('uu-plain', 'From: ann@example.org\r\nTo: bob@example.net\r\nSubject: uu\r\n\r\nText before.\r\n\r\n'
     + uuencode('file.bin', binary(1000, 8)) + '\r\n' + uuencode('second.dat', binary(90, 9)))
outer = headers(MIMEMultipart('mixed'), 'x-uue part')
outer.attach(MIMEText('body\r\n', 'plain', 'us-ascii'))
part = MIMEBase('application', 'octet-stream', name='uu.bin')
part.set_payload(uuencode('uu.bin', binary(500, 10)))
part['Content-Transfer-Encoding'] = 'x-uuencode'
outer.attach(part)
save('x-uue-part', outer)

# KOI8-R and ISO-2022-JP texts.
msg = headers(EmailMessage(), 'KOI8-R')
msg.set_content('\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440!\r\n', charset='koi8-r', cte='8bit')
save('koi8r', msg)
raw = ('From: ann@example.org\r\nTo: bob@example.net\r\nSubject: jis\r\nMIME-Version: 1.0\r\n'
       'Content-Type: text/plain; charset="iso-2022-jp"\r\nContent-Transfer-Encoding: 7bit\r\n\r\n').encode()
save('iso2022jp', raw + '\u3053\u3093\u306b\u3061\u306f\u3001\u4e16\u754c\r\n\u65e5\u672c\u8a9e\r\n'.encode('iso-2022-jp'))

# UTF-8 names as RFC 2047 words.
outer = headers(MIMEMultipart('mixed'), Header('\u00dcbersicht \u2013 Bericht', 'utf-8').encode())
outer.attach(MIMEText('Anhang\r\n', 'plain', 'utf-8'))
part = MIMEApplication(binary(300, 11))
part.add_header('Content-Disposition', 'attachment',
                filename=Header('\u00fcbersicht-\u65e5\u672c.pdf', 'utf-8').encode())
part.set_param('name', Header('\u00fcbersicht-\u65e5\u672c.pdf', 'utf-8').encode())
outer.attach(part)
save('utf8-names', outer)

# A base64 single-part text/calendar with method.
ical = ('BEGIN:VCALENDAR\r\nMETHOD:REQUEST\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Tr\u00e4ff\r\n'
        'DTSTART:20020305T091500Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n')
save('calendar', 'From: ann@example.org\r\nTo: bob@example.net\r\nSubject: invite\r\nMIME-Version: 1.0\r\n'
     'Content-Type: text/calendar; charset="utf-8"; method=REQUEST\r\nContent-Transfer-Encoding: base64\r\n\r\n'
     + base64.encodebytes(ical.encode('utf-8')).decode().replace('\n', '\r\n'))

# An 8-bit body without QP.
msg = headers(EmailMessage(), 'Eight bit')
msg.set_content('Gr\u00fc\u00dfe aus K\u00f6ln\r\n', charset='iso-8859-1', cte='8bit')
save('eightbit', msg)

# Dots, "From " lines, NUL bytes, a line of four 0xFF bytes.
dots = '\r\n'.join('.' * n for n in range(1, 6)) + '\r\n'
save('dots-plain', 'From: ann@example.org\r\nSubject: dots\r\n\r\n' + dots + 'From the start\r\n.\r\n')
outer = headers(MIMEMultipart('mixed'), 'Dots in parts')
outer.attach(text_part(dots + 'From here\r\n', '7bit', 'us-ascii'))
p = text_part('<html>\r\n.\r\n..\r\n</html>\r\n', '7bit', 'us-ascii')
p.set_type('text/html')
p.add_header('Content-Disposition', 'attachment', filename='dots.htm')
outer.attach(p)
save('dots-mime', outer)
save('nul-bytes', b'From: ann@example.org\r\nSubject: nul\r\nMIME-Version: 1.0\r\n'
     b'Content-Type: text/plain; charset=us-ascii\r\n\r\nbefore\x00after\r\nnext line\r\n')
save('ff-line', b'From: ann@example.org\r\nSubject: ff\r\n\r\nbefore\r\n\xff\xff\xff\xff\r\nafter\r\n')

# No closing boundary; text after an inner closing line; stray Base64 characters.
save('no-closing', 'From: a@b.c\r\nSubject: open\r\nMIME-Version: 1.0\r\n'
     'Content-Type: multipart/mixed; boundary="XX"\r\n\r\n--XX\r\nContent-Type: text/plain\r\n\r\nbody\r\n'
     '--XX\r\nContent-Type: application/octet-stream; name="a.bin"\r\nContent-Transfer-Encoding: base64\r\n\r\n'
     'AAECAwQF\r\n')
save('after-inner-close', 'From: a@b.c\r\nSubject: epilogue\r\nMIME-Version: 1.0\r\n'
     'Content-Type: multipart/mixed; boundary="OUT"\r\n\r\n--OUT\r\n'
     'Content-Type: multipart/alternative; boundary="IN"\r\n\r\n--IN\r\nContent-Type: text/plain\r\n\r\nplain\r\n'
     '--IN--\r\nstray text after the inner close\r\n'
     '--OUT\r\nContent-Type: application/pdf; name="kept.pdf"\r\nContent-Transfer-Encoding: base64\r\n\r\n'
     'JVBERi0xLjQK\r\n--OUT--\r\n')
save('stray-base64', 'From: a@b.c\r\nSubject: stray\r\nMIME-Version: 1.0\r\n'
     'Content-Type: multipart/mixed; boundary="S"\r\n\r\n--S\r\nContent-Type: text/plain\r\n\r\nbody\r\n'
     '--S\r\nContent-Type: application/octet-stream; name="s.bin"\r\nContent-Transfer-Encoding: base64\r\n\r\n'
     'AAEC.AwQF\r\nBgcI*CQoL\r\n--S--\r\n')

# By hand: a part without headers, CR-only line ends, a boundary inside a Base64 line.
save('part-without-headers', 'From: a@b.c\r\nSubject: bare part\r\nMIME-Version: 1.0\r\n'
     'Content-Type: multipart/mixed; boundary="B"\r\n\r\n--B\r\n\r\nno headers here\r\n--B\r\n'
     'Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n\r\niVBORw0KGgo=\r\n--B--\r\n')
save('cr-only', 'From: a@b.c\rSubject: cr\rMIME-Version: 1.0\rContent-Type: multipart/mixed; boundary="C"\r\r'
     '--C\rContent-Type: text/plain\r\rline one\rline two\r--C\rContent-Type: application/octet-stream; name="c.bin"\r'
     'Content-Transfer-Encoding: base64\r\rAAECAwQF\r--C--\r')
save('boundary-in-base64', 'From: a@b.c\r\nSubject: lookalike\r\nMIME-Version: 1.0\r\n'
     'Content-Type: multipart/mixed; boundary="Zm9v"\r\n\r\n--Zm9v\r\nContent-Type: text/plain\r\n\r\nbody\r\n'
     '--Zm9v\r\nContent-Type: application/octet-stream; name="z.bin"\r\nContent-Transfer-Encoding: base64\r\n\r\n'
     'AAAAZm9vZm9vAAAA\r\n--Zm9v--\r\n')
# 8-bit bytes under a JIS label: no charset conversion may turn them into "?".
save('jis-eightbit', b'From: a@b.c\r\nSubject: jis label\r\nMIME-Version: 1.0\r\n'
     b'Content-Type: text/plain; charset="iso-2022-jp"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n'
     + '\u65e5\u672c'.encode('iso-2022-jp') + b' caf\xe9 \xff\xfe\r\nend\r\n')
print(count)
