#!/bin/bash
# The composer's build of a large message: a 200 KB HTML body (plain and
# styled) with attachments of 1, 5 and 20 MB through PrepareMessage and
# SaveToStream, beside python3's email package building the same message
# (add_alternative, add_attachment, bytes()). Warm, best of three each;
# prints both times, ours/python, and one SaveToDraft's time.
# Usage: bench/compose_build.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
build=${1:-build}
tool="$build/bench/compose_build_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work" <<'PY'
import os, random, sys
work = sys.argv[1]
random.seed(7)
words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "http://sorla.test/page"]
with open(os.path.join(work, "body.html"), "w") as f:
    f.write("<html><body>\n")
    size = 0
    while size < 200 * 1024:
        line = " ".join(random.choice(words) for _ in range(12)) + "<br>\n"
        f.write(line)
        size += len(line)
    f.write("</body></html>\n")
for mb in (1, 5, 20):
    with open(os.path.join(work, "att%d.bin" % mb), "wb") as f:
        f.write(os.urandom(mb * 1024 * 1024))
PY

cat > "$work/peer.py" <<'PY'
import sys, time
from email.message import EmailMessage
body = open(sys.argv[1]).read()
files = [open(p, "rb").read() for p in sys.argv[2:]]
best = 1e9
for _ in range(3):
    start = time.perf_counter()
    msg = EmailMessage()
    msg["From"] = "Ann <ann@sorla.test>"
    msg["To"] = "Bob <bob@sorla.test>"
    msg["Subject"] = "benchmark"
    msg.set_content("The plain text of the benchmark message.")
    msg.add_alternative(body, subtype="html")
    for i, data in enumerate(files):
        msg.add_attachment(data, maintype="application", subtype="octet-stream", filename="att%d.bin" % i)
    size = len(bytes(msg))
    best = min(best, time.perf_counter() - start)
print("%.4f %d" % (best, size))
PY

atts=("$work/att1.bin" "$work/att5.bin" "$work/att20.bin")
"$tool" "$work/body.html" "${atts[@]}" > /dev/null # warm
read -r ours draft _ < <("$tool" "$work/body.html" "${atts[@]}")
read -r peer _ < <(/usr/bin/python3 "$work/peer.py" "$work/body.html" "${atts[@]}")
printf 'PrepareMessage + SaveToStream, 200 KB HTML, 26 MB attached: %.3f s\n' "$ours"
printf 'python3 email, the same message:                          %.3f s\n' "$peer"
printf 'ours/python: %.2f\n' "$(echo "$ours / $peer" | bc -l)"
printf 'one SaveToDraft of that composer:                         %.3f s\n' "$draft"
