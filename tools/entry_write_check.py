#!/usr/bin/python3
"""Lists the writes to a message entry's stored fields outside the store and
fails on unexplained ones.

Usage: entry_write_check.py --root DIR [--allow FILE] [--list]
An entry a mailbox holds is changed only through its mailbox's verbs
(mail/model), which mark the index and tell the observers. Production code
elsewhere (outside tests/, bench/ and tools/) that assigns a stored field of a
TIndexItem ("entry->Mark = 3", "item.Flags |= f", "++e->Icon") or calls one of
its text setters (SetFileId, SetUserColumn, SetLegacyStatus) writes past them.
A name counts as an entry where the file or a header it includes from the tree
declares it a TIndexItem (pointer, reference or value), a list of them, or an
"auto" taken from a mailbox's or the list's entries; row data ("->Data->") and
mailbox entries ("Items[i]->") count too.

A function that fills an entry no mailbox holds yet (a server's listing, a
search result record, a window's own copy) stands in the allow list with its
reason, one a line: "path Function  reason" (Function as it is defined, e.g.
"TFrmRemote::AddItem" or "FillRecord"). A listed function that no longer writes
an entry is a fault too, so the list stays true. Faults print as "path:line:
text" and the exit code is 1 when there is any.
"""
import argparse
import os
import re
import sys

from source_tree import source_files

SKIPPED_FOLDERS = ("tests", "bench", "tools", "build")
# The store itself: its verbs are where entries are written.
STORE = "mail/model/"

STORED_FIELDS = (
    "Subject", "From", "SizeText", "To", "MessageId", "InReplyTo", "References", "Account", "UID",
    "ServerUID", "ThreadParentKey", "Preview", "SourceMailbox", "Date", "DeliveryDate", "MsgNo", "Offset",
    "ServerNumber", "Length", "ZoneOffset", "CodePage", "Charset", "Icon", "Priority", "Mark", "Unread",
    "HasAttachment", "Tagged", "Deleted", "ServerState", "Kind", "Flags", "ServerFlags", "BodyLocal",
    "FromServer",
)
TEXT_SETTERS = ("SetFileId", "SetUserColumn", "SetLegacyStatus")

FIELD = "(?:" + "|".join(STORED_FIELDS) + r")\b"
ASSIGN = r"\s*(?:[-+*/|&^]?=(?!=)|<<=|>>=|\+\+|--)"
SETTER = r"\s*(?:" + "|".join(TEXT_SETTERS) + r")\s*\("
# Lines that may write a field at all; the names are looked at only on these.
MAY_WRITE = re.compile(r"(?:->|\.)\s*(?:" + FIELD + ASSIGN + "|" + SETTER[3:] + r")|(?:\+\+|--)\s*[\w\[\]().>-]*" + FIELD)

POINTER = re.compile(r"\bTIndexItem\s*\*\s*(?:const\s+)?(\w+)|\b(?:unique_ptr|shared_ptr|QPointer)<TIndexItem>\s*&?\s*(\w+)")
REFERENCE = re.compile(r"(?<!const )\bTIndexItem\s*&\s*(\w+)")
VALUE = re.compile(r"(?<!const )\bTIndexItem\s+(\w+)\s*(?:[;={(,)]|$)")
LIST = re.compile(r"\b(?:TIndexItems|(?:QList|QVector|std::vector)<TIndexItem\s*\*>)\s*&?\s*(\w+)")
VALUE_LIST = re.compile(r"\b(?:QList|QVector|std::vector)<TIndexItem>\s*&?\s*(\w+)")
AUTO_POINTER = re.compile(
    r"\bauto\s*\*\s*(\w+)\s*(?:=|:)\s*[^;{]*(?:Items\b|Item\(|Items\(|Entry\(|Entries\b|->Data\b|LinkedItem\(|"
    r"Selected\w*\(|Selection\()")
