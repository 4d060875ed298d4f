# Opens the cipher's envelope from stdin, written from the format alone:
#   crypt_envelope.py PASSWORD MULTKEY ADDKEY [hex] [z]
# "hex": the input is the upper-case hexadecimal string form;
# "z": the opened data are Z frames, expanded here.
import hashlib, hmac, struct, sys, zlib
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

password, mult, add = sys.argv[1].encode(), int(sys.argv[2]), int(sys.argv[3])
options = sys.argv[4:]
data = sys.stdin.buffer.read()
if "hex" in options:
    text = data.decode().strip()
    assert text == text.upper(), "hex must be upper-case"
    data = bytes.fromhex(text)

assert data[:4] == b"SRLC" and data[4] == 2
flags = data[5]
iterations = struct.unpack("<I", data[6:10])[0]
key_salt, op_salt, prefix = data[10:26], data[26:42], data[42:50]
header_len = 50 + (16 if flags & 1 else 0)
header = data[:header_len]

master = hashlib.pbkdf2_hmac("sha256", password, key_salt + struct.pack("<ii", mult, add), iterations, 32)
prk = hmac.new(op_salt, master, hashlib.sha256).digest()
t1 = hmac.new(prk, b"\x01", hashlib.sha256).digest()
t2 = hmac.new(prk, t1 + b"\x02", hashlib.sha256).digest()
aes_key, verifier_key = t1, t2
if flags & 1:
    assert header[50:66] == hmac.new(verifier_key, b"verify", hashlib.sha256).digest()[:16], "verifier"

body = data[header_len:]
sealed = 32768 + 16
blocks = [body[i:i + sealed] for i in range(0, len(body), sealed)] or [b""]
plain = b""
for n, block in enumerate(blocks):
    last = n == len(blocks) - 1
    nonce = prefix + struct.pack("<I", n)
    plain += AESGCM(aes_key).decrypt(nonce, block, header + (b"\x01" if last else b"\x00"))

if "z" in options:
    out, pos = b"", 0
    while pos < len(plain):
        length, packed = struct.unpack("<II", plain[pos:pos + 8])
        block = zlib.decompress(plain[pos + 8:pos + 8 + packed])
        assert len(block) == length
        out += block
        pos += 8 + packed
    plain = out
sys.stdout.buffer.write(plain)
