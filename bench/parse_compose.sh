#!/usr/bin/env bash
# Parse and compose speed of the message library against GMime and python3's
# email package on one corpus: about 100 small messages, ten with 1 to 5 MB
# attachments and one with a 25 MB attachment, all written by python3 email.
# Prints MB/s (warm cache, best of three after an untimed warm-up on every
# side; ours and GMime read the files before timing) and the ratios ours/GMime and
# ours/python for parse and compose. Then messages per second of ours and
# GMime (both parsing from memory and decoding every leaf) on that
# attachment-heavy set and on 5,000 everyday messages (plain, HTML
# alternatives, small attachments, a third of them replies), goal 1.5.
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
mkdir "$work/corpus" "$work/daily"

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

/usr/bin/python3 - "$work/daily" <<'PY'
import os, random, sys
from email import policy
from email.message import EmailMessage
out = sys.argv[1]
rnd = random.Random(2705)
words = "the quick brown fox jumps over lazy dog mail folder index message report".split()
for i in range(5000):
    msg = EmailMessage()
    msg["From"] = "Person %d <p%d@example.org>" % (i % 300, i % 300)
    msg["To"] = "Team <team@example.net>, Ann <ann@example.org>"
    msg["Subject"] = ("Re: " if i % 3 == 1 else "") + "Topic %d" % (i // 3)
    msg["Message-ID"] = "<d%d@example.org>" % i
    if i % 3 == 1:
        msg["In-Reply-To"] = "<d%d@example.org>" % (i - 1)
    lines = [" ".join(rnd.choice(words) for _ in range(rnd.randint(5, 14))) for _ in range(rnd.randint(5, 80))]
    msg.set_content("\n".join(lines) + "\n")
    if i % 4 == 0:
        msg.add_alternative("<html><body>%s</body></html>\n" % "".join("<p>%s</p>" % l for l in lines), subtype="html")
    if i % 10 == 3:
        msg.add_attachment(rnd.randbytes(rnd.randint(2000, 60000)), "application", "pdf", filename="r%d.pdf" % i)
    with open(os.path.join(out, "d%04d.eml" % i), "wb") as f:
        f.write(msg.as_bytes(policy=policy.SMTP))
PY

gcc -O2 -o "$work/gmime_parse" "$here/gmime_parse.c" $(pkg-config --cflags --libs gmime-3.0)

echo "corpus: $(ls "$work/corpus" | wc -l) messages, $(du -sm "$work/corpus" | cut -f1) MB" >&2

SORLA_BENCH_CORPUS="$work/corpus" "$ours" --benchmark_repetitions=3 --benchmark_format=json \
    --benchmark_out="$work/ours.json" >/dev/null
# The best of the repetitions of one benchmark: MB/s, or messages/s with "items".
ours_best() { # json name [items]
    /usr/bin/python3 - "$@" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
key = "items_per_second" if len(sys.argv) > 3 else "bytes_per_second"
scale = 1 if len(sys.argv) > 3 else 1e6
print(max(r[key] / scale for r in runs if r.get("run_type") == "iteration" and r["name"].split("/")[0] == sys.argv[2]))
PY
}
ours_parse=$(ours_best "$work/ours.json" BM_Parse)
ours_compose=$(ours_best "$work/ours.json" BM_Compose)
ours_heavy_msgs=$(ours_best "$work/ours.json" BM_Parse items)

set -- $("$work/gmime_parse" "$work"/corpus/*.eml)
gmime_parse=$1 gmime_compose=$2 gmime_heavy_msgs=$3

SORLA_BENCH_CORPUS="$work/daily" "$ours" --benchmark_filter=BM_Parse --benchmark_repetitions=3 \
    --benchmark_format=json --benchmark_out="$work/daily.json" >/dev/null
ours_daily_msgs=$(ours_best "$work/daily.json" BM_Parse items)
set -- $("$work/gmime_parse" "$work"/daily/*.eml)
gmime_daily_msgs=$3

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
# One untimed run first, as the other two sides warm up.
for run in range(4):
    start = time.perf_counter()
    leaves = [parse(f) for f in files]
    if run:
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
    if run:
        best_compose = min(best_compose, time.perf_counter() - start)
print(total / best_parse / 1e6, total / best_compose / 1e6)
PY
)
python_parse=$1 python_compose=$2

/usr/bin/python3 - "$ours_parse" "$ours_compose" "$gmime_parse" "$gmime_compose" "$python_parse" "$python_compose" \
    "$ours_daily_msgs" "$gmime_daily_msgs" "$ours_heavy_msgs" "$gmime_heavy_msgs" <<'PY'
import sys
op, oc, gp, gc, pp, pc, od, gd, oh, gh = map(float, sys.argv[1:])
print("parse   MB/s: ours %.1f  GMime %.1f  python3 email %.1f" % (op, gp, pp))
print("compose MB/s: ours %.1f  GMime %.1f  python3 email %.1f" % (oc, gc, pc))
print("parse   ours/GMime %.2f  ours/python %.2f" % (op / gp, op / pp))
print("compose ours/GMime %.2f  ours/python %.2f" % (oc / gc, oc / pc))
verdict = lambda r: "goal met" if r >= 1.5 else "goal missed"
print("parse and decode every leaf, messages/s (ours / GMime, goal 1.5):")
print("  5,000 everyday messages  %8.0f / %8.0f  ratio %.2f  %s" % (od, gd, od / gd, verdict(od / gd)))
print("  attachment-heavy set     %8.0f / %8.0f  ratio %.2f  %s" % (oh, gh, oh / gh, verdict(oh / gh)))
PY
