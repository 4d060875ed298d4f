#!/usr/bin/python3
"""Writes small Unicode Outlook data files (format version 23) from the
published file format, for Ingestor's tests: one allocation map, node and
block B-trees of two levels, data blocks with trailers, heap-on-node,
property contexts, table contexts and subnodes; data blocks stored as they
are or, with --permute, in the "compressible" encoding.

Usage: pstwriter.py OUT.pst STORE-NAME PLAN.json [--permute]
The plan: {"folders": [{"name", "class", "messages": [...], "contacts": [...],
"folders": [...]}]}; a message: {"subject", "body", "html", "rtf_html",
"rtf_compressed" (hex), "sender", "sender_email", "recipients": [[name, address, type]], "headers",
"attachments": [[file-name, base64-bytes]], "class", "time"}.
"""
import base64
import json
import struct
import sys
import uuid

# --- checksums and signatures -------------------------------------------------

CRC_TABLE = []
for n in range(256):
    c = n
    for _ in range(8):
        c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
    CRC_TABLE.append(c)


def crc(data, value=0):
    for b in data:
        value = CRC_TABLE[(value ^ b) & 0xFF] ^ (value >> 8)
    return value


def signature(ib, bid):
    v = (ib ^ bid) & 0xFFFFFFFF
    return ((v >> 16) ^ v) & 0xFFFF


# The permutative ("compressible") encoding of data blocks: each byte b is
# stored as PERMUTE[b] (the first table of the published format).
PERMUTE = bytes.fromhex(
    "41361362a8216ebbf416cc047f64e85d1ef2cb2a74c55e35d295479e962d9a88"
    "4c7d843fdbac31b6485ff6c4d8398be7233b388ec8c1df25b120a546604e9cfb"
    "aad35651457c550007c92b9d859b09a08fadb30f63ab894bd7a7155a716642bf"
    "264a6b98faea7753b270052cfd593a867ece06eb827857c78d43afb41cd45bcd"
    "e2e9274fc3087280cfb0eff5286dbe304d3492d50e3c2232e5e4f99fc2d10a81"
    "12e1ee918376e397e6618a1779a4b7dc907a5c8c02a6ca69de501a1193b95287"
    "58fced1d37491b6ae0293399bd6cd994f340546ff0c673b8d63e6518441fdd67"
    "10f10c19ecae03a1147ba90bfff8a3c0a201f72ebc2468750dfeba2fb5d0da3d")


def utf16(text):
    return text.encode("utf-16-le")


# --- property types -------------------------------------------------------------

PT_LONG, PT_BOOLEAN, PT_UNICODE, PT_SYSTIME, PT_BINARY = 0x0003, 0x000B, 0x001F, 0x0040, 0x0102
FIXED = {0x0002: 2, 0x0003: 4, 0x000B: 1, 0x0014: 8, 0x0040: 8, 0x0005: 8}


def filetime(ole_days):
    return int((ole_days + 109205.0) * 864000000000)


def value_bytes(ptype, value):
    if ptype == PT_LONG:
        return struct.pack("<i", value)
    if ptype == PT_BOOLEAN:
        return struct.pack("<B", 1 if value else 0)
    if ptype == PT_SYSTIME:
        return struct.pack("<Q", filetime(value))
    if ptype == PT_UNICODE:
        return utf16(value)
    return bytes(value)


# --- heap on node ---------------------------------------------------------------

class Heap:
    """One heap-on-node block: allocations addressed by HID."""

    def __init__(self, client_sig):
        self.client_sig = client_sig
        self.items = []
        self.root = 0

    def alloc(self, data):
        self.items.append(bytes(data))
        return len(self.items) << 5  # hidIndex, block 0, type HID

    def size(self):
        return 12 + sum(len(i) for i in self.items) + 4 + 2 * (len(self.items) + 1)

    def build(self):
        body = bytearray(12)
        offsets = []
        for item in self.items:
            offsets.append(len(body))
            body += item
        offsets.append(len(body))
        if len(body) % 2:
            body += b"\0"
        ib_map = len(body)
        body += struct.pack("<HH", len(self.items), 0)
        for o in offsets:
            body += struct.pack("<H", o)
        body[0:12] = struct.pack("<HBBI4s", ib_map, 0xEC, self.client_sig, self.root, b"\0" * 4)
        assert len(body) <= 8176, "heap over one block"
        return bytes(body)