AUTO_REFERENCE = re.compile(r"\bauto\s*&\s*(\w+)\s*=\s*\*[^;]*(?:Item|Entry|->Data\b)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# A definition starts at the line's start: "void TFrmIndex::Run(", "bool Fill(".
DEFINITION = re.compile(r"^[A-Za-z_][\w:<>,\s\*&]*?\b((?:\w+::)*~?\w+)\s*\(")


def files_outside_the_store(root):
    return (path for path in source_files(root, skipped=SKIPPED_FOLDERS) if not path.startswith(STORE))


TOKEN = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'", re.S)


def without_comments(text):
    """The text with comments and the insides of literals blanked, lines kept in place."""
    def blank(m):
        token = m.group(0)
        if token[0] in "\"'":
            return token[0] + " " * (len(token) - 2) + token[-1]
        return "".join(ch if ch == "\n" else " " for ch in token)
    return TOKEN.sub(blank, text)


def read(root, path, cache):
    """The file's text without comments and strings, and the tree's headers it includes."""
    if path not in cache:
        try:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                raw = f.read()
        except OSError:
            raw = ""
        cache[path] = (without_comments(raw), INCLUDE.findall(raw))
    return cache[path]


def entry_names(texts):
    pointers, values = set(), set()
    lists = {"Items", "ItemList"}
    value_lists = set()
    for text in texts:
        pointers.update(a or b for a, b in POINTER.findall(text))
        value_lists.update(VALUE_LIST.findall(text))
        pointers.update(AUTO_POINTER.findall(text))
        values.update(REFERENCE.findall(text))
        values.update(VALUE.findall(text))
        values.update(AUTO_REFERENCE.findall(text))
        lists.update(LIST.findall(text))
    return pointers, values, lists, value_lists


def write_pattern(pointers, values, lists, value_lists):
    def alternatives(names):
        return "|".join(sorted(re.escape(n) for n in names)) or "(?!x)x"
    target = (r"(?:\b(?:" + alternatives(pointers) + r")\s*->|\b(?:" + alternatives(values) + r")\s*\.|"
              r"\b(?:" + alternatives(lists) + r")\s*(?:\[[^\]\n]*\]|\.(?:at|first|last|value)\([^()\n]*\))\s*->|"
              r"\b(?:" + alternatives(value_lists) + r")\s*\[[^\]\n]*\]\s*\.|"
              r"->\s*Data\s*->|\bLinkedItem\(\)\s*->)\s*")
    return re.compile(r"(?:\+\+|--)\s*(?:\w+\s*(?:\.|->)\s*)*?" + target + FIELD + "|" + target + "(?:" + FIELD + ASSIGN + "|" + SETTER[3:]
                      + ")")


def function_at(lines, index):
    for i in range(index, -1, -1):
        m = DEFINITION.match(lines[i])
        if m and not lines[i].rstrip().endswith(";") and not lines[i].startswith(("return", "else", "if ")):
            return m.group(1)
    return ""


def find_writes(root):
    cache = {}
    writes = []
    for path in files_outside_the_store(root):
        text, includes = read(root, path, cache)
        lines = text.split("\n")
        candidates = [n for n, line in enumerate(lines) if MAY_WRITE.search(line)]
        if not candidates:
            continue
        texts = [text]
        for included in includes:
            if not included.startswith(STORE) or included.endswith("CIndexItem.h"):
                texts.append(read(root, included, cache)[0])
        pattern = write_pattern(*entry_names(texts))
        for number in candidates:
            if pattern.search(lines[number]):
                writes.append((path, number + 1, function_at(lines, number), lines[number].strip()))
    return writes


def read_allow(path):
    allowed = {}
    if not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 2)
            if len(parts) < 3:
                allowed[(parts[0], parts[1] if len(parts) > 1 else "")] = ""
            else:
                allowed[(parts[0], parts[1])] = parts[2]
    return allowed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--allow", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                        "entry_writes.txt"))
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    writes = find_writes(args.root)
    if args.list:
        for path, line, function, text in writes:
            print("%s:%d: [%s] %s" % (path, line, function, text))
        return 0
    allowed = read_allow(args.allow)
    faults = []
    used = set()
    for path, line, function, text in writes:
        key = (path, function)
        if key in allowed and allowed[key]:
            used.add(key)
            continue
        why = "listed without a reason" if key in allowed else "writes a stored entry field past the store's verbs"
        faults.append("%s:%d: %s (%s): %s" % (path, line, why, function or "?", text))
    for key in sorted(set(allowed) - used):
        if allowed[key]:
            faults.append("%s: %s is listed in %s but writes no entry field"
                          % (key[0], key[1], os.path.basename(args.allow)))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
