#!/usr/bin/python3
"""A second, independent junk classifier, written from the rules alone, to
check the program's tokenizers, learning, database files and scores.

    bayes_oracle.py <work folder>

The folder holds "good.ini" and "spam.ini" (databases to start from, may be
missing), "learn.txt" (lines "good <file>" or "spam <file>": messages to learn
in that order), the message files ("headers, empty line, body", lines ending
in CR LF) and "classify.txt" (lines "<bias> <file>").

Writes "oracle-good.ini" and "oracle-spam.ini" (the databases after learning)
and prints JSON: for every message to classify its score against those two
databases read back from their files, and its tokens (those learning it would
add: the header tokenizer over its header lines, then the body tokenizer over
its body text, counted in one list).
"""
import json
import math
import os
import struct
import sys


def f32(x):
    """Rounds to a 32-bit float, as the counts are kept."""
    return struct.unpack('<f', struct.pack('<f', x))[0]


def lower_ascii(data):
    return bytes(b + 32 if 65 <= b <= 90 else b for b in data)


def upper_ascii(data):
    return bytes(b - 32 if 97 <= b <= 122 else b for b in data)


def trim(data):
    """Strips bytes up to and including the blank at both ends."""
    start, end = 0, len(data)
    while start < end and data[start] <= 32:
        start += 1
    while end > start and data[end - 1] <= 32:
        end -= 1
    return data[start:end]


BODY_WORD = set(b"!$'-0123456789abcdefghijklmnopqrstuvwxyz")
HEADER_WORD = BODY_WORD | {ord('.')}
ADDWORD_CHARS = set(b"!$'-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")

IGNORED = [n.lower() for n in [
    "X-SMTP", "X-NNTP", "X-Account", "Message-ID", "Status", "X-UIDL", "X-SCANNED-BY", "X-Tavo-Annotation",
    "X-Tavo-Attachment", "X-Tavo-Decode-Error", "X-Tavo-Download-Busy", "X-Tavo-Downloaded",
    "X-Tavo-Display-CSS", "X-Tavo-Display-ControlStrip", "X-Tavo-Encrypt-Auto", "X-Tavo-Import-From",
    "X-Tavo-Score", "X-Tavo-Score-Detail", "X-Tavo-Scored", "X-Tavo-Score-Exceeds", "X-Tavo-ServerSize",
    "X-Tavo-ServerStatus", "X-Tavo-Status", "X-Tavo-UID", "X-Sig-Local", "X-Tavo-PGP-ClearSign",
    "X-Tavo-PGP-Encrypt", "X-Tavo-PGP-Key"]]
assert len(IGNORED) == 28


class TokenList:
    """Tokens compared ignoring the case of ASCII letters; the first spelling
    is kept; counts are 32-bit floats."""

    def __init__(self):
        self.entries = {}  # folded token -> [spelling, count]

    def add_token(self, token):
        key = lower_ascii(token)
        if key in self.entries:
            self.entries[key][1] = f32(self.entries[key][1] + 1)
        else:
            self.entries[key] = [token, 1.0]

    def add_word(self, word):
        if len(word) < 3 or len(word) > 40:
            return
        piece = bytearray()
        for b in word + b'\x00':  # the sentinel ends the last piece
            if b in ADDWORD_CHARS and b != 0:
                piece.append(b)
                continue
            p = trim(bytes(piece))
            if len(p) >= 3:
                self.add_token(p)
            piece = bytearray()

    def walk(self, text, word_chars, limit, emit):
        """Runs of word characters in a lowered text, bytes cut to 7 bits."""
        run = bytearray()
        in_run = False
        for b in text:
            c = b & 0x7F
            if c in word_chars:
                if len(run) < limit:
                    run.append(c)
                in_run = True
            elif in_run:
                emit(bytes(run))
                run = bytearray()
                in_run = False
        if in_run:
            emit(bytes(run))

    def tokenize_body(self, text):
        self.entries = {}
        self.add_body(text)

    def add_body(self, text):
        self.walk(lower_ascii(text), BODY_WORD, 21, lambda t: self.add_word(trim(t)))

    def tokenize_headers(self, lines):
        self.entries = {}
        prefix = b''
        for line in lines:
            low = lower_ascii(line)
            colon = low.find(b':')
            space = low.find(b' ')
            if colon >= 0 and (space < 0 or colon < space):
                prefix = upper_ascii(trim(low[:colon])) + b'-'

            def emit(token, prefix=prefix):
                if not is_ignored_header(prefix):
                    self.add_word(trim(prefix + token))
            self.walk(low, HEADER_WORD, 30, emit)

    def sorted_keys(self):
        return sorted(self.entries)  # bytes compare unsigned


def is_ignored_header(prefix):
    name = prefix
    i = name.find(b':')
    if i >= 0:
        name = name[:i] + name[i + 1:]
    name = trim(lower_ascii(name))
    if name.endswith(b'-'):
        name = name[:-1]
    return name.decode('latin-1') in IGNORED


