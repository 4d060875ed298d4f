# Reads a book file by the comma-list rules alone and prints, per entry and
# depth first through group members, "depth|name|email|company|notes" as JSON.
import json
import sys


def comma_list(text):
    fields, p, n = [], 0, len(text)
    while p < n and ord(text[p]) <= 32:
        p += 1
    while p < n:
        if text[p] == '"':
            p += 1
            field = []
            while p < n:
                if text[p] == '"':
                    if p + 1 < n and text[p + 1] == '"':
                        field.append('"')
                        p += 2
                        continue
                    p += 1
                    break
                field.append(text[p])
                p += 1
            field = "".join(field)
        else:
            start = p
            while p < n and text[p] != "," and ord(text[p]) >= 32:
                p += 1
            field = text[start:p]
        fields.append(field)
        while p < n and ord(text[p]) <= 32:
            p += 1
        if p < n and text[p] == ",":
            p += 1
            while p < n and ord(text[p]) <= 32:
                p += 1
            if p >= n:
                fields.append("")
    return fields


def entry(line, depth, out):
    f = comma_list(line) + [""] * 70
    group = f[21] not in ("", "0")
    out.append([depth, f[1], "" if group else f[2], f[15], f[3]])
    if group:
        for member in comma_list(f[2]):
            if member.startswith("#"):
                out.append([depth + 1, "#" + member[1:], "", "", ""])
            else:
                entry(member, depth + 1, out)


out = []
with open(sys.argv[1], encoding="utf-8", newline="") as f:
    for line in f.read().split("\r\n"):
        if line.strip():
            entry(line, 0, out)
print(json.dumps(out))