def bth(heap, cb_key, cb_ent, records):
    """A one-level BTH of (key, data) byte pairs; returns the header's HID."""
    records = sorted(records, key=lambda r: int.from_bytes(r[0], "little"))
    hid_root = heap.alloc(b"".join(k + d for k, d in records)) if records else 0
    return heap.alloc(struct.pack("<BBBBI", 0xB5, cb_key, cb_ent, 0, hid_root))


class Node:
    """A node's data block and its subnodes."""

    def __init__(self, data):
        self.data = data
        self.subnodes = []  # (nid, Node)


def property_context(props, writer):
    """props: list of (tag, value). Big values go to subnodes of the returned node."""
    heap = Heap(0xBC)
    subnodes = []
    records = []
    for tag, value in props:
        pid, ptype = tag >> 16, tag & 0xFFFF
        raw = value_bytes(ptype, value)
        if ptype in FIXED and FIXED[ptype] <= 4:
            entry = raw.ljust(4, b"\0")
        elif len(raw) > 3580:
            nid = writer.internal_nid()
            subnodes.append((nid, Node(raw)))
            entry = struct.pack("<I", nid)
        else:
            entry = struct.pack("<I", heap.alloc(raw)) if raw else struct.pack("<I", 0)
        records.append((struct.pack("<H", pid), struct.pack("<H", ptype) + entry))
    heap.root = bth(heap, 2, 6, records)
    node = Node(heap.build())
    node.subnodes = subnodes
    return node


