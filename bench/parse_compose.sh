#!/usr/bin/env bash
# Parse and compose speed of the message library against GMime and python3's
# email package on one corpus: about 100 small messages, ten with 1 to 5 MB
# attachments and one with a 25 MB attachment, all written by python3 email.
# Prints MB/s (warm cache, best of three) and the ratios ours/GMime and
# ours/python for parse and compose.
# Usage: bench/parse_compose.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
ours="$build/bench/ParseComposeBench"
[ -x "$ours" ] || { echo "build $ours first (cmake -DSORLA_BENCH=ON)"; exit 1; }
. "$here/../tools/packages.sh"
sorla_install_packages libgmime-3.0-dev pkg-config gcc

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"

/usr/bin/python3 - "$work/corpus" <<'PY'
import os, random, sys
from email import policy
from email.message import EmailMessage
out = sys.argv[1]
rnd = random.Random(1305)
def write(name, msg):
    with open(os.path.join(out, name), "wb") as f:
        f.write(msg.as_bytes(policy=policy.SMTP))
def message(i, text):
    msg = EmailMessage()
    msg["From"] = "Ann <ann@example.org>"
    msg["To"] = "Bob <bob@example.net>"
    msg["Subject"] = "Message %d" % i
    msg.set_content(text)
    return msg
for i in range(100):
    msg = message(i, "".join("Line of text %d with some words in it.\n" % n for n in range(rnd.randint(5, 200))))
    if i % 3 == 0:
        msg.add_alternative("<html><body>%s</body></html>\n" % ("<p>para</p>" * 50), subtype="html")
    write("small-%03d.eml" % i, msg)
for i in range(10):
    msg = message(100 + i, "See the attachment.\n")
    msg.add_attachment(rnd.randbytes(rnd.randint(1, 5) * 1024 * 1024), "application", "octet-stream", filename="a%d.bin" % i)
    write("large-%02d.eml" % i, msg)
msg = message(200, "The big one.\n")
msg.add_attachment(rnd.randbytes(25 * 1024 * 1024), "application", "octet-stream", filename="big.bin")
write("huge.eml", msg)
PY

gcc -O2 -o "$work/gmime_parse" "$here/gmime_parse.c" $(pkg-config --cflags --libs gmime-3.0)

echo "corpus: $(ls "$work/corpus" | wc -l) messages, $(du -sm "$work/corpus" | cut -f1) MB" >&2

SORLA_BENCH_CORPUS="$work/corpus" "$ours" --benchmark_repetitions=3 --benchmark_format=json \
    --benchmark_out="$work/ours.json" >/dev/null
set -- $(/usr/bin/python3 - "$work/ours.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
best = {}
for r in runs:
    if r.get("run_type") == "iteration":
        name = r["name"].split("/")[0]
        best[name] = max(best.get(name, 0), r["bytes_per_second"] / 1e6)
print(best["BM_Parse"], best["BM_Compose"])
PY
)
ours_parse=$1 ours_compose=$2

set -- $("$work/gmime_parse" "$work"/corpus/*.eml)
gmime_parse=$1 gmime_compose=$2

set -- $(/usr/bin/python3 - "$work/corpus" <<'PY'
import email, os, sys, time
from email import policy
from email.message import EmailMessage
folder = sys.argv[1]
files = sorted(os.path.join(folder, f) for f in os.listdir(folder))
total = sum(os.path.getsize(f) for f in files)
def parse(path):
    with open(path, "rb") as f:
        msg = email.message_from_binary_file(f, policy=policy.default)
    return [p.get_payload(decode=True) for p in msg.walk() if not p.is_multipart()]
best_parse = best_compose = float("inf")
for _ in range(3):
    start = time.perf_counter()
    leaves = [parse(f) for f in files]
    best_parse = min(best_parse, time.perf_counter() - start)
    start = time.perf_counter()
    for parts in leaves:
        msg = EmailMessage()
        msg["From"] = "A <a@b.c>"
        msg["To"] = "D <d@e.f>"
        msg.set_content("body\n")
        for n, data in enumerate(parts):
            msg.add_attachment(data or b"", "application", "octet-stream", filename="p%d" % n)
        bytes(msg)
    best_compose = min(best_compose, time.perf_counter() - start)
print(total / best_parse / 1e6, total / best_compose / 1e6)
PY
)
python_parse=$1 python_compose=$2

/usr/bin/python3 - "$ours_parse" "$ours_compose" "$gmime_parse" "$gmime_compose" "$python_parse" "$python_compose" <<'PY'
import sys
op, oc, gp, gc, pp, pc = map(float, sys.argv[1:])
print("parse   MB/s: ours %.1f  GMime %.1f  python3 email %.1f" % (op, gp, pp))
print("compose MB/s: ours %.1f  GMime %.1f  python3 email %.1f" % (oc, gc, pc))
print("parse   ours/GMime %.2f  ours/python %.2f" % (op / gp, op / pp))
print("compose ours/GMime %.2f  ours/python %.2f" % (oc / gc, oc / pc))
PY
