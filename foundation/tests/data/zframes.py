# Z frames: [LE32 length][LE32 compressed length][zlib stream], blocks of 1 MB.
#   zframes.py walk  - stdin: frames; stdout: the data, each block checked
#   zframes.py write - stdin: data;   stdout: frames made with zlib.compress(data, 9)
import struct, sys, zlib

data = sys.stdin.buffer.read()
out = b""
if sys.argv[1] == "walk":
    pos = 0
    while pos < len(data):
        length, packed = struct.unpack("<II", data[pos:pos + 8])
        block = zlib.decompress(data[pos + 8:pos + 8 + packed])
        assert len(block) == length, (len(block), length)
        assert length <= 1048576
        out += block
        pos += 8 + packed
else:
    blocks = [data[i:i + 1048576] for i in range(0, len(data), 1048576)] or [b""]
    for block in blocks:
        packed = zlib.compress(block, 9)
        out += struct.pack("<II", len(block), len(packed)) + packed
sys.stdout.buffer.write(out)
