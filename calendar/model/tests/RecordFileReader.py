#!/usr/bin/python3
"""Reads a record file as its layout says and prints its records as JSON.

Records are "[n]" header lines followed by "name=value" lines; values escape
every byte below 32, "=" and every byte of 128 or above as "=XX". Decoded
bytes are UTF-8 when they read as such, else Windows-1252.
"""
import json
import re
import sys


def unescape(raw):
    out = bytearray()
    i = 0
    while i < len(raw):
        c = raw[i]
        if c == 0x3D and i + 1 < len(raw):
            pair = raw[i + 1:i + 3]
            out.append(int(pair, 16) if len(pair) == 2 and re.fullmatch(rb"[0-9A-Fa-f]{2}", pair) else 0x20)
            i += 3
            continue
        out.append(c)
        i += 1
    try:
        return out.decode("utf-8")
    except UnicodeDecodeError:
        return out.decode("cp1252", errors="replace")


def read(path):
    records = []
    with open(path, "rb") as f:
        for line in re.split(rb"\r\n|\r|\n", f.read()):
            if not line:
                continue
            if line.startswith(b"["):
                records.append({})
            elif records and b"=" in line[1:]:
                name, _, value = line.partition(b"=")
                records[-1].setdefault(name.decode("ascii").lower(), unescape(value))
    return records


if __name__ == "__main__":
    json.dump(read(sys.argv[1]), sys.stdout, ensure_ascii=False)
