#!/usr/bin/python3
"""Reads a mailbox ".idb" index from its tag table alone and prints each
record's values as a JSON list (one list per entry)."""
import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("cut short")
        out = self.data[self.pos:self.pos + n]
        self.pos += n
        return out

    def peek(self):
        return self.data[self.pos] if self.pos < len(self.data) else None

    def value(self):
        tag = self.take(1)[0]
        if tag == 2:
            return struct.unpack("<b", self.take(1))[0]
        if tag == 3:
            return struct.unpack("<h", self.take(2))[0]
        if tag == 4:
            return struct.unpack("<i", self.take(4))[0]
        if tag == 6:
            return self.take(self.take(1)[0]).decode("cp1252")
        if tag == 12:
            return self.take(struct.unpack("<i", self.take(4))[0]).decode("cp1252")
        if tag == 20:
            return self.take(struct.unpack("<i", self.take(4))[0]).decode("utf-8")
        if tag == 18:
            return self.take(2 * struct.unpack("<i", self.take(4))[0]).decode("utf-16-le")
        if tag in (8, 9):
            return tag == 9
        if tag == 17:
            return struct.unpack("<d", self.take(8))[0]
        if tag == 1:
            items = []
            while self.peek() != 0:
                items.append(self.value())
            self.take(1)
            return items
        raise ValueError("tag %d" % tag)


def main():
    r = Reader(open(sys.argv[1], "rb").read())
    assert r.value() == "TWI_MBOX_INDEX"
    assert r.value() == 1
    body = r.value()
    assert body[0] == 2
    json.dump(body[1:], sys.stdout)


main()