def table_context(columns, rows, writer):
    """columns: list of tags (row id and version added); rows: list of (row_id, {tag: value})."""
    tags = [0x67F20003, 0x67F30003] + [t for t in columns]
    size = lambda t: FIXED.get(t & 0xFFFF, 4)
    ordered = [t for t in tags[:2]] + sorted([t for t in tags[2:] if size(t) >= 4], key=lambda t: -size(t))
    ordered += [t for t in tags[2:] if size(t) == 2] + [t for t in tags[2:] if size(t) == 1]
    offsets, ib = {}, 0
    ends = []
    for group in (lambda s: s >= 4, lambda s: s == 2, lambda s: s == 1):
        for t in ordered:
            if group(size(t)) and t not in offsets:
                offsets[t] = ib
                ib += size(t)
        ends.append(ib)
    ceb = (len(ordered) + 7) // 8
    row_size = ib + ceb
    heap = Heap(0x7C)
    matrix = bytearray()
    subnodes = []
    index_records = []
    for index, (row_id, values) in enumerate(rows):
        row = bytearray(row_size)
        bits = bytearray(ceb)
        values = dict(values)
        values[0x67F20003] = row_id
        values[0x67F30003] = 0
        for position, t in enumerate(ordered):
            if t not in values:
                continue
            ptype = t & 0xFFFF
            raw = value_bytes(ptype, values[t])
            if ptype in FIXED:
                cell = raw
            elif len(raw) > 3580:
                nid = writer.internal_nid()
                subnodes.append((nid, Node(raw)))
                cell = struct.pack("<I", nid)
            else:
                cell = struct.pack("<I", heap.alloc(raw) if raw else 0)
            row[offsets[t]:offsets[t] + len(cell)] = cell
            bits[position // 8] |= 0x80 >> (position % 8)
        row[ib:] = bits
        matrix += row
        index_records.append((struct.pack("<I", row_id), struct.pack("<I", index)))
    hid_index = bth(heap, 4, 4, index_records)
    rows_hnid = heap.alloc(matrix) if matrix else 0
    info = struct.pack("<BBHHHHIII", 0x7C, len(ordered), ends[0], ends[1], ends[2], row_size, hid_index, rows_hnid, 0)
    for position, t in enumerate(ordered):
        info += struct.pack("<IHBB", t, offsets[t], size(t), position)
    heap.root = heap.alloc(info)
    node = Node(heap.build())
    node.subnodes = subnodes
    return node


# --- the file ---------------------------------------------------------------------

HIERARCHY_COLUMNS = [0x3001001F, 0x36020003, 0x36030003, 0x360A000B, 0x3613001F]
CONTENTS_COLUMNS = [0x001A001F, 0x0037001F, 0x0E070003, 0x0E060040, 0x0042001F, 0x0E080003]
RECIPIENT_COLUMNS = [0x0C150003, 0x3001001F, 0x3002001F, 0x3003001F, 0x39FE001F, 0x0FFE0003]
ATTACHMENT_COLUMNS = [0x0E200003, 0x3704001F, 0x37050003, 0x370B0003]

NID_MESSAGE_STORE, NID_NAME_TO_ID_MAP, NID_ROOT_FOLDER = 0x21, 0x61, 0x122
AMAP_START, AMAP_SPAN = 0x4400, 253952


class Writer:
    def __init__(self):
        self.nodes = []  # (nid, Node, parent)
        self.next_index = {}
        self.record_key = uuid.UUID("5c8b7c1a-2f0e-4b6c-9a1d-3e5f7a9b0c2d").bytes_le

    def nid(self, nid_type):
        index = self.next_index.get(nid_type, 0x400)
        self.next_index[nid_type] = index + 1
        return (index << 5) | nid_type

    def internal_nid(self):
        return self.nid(0x01)

    def entry_id(self, nid):
        return b"\0" * 4 + self.record_key + struct.pack("<I", nid)

    def add(self, nid, node, parent=0):
        self.nodes.append((nid, node, parent))


def folder_props(name, container_class, content_count, has_subfolders):
    props = [(0x3001001F, name), (0x36020003, content_count), (0x36030003, 0), (0x360A000B, has_subfolders)]
    if container_class:
        props.append((0x3613001F, container_class))
    return props


def message_node(writer, message, named):
    props = [(0x001A001F, message.get("class", "IPM.Note")), (0x0037001F, message.get("subject", "")),
             (0x0E070003, 1), (0x0E060040, message.get("time", 45000.5)),
             (0x00390040, message.get("time", 45000.5))]
    if message.get("sender"):
        props += [(0x0C1A001F, message["sender"]), (0x0042001F, message["sender"])]
    if message.get("sender_email"):
        props += [(0x0C1F001F, message["sender_email"]), (0x0C1E001F, "SMTP"),
                  (0x0065001F, message["sender_email"])]
    if message.get("body") is not None:
        props.append((0x1000001F, message["body"]))
    if message.get("html") is not None:
        props.append((0x10130102, message["html"].encode("utf-8")))
        props.append((0x3FDE0003, 65001))
    if message.get("rtf_compressed") is not None:  # compressed RTF bytes stored as they are (hex)
        props.append((0x10090102, bytes.fromhex(message["rtf_compressed"])))
    if message.get("rtf_html") is not None:
        props.append((0x10090102, compress_rtf(html_to_rtf(message["rtf_html"]))))
    if message.get("headers"):
        props.append((0x007D001F, message["headers"]))
    props += message.get("extra", [])
    for (guid, lid), value in message.get("named", {}).items():
        props.append(((named.prop_id(guid, lid) << 16) | PT_UNICODE, value))
    node = property_context(props, writer)
    recipients = message.get("recipients", [])
    rows = [(i, {0x0C150003: kind, 0x3001001F: name, 0x3002001F: "SMTP", 0x3003001F: address,
                 0x39FE001F: address, 0x0FFE0003: 6})
            for i, (name, address, kind) in enumerate(recipients)]
    node.subnodes.append((0x692, table_context(RECIPIENT_COLUMNS, rows, writer)))
    attachment_rows = []
    for name, data in message.get("attachments", []):
        raw = base64.b64decode(data)
        nid = writer.nid(0x05)
        attachment = property_context([(0x37050003, 1), (0x3704001F, name[:8]), (0x3707001F, name),
                                       (0x3001001F, name), (0x0E200003, len(raw)), (0x37010102, raw)], writer)
        node.subnodes.append((nid, attachment))
        attachment_rows.append((nid, {0x0E200003: len(raw), 0x3704001F: name[:8], 0x37050003: 1, 0x370B0003: -1}))
    if attachment_rows:
        node.subnodes.append((0x671, table_context(ATTACHMENT_COLUMNS, attachment_rows, writer)))
    return node


def html_to_rtf(html):
    """The RTF an HTML body becomes: every tag in its own htmltag group."""
    out = ["{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"]
    i = 0
    while i < len(html):
        if html[i] == "<":
            end = html.index(">", i) + 1
            out.append("{\\*\\htmltag64 %s}" % rtf_escape(html[i:end]))
            i = end
        else:
            end = html.find("<", i)
            end = len(html) if end < 0 else end
            out.append("\\htmlrtf0 %s\\htmlrtf " % rtf_escape(html[i:end]))
            i = end
    out.append("}")
    return "".join(out).encode("latin-1")


def rtf_escape(text):
    result = []
    for ch in text:
        if ch in "\\{}":
            result.append("\\" + ch)
        elif ord(ch) > 127:
            result.append("\\'%02x" % ord(ch) if ord(ch) < 256 else "\\u%d?" % ord(ch))
        elif ch == "\n":
            result.append("\\par ")
        elif ch != "\r":
            result.append(ch)
    return "".join(result)


def compress_rtf(rtf):
    """LZFu with literal runs only: a control byte of 0 before every 8 bytes."""
    body = bytearray()
    for i in range(0, len(rtf), 8):
        body.append(0)
        body += rtf[i:i + 8]
    header = struct.pack("<III", len(body) + 12, len(rtf), 0x75465A4C) + struct.pack("<I", crc(body))
    return header + body


class NamedMap:
    """The name-to-id map: numeric named properties in their property sets."""

    def __init__(self):
        self.guids = []
        self.entries = []  # (guid, lid)
        # Readers refuse a map without entries; every real file has this one.
        self.prop_id("00062008-0000-0000-c000-000000000046", 0x8503)

    def prop_id(self, guid, lid):
        key = (guid, lid)
        if key not in self.entries:
            if guid not in self.guids:
                self.guids.append(guid)
            self.entries.append(key)
        return 0x8000 + self.entries.index(key)

    def node(self, writer):
        guid_stream = b"".join(uuid.UUID(g).bytes_le for g in self.guids)
        entries = b""
        for index, (guid, lid) in enumerate(self.entries):
            entries += struct.pack("<IHH", lid, (self.guids.index(guid) + 3) << 1, index)
        return property_context([(0x00010003, 251), (0x00020102, guid_stream), (0x00030102, entries),
                                 (0x00040102, b"")], writer)


def build(store_name, plan):
    writer = Writer()
    named = NamedMap()
    ipm = writer.nid(0x02)
    search_root = writer.nid(0x02)
    default_ids = {}

    def add_folder(folder, parent):
        nid = writer.nid(0x02)
        default_ids.setdefault(folder["name"], nid)
        messages = folder.get("messages", [])
        contacts = folder.get("contacts", [])
        children = folder.get("folders", [])
        writer.add(nid, property_context(folder_props(folder["name"], folder.get("class"), len(messages) + len(contacts),
                                                      bool(children)), writer), parent)
        rows = []
        for message in messages + [contact_message(c) for c in contacts]:
            mid = writer.nid(0x04)
            writer.add(mid, message_node(writer, message, named), nid)
            row = {0x0E070003: 1, 0x0E060040: message.get("time", 45000.5), 0x0E080003: 1000}
            # The texts of many rows would not fit the table's one heap block.
            if len(messages) + len(contacts) <= 50:
                row.update({0x001A001F: message.get("class", "IPM.Note"), 0x0037001F: message.get("subject", "")})
            rows.append((mid, row))
        child_rows = [(add_folder(child, nid), child) for child in children]
        add_tables(nid, rows, child_rows)
        return nid

    def add_tables(nid, rows, child_rows):
        base = nid & ~0x1F
        hierarchy = [(child_nid, {0x3001001F: child["name"], 0x36020003: len(child.get("messages", [])),
                                  0x36030003: 0, 0x360A000B: bool(child.get("folders"))})
                     for child_nid, child in child_rows]
        writer.add(base | 0x0D, table_context(HIERARCHY_COLUMNS, hierarchy, writer))
        writer.add(base | 0x0E, table_context(CONTENTS_COLUMNS, rows, writer))
        writer.add(base | 0x0F, table_context(CONTENTS_COLUMNS, [], writer))

    writer.add(NID_ROOT_FOLDER, property_context(folder_props("", None, 0, True), writer), NID_ROOT_FOLDER)
    writer.add(ipm, property_context(folder_props("Top of Personal Folders", None, 0, True), writer), NID_ROOT_FOLDER)
    writer.add(search_root, property_context(folder_props("Search Root", None, 0, False), writer), NID_ROOT_FOLDER)
    children = [(add_folder(folder, ipm), folder) for folder in plan["folders"]]
    add_tables(ipm, [], children)
    add_tables(search_root, [], [])
    add_tables(NID_ROOT_FOLDER, [], [(ipm, {"name": "Top of Personal Folders", "folders": [1]}),
                                     (search_root, {"name": "Search Root"})])
    store = [(0x0FF90102, writer.record_key), (0x3001001F, store_name), (0x35E00102, writer.entry_id(ipm)),
             (0x35E70102, writer.entry_id(search_root)), (0x67FF0003, 0)]
    for tag, name in ((0x35E30102, "Deleted Items"), (0x35E40102, "Sent Items")):
        if name in default_ids:
            store.append((tag, writer.entry_id(default_ids[name])))
    writer.add(NID_MESSAGE_STORE, property_context(store, writer))
    writer.add(NID_NAME_TO_ID_MAP, named.node(writer))
    return writer


ADDRESS_SET = "00062004-0000-0000-c000-000000000046"


def contact_message(contact):
    display = "%s %s (%s)" % (contact["first"], contact["last"], contact.get("email", ""))
    named = {(ADDRESS_SET, 0x8082): "SMTP", (ADDRESS_SET, 0x8083): contact.get("email", ""),
             (ADDRESS_SET, 0x8084): display}
    message = {"class": "IPM.Contact", "subject": contact["first"] + " " + contact["last"], "named": named}
    message["extra"] = [(0x3A06001F, contact["first"]), (0x3A11001F, contact["last"]),
                        (0x3001001F, contact["first"] + " " + contact["last"])]
    return message


# --- blocks, pages and the header ---------------------------------------------------

class Layout:
    def __init__(self, permute=False):
        self.permute = permute
        self.data = bytearray(AMAP_START)
        self.next_bid = 4
        self.next_page_bid = 4
        self.blocks = []  # (bid, ib, cb)

    def amap_offsets(self):
        return [AMAP_START + i * AMAP_SPAN for i in range(len(self.data) // AMAP_SPAN + 2)]

    def reserve(self, size, align):
        while True:
            ib = (len(self.data) + align - 1) // align * align
            amap = next(a for a in self.amap_offsets() if a + 1024 > ib)
            # Skip the allocation map page (and the first map of pages beside it).
            if ib < amap + 1024 and ib + size > amap:
                self.data += b"\0" * (amap + 1024 - len(self.data))
                continue
            self.data += b"\0" * (ib + size - len(self.data))
            return ib

    def block(self, payload, internal=False):
        assert len(payload) <= 8176
        bid = self.next_bid | (2 if internal else 0)
        self.next_bid += 4
        if self.permute and not internal:
            payload = payload.translate(PERMUTE)
        total = (len(payload) + 16 + 63) // 64 * 64
        ib = self.reserve(total, 64)
        trailer = struct.pack("<HHIQ", len(payload), signature(ib, bid), crc(payload), bid)
        self.data[ib:ib + len(payload)] = payload
        self.data[ib + total - 16:ib + total] = trailer
        self.blocks.append((bid, ib, len(payload)))
        return bid

    def data_tree(self, data):
        """A block, or an XBLOCK over blocks for data over one block."""
        if len(data) <= 8176:
            return self.block(data)
        children = [self.block(data[i:i + 8176]) for i in range(0, len(data), 8176)]
        return self.block(struct.pack("<BBHI", 1, 1, len(children), len(data)) +
                          b"".join(struct.pack("<Q", c) for c in children), internal=True)

    def node(self, node):
        bid_data = self.data_tree(node.data)
        bid_sub = 0
        if node.subnodes:
            entries = b""
            for nid, sub in sorted(node.subnodes, key=lambda s: s[0]):
                sub_data, sub_sub = self.node(sub)
                entries += struct.pack("<QQQ", nid, sub_data, sub_sub)
            bid_sub = self.block(struct.pack("<BBHI", 2, 0, len(node.subnodes), 0) + entries, internal=True)
        return bid_data, bid_sub

    def page(self, ptype, entries_bytes, c_ent, c_ent_max, cb_ent, level):
        bid = self.next_page_bid
        self.next_page_bid += 4
        ib = self.reserve(512, 512)
        body = entries_bytes.ljust(488, b"\0") + struct.pack("<BBBB4s", c_ent, c_ent_max, cb_ent, level, b"\0" * 4)
        self.data[ib:ib + 496] = body
        self.data[ib + 496:ib + 512] = struct.pack("<BBHIQ", ptype, ptype, signature(ib, bid), crc(body), bid)
        return bid, ib

    def btree(self, ptype, leaf_entries, cb_leaf, leaf_max):
        """Leaf pages under intermediate pages (two levels at least). leaf_entries: (key, bytes)."""
        level = []
        for i in range(0, max(len(leaf_entries), 1), leaf_max):
            chunk = leaf_entries[i:i + leaf_max]
            bid, ib = self.page(ptype, b"".join(e for _, e in chunk), len(chunk), leaf_max, cb_leaf, 0)
            level.append((chunk[0][0] if chunk else 0, bid, ib))
        depth = 1
        while True:
            parents = []
            for i in range(0, len(level), 20):
                chunk = level[i:i + 20]
                entries = b"".join(struct.pack("<QQQ", key, bid, ib) for key, bid, ib in chunk)
                bid, ib = self.page(ptype, entries, len(chunk), 20, 24, depth)
                parents.append((chunk[0][0], bid, ib))
            if len(parents) == 1:
                return parents[0][1], parents[0][2]
            level, depth = parents, depth + 1

    def allocation_maps(self):
        for amap in self.amap_offsets():
            if amap >= len(self.data):
                break
            bits = bytearray(496)
            end = min(len(self.data), amap + AMAP_SPAN)
            for offset in range(amap, end, 64):
                slot = (offset - amap) // 64
                if slot < 496 * 8:
                    bits[slot // 8] |= 0x80 >> (slot % 8)
            page_bid = amap  # a map page's id is its offset
            self.data[amap:amap + 496] = bits
            self.data[amap + 496:amap + 512] = struct.pack("<BBHIQ", 0x84, 0x84, 0, crc(bits), page_bid)
            if amap == AMAP_START:
                pmap = bytes([0xFF]) * 496
                self.data[amap + 512:amap + 1008] = pmap
                self.data[amap + 1008:amap + 1024] = struct.pack("<BBHIQ", 0x83, 0x83, 0, crc(pmap), amap + 512)


def write(path, store_name, plan, permute=False):
    writer = build(store_name, plan)
    layout = Layout(permute)
    layout.reserve(1024, 512)  # the first allocation map and map of pages
    nbt = []
    for nid, node, parent in writer.nodes:
        bid_data, bid_sub = layout.node(node)
        nbt.append((nid, struct.pack("<QQQII", nid, bid_data, bid_sub, parent, 0)))
    nbt.sort()
    bbt = [(bid, struct.pack("<QQHHI", bid, ib, cb, 2, 0)) for bid, ib, cb in sorted(layout.blocks)]
    nbt_bid, nbt_ib = layout.btree(0x81, nbt, 32, 15)
    bbt_bid, bbt_ib = layout.btree(0x80, bbt, 24, 20)
    size = (len(layout.data) + 511) // 512 * 512
    layout.data += b"\0" * (size - len(layout.data))
    layout.allocation_maps()
    amaps = [a for a in layout.amap_offsets() if a < size]
    root = struct.pack("<IQQQQQQQQBBH", 0, size, amaps[-1], 0, 0, nbt_bid, nbt_ib, bbt_bid, bbt_ib, 1, 0, 0)
    header = bytearray(564)
    struct.pack_into("<4sIHHHBBII", header, 0, b"!BDN", 0, 0x4D53, 23, 19, 1, 1, 0, 0)
    struct.pack_into("<QQI", header, 24, 0, layout.next_page_bid, 0x100)
    rgnid = [0x400] * 32
    for nid_type, index in writer.next_index.items():
        rgnid[nid_type] = index
    struct.pack_into("<32I", header, 44, *rgnid)
    header[180:180 + len(root)] = root
    header[256:384] = b"\xFF" * 128
    header[384:512] = b"\xFF" * 128
    struct.pack_into("<BB", header, 512, 0x80, 1 if permute else 0)
    struct.pack_into("<Q", header, 516, layout.next_bid)
    struct.pack_into("<I", header, 4, crc(header[8:8 + 471]))
    struct.pack_into("<I", header, 524, crc(header[8:8 + 516]))
    layout.data[0:564] = header
    with open(path, "wb") as f:
        f.write(layout.data)


if __name__ == "__main__":
    with open(sys.argv[3]) as f:
        write(sys.argv[1], sys.argv[2], json.load(f), "--permute" in sys.argv[4:])
