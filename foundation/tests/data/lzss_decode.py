# Expands the LZ coder's format from stdin to stdout, written from the format
# alone: flag byte (bit set = literal), matches of 12-bit position and 4-bit
# length + 3, a 4096-byte ring that starts zeroed with the write index at 4078.
import sys

data = sys.stdin.buffer.read()
ring = bytearray(4096)
r = 4078
out = bytearray()
i = 0
n = len(data)
while i < n:
    flags = data[i]
    i += 1
    for bit in range(8):
        if i >= n:
            break
        if flags & (1 << bit):
            b = data[i]
            i += 1
            out.append(b)
            ring[r] = b
            r = (r + 1) & 4095
        else:
            if i + 1 >= n:
                i = n
                break
            pos = data[i] | ((data[i + 1] & 0xF0) << 4)
            length = (data[i + 1] & 0x0F) + 3
            i += 2
            for _ in range(length):
                b = ring[pos]
                pos = (pos + 1) & 4095
                ring[r] = b
                r = (r + 1) & 4095
                out.append(b)
sys.stdout.buffer.write(out)