def parse_count(text):
    """Sign, digits with one "." or ",", an exponent; None otherwise."""
    t = trim(text).decode('latin-1')
    i, n = 0, len(t)
    if i < n and t[i] in '+-':
        i += 1
    digits, sep = 0, False
    while i < n and (t[i].isdigit() or (t[i] in '.,' and not sep)):
        if t[i] in '.,':
            sep = True
        else:
            digits += 1
        i += 1
    if digits == 0:
        return None
    if i < n and t[i] in 'eE':
        i += 1
        if i < n and t[i] in '+-':
            i += 1
        start = i
        while i < n and t[i].isdigit():
            i += 1
        if i == start:
            return None
    if i != n:
        return None
    try:
        value = f32(float(t.replace(',', '.')))
    except OverflowError:
        return None
    if math.isinf(value) or math.isnan(value):
        return None
    return value


def format_count(count):
    """The pattern "#.##": "12", "1.25", ".5", nothing below 0.005."""
    hundredths = round_half_away(count * 100)
    if hundredths == 0:
        return b''
    sign = '-' if hundredths < 0 else ''
    whole, frac = divmod(abs(hundredths), 100)
    text = sign + (str(whole) if whole else '')
    if frac:
        text += '.' + ('%02d' % frac).rstrip('0')
    return text.encode()


def round_half_away(x):
    return int(math.floor(x + 0.5)) if x >= 0 else -int(math.floor(-x + 0.5))


class Database(TokenList):
    def __init__(self, path):
        super().__init__()
        self.total = 0.0
        if os.path.exists(path):
            with open(path, 'rb') as f:
                data = f.read()
            for line in data.split(b'\n'):
                if line.endswith(b'\r'):
                    line = line[:-1]
                eq = line.find(b'=')
                if eq <= 0:
                    continue
                count = parse_count(line[eq + 1:eq + 1 + 16])
                if count is None or not count > 0:
                    continue
                token = line[:eq]
                key = lower_ascii(token)
                if key in self.entries:
                    self.entries[key][1] = f32(self.entries[key][1] + count)
                else:
                    self.entries[key] = [token, count]
                self.total += count

    def merge(self, doc, weight):
        change = 0.0
        for key in doc.sorted_keys():
            token, c = doc.entries[key]
            d = f32(weight * c)
            if key in self.entries:
                s = self.entries[key][1]
                n = f32(s + d)
                if n > 0:
                    self.entries[key][1] = n
                    change = f32(change + f32(n - s))
                else:
                    del self.entries[key]
                    change = f32(change - s)
            elif d > 0:
                self.entries[key] = [token, d]
                change = f32(change + d)
        self.total += change

    def count_of(self, key):
        if self.total < 0.0001:
            return 0.0001
        return self.entries[key][1] if key in self.entries else 0.0

    def probability(self, key):
        if self.total < 0.0001:
            return 0.0001
        return self.entries[key][1] / self.total if key in self.entries else 0.0

    def file_bytes(self):
        out = bytearray()
        for key in reversed(self.sorted_keys()):
            token, count = self.entries[key]
            text = format_count(count)
            if token and text:
                out += token + b'=' + text + b'\r\n'
        return bytes(out)


def score(doc, good, junk, bias):
    if not doc.entries:
        return 0.5
    values = []
    for key in doc.entries:
        g = good.count_of(key)
        s = junk.count_of(key)
        if not (2 * g + s > 5):
            p = 0.5
        else:
            pj = junk.probability(key)
            pg = good.probability(key)
            p = 0.5 if pj + pg == 0 else pj / (pj + bias * pg)
        values.append((math.trunc(p * 100000000), key))
    values.sort(key=lambda v: (-abs(50000000 - v[0]), v[1]))
    P, Q = 1.0, 1.0
    for value, _ in values[:20]:
        v = min(max(value / 100000000, 0.0001), 0.9999)
        P *= v
        Q *= 1 - v
    return 0.5 if P + Q == 0 else P / (P + Q)


def read_message(path):
    with open(path, 'rb') as f:
        data = f.read()
    lines = data.split(b'\r\n')
    if lines and lines[-1] == b'':
        lines.pop()
    blank = lines.index(b'') if b'' in lines else len(lines)
    return lines[:blank], lines[blank + 1:]


def as_text(lines):
    return b''.join(line + b'\r\n' for line in lines)


def main():
    folder = sys.argv[1]
    good = Database(os.path.join(folder, 'good.ini'))
    junk = Database(os.path.join(folder, 'spam.ini'))
    doc = TokenList()
    with open(os.path.join(folder, 'learn.txt')) as f:
        for line in f.read().splitlines():
            kind, name = line.split(' ', 1)
            headers, body = read_message(os.path.join(folder, name))
            target = good if kind == 'good' else junk
            doc.tokenize_headers(headers)
            target.merge(doc, 1)
            doc.tokenize_body(as_text(body))
            target.merge(doc, 1)
    for name, db in (('oracle-good.ini', good), ('oracle-spam.ini', junk)):
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(db.file_bytes())
    good = Database(os.path.join(folder, 'oracle-good.ini'))
    junk = Database(os.path.join(folder, 'oracle-spam.ini'))
    results = []
    with open(os.path.join(folder, 'classify.txt')) as f:
        for line in f.read().splitlines():
            bias, name = line.split(' ', 1)
            headers, body = read_message(os.path.join(folder, name))
            doc.tokenize_headers(headers)
            doc.add_body(as_text(body))
            tokens = {e[0].decode('latin-1'): e[1] for e in doc.entries.values()}
            results.append({'file': name, 'score': score(doc, good, junk, float(bias)), 'tokens': tokens})
    json.dump({'good_total': good.total, 'spam_total': junk.total, 'messages': results}, sys.stdout)


if __name__ == '__main__':
    main()
