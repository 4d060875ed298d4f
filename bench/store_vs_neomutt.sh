#!/bin/bash
# The local store against neomutt on 100 000 generated messages (fixed seed,
# about 470 MB: plain, HTML and multipart bodies of 1 to 8 KB, a third of them
# replies), as one mailbox file for us and as a Maildir for neomutt. Warm,
# best of three, the cases interleaved; prints ours/peer for
#   open:     our index load vs neomutt -R opening the Maildir, warm header
#             cache (goal: at most 0.1)
#   rebuild:  our index built from the mailbox file vs a memmem scan for its
#             separators (goal: at most 4) and vs neomutt opening the mbox;
#             the mailbox file must come out unchanged
#   compact:  our compaction with 60 % deleted vs cat copying the file
#   memory:   peak resident memory of the open, ours vs neomutt's (goal: at most neomutt's)
# then our open and rebuild at 25 000, 50 000, 100 000 and 200 000 messages
# with the time per message, which must stay flat (linear growth).
# Usage: bench/store_vs_neomutt.sh [build folder] [messages]   (configure with -DSORLA_BENCH=ON;
# STORE_SIZES="25000 50000" runs fewer sizes)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
count=${2:-100000}
tool="$build/bench/store_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }
. "$root/tools/packages.sh"
sorla_install_packages neomutt bsdutils bc gcc time

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/store" "$work/cache"
gcc -O2 -o "$work/mbox_scan" "$root/bench/mbox_scan.c"

# The first n messages of one sequence: our mailbox form (CR LF, "From "
# separators) and, unless the Maildir is "-", one LF file each there.
generate() {
    /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import base64, os, random, sys
mbx_path, maildir, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
rnd = random.Random(27)
words = "the quick brown fox jumps over lazy dog mail folder index message report plans lunch build".split()
lines = [" ".join(rnd.choice(words) for _ in range(rnd.randint(6, 14))).encode() for _ in range(4000)]
if maildir != "-":
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(maildir, sub), exist_ok=True)
def text(size):
    out, n = [], 0
    while n < size:
        line = rnd.choice(lines)
        out.append(line)
        n += len(line) + 2
    return out
with open(mbx_path, "wb") as mbx:
    for n in range(count):
        head = [b"From: Sender %d <s%d@example.org>" % (n % 97, n % 97), b"To: Reader <r@example.org>",
                b"Subject: %sMessage %d about %s" % (b"Re: " if n % 3 == 1 else b"", n, rnd.choice(words).encode()),
                b"Date: Mon, %d Mar 2026 %02d:%02d:00 +0100" % (1 + n % 28, n % 24, n % 60),
                b"Message-ID: <b%d@example.org>" % n, b"MIME-Version: 1.0"]
        if n % 3 == 1:
            head += [b"In-Reply-To: <b%d@example.org>" % (n - 1), b"References: <b%d@example.org>" % (n - 1)]
        kind = n % 10
        body = text(rnd.randint(800, 7500))
        if kind == 7:
            head.append(b"Content-Type: text/html; charset=us-ascii")
            body = [b"<html><body>"] + [b"<p>" + l + b"</p>" for l in body] + [b"</body></html>"]
        elif kind == 9:
            head.append(b"Content-Type: multipart/mixed; boundary=\"=_b%d\"" % n)
            data = base64.encodebytes(rnd.randbytes(rnd.randint(300, 1500))).strip().split(b"\n")
            body = ([b"This is a multi-part message.", b"", b"--=_b%d" % n, b"Content-Type: text/plain", b""] + body
                    + [b"--=_b%d" % n, b"Content-Type: application/octet-stream; name=\"a%d.bin\"" % n,
                       b"Content-Transfer-Encoding: base64", b""] + data + [b"--=_b%d--" % n])
        else:
            head.append(b"Content-Type: text/plain; charset=us-ascii")
        message = head + [b""] + body
        mbx.write(b"From s@example.org Mon Mar  2 10:00:00 2026\r\n" + b"\r\n".join(message) + b"\r\n")
        if maildir != "-":
            with open(os.path.join(maildir, "cur", "%d.%d.bench:2,S" % (1700000000 + n, n)), "wb") as f:
                f.write(b"\n".join(message) + b"\n")
PY
}

generate "$work/original.mbx" "$work/maildir" "$count"
sed 's/\r$//' "$work/original.mbx" > "$work/peer.mbox"

cat > "$work/rc" <<EOF
set folder="$work"
set spoolfile="$work/maildir"
set header_cache="$work/cache/"
set sort=mailbox-order
set mbox_type=Maildir
set check_new=no
set mail_check_stats=no
set read_only=yes
set quit=yes
EOF
export TERM=${TERM:-xterm}
# neomutt on a terminal of its own, opening the folder and quitting.
neomutt_line() { echo "timeout 900 script -qec \"neomutt -n -F '$work/rc' -R -f '$1' -e 'push <quit>'\" /dev/null"; }
neomutt_open() { eval "$(neomutt_line "$1")"; }
# Peak resident kilobytes of a command and the processes it waited for.
peak_kb() { /usr/bin/time -f %M -o "$work/peak" "$@" > /dev/null 2>&1; tail -1 "$work/peak"; }

seconds() { local s e; s=$(date +%s.%N); "$@" > /dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc -l; }
min() { printf '%s\n' "$@" | sort -g | head -1; }
ratio() { echo "$1 / $2" | bc -l; }
verdict() { if [ "$(echo "$1 <= $2" | bc -l)" = 1 ]; then echo "goal met"; else echo "goal missed"; fi; }

# A store folder holding the mailbox file, and its saved index when asked.
fresh_store() { # folder mailbox [index]
    rm -f "$1"/Bench.*
    cp "$2" "$1/Bench.mbx"
    [ -z "${3:-}" ] || cp "$3" "$1/Bench.idb"
}

cat "$work/original.mbx" > /dev/null
fresh_store "$work/store" "$work/original.mbx"
"$tool" rebuild "$work/store" Bench > /dev/null
cp "$work/store/Bench.idb" "$work/index.idb"
neomutt_open "$work/maildir" > /dev/null 2>&1 # fills the header cache

ours_open=(); nm_open=(); ours_rebuild=(); scan=(); nm_mbox=(); ours_compact=(); cat_copy=()
unchanged=yes
for _ in 1 2 3; do
    fresh_store "$work/store" "$work/original.mbx" "$work/index.idb"
    ours_open+=("$("$tool" open "$work/store" Bench)")
    nm_open+=("$(seconds neomutt_open "$work/maildir")")
    fresh_store "$work/store" "$work/original.mbx"
    ours_rebuild+=("$("$tool" rebuild "$work/store" Bench)")
    cmp -s "$work/store/Bench.mbx" "$work/original.mbx" || unchanged=no
    scan+=("$("$work/mbox_scan" "$work/original.mbx" | cut -d' ' -f2)")
    nm_mbox+=("$(seconds neomutt_open "$work/peer.mbox")")
    fresh_store "$work/store" "$work/original.mbx" "$work/index.idb"
    ours_compact+=("$("$tool" compact "$work/store" Bench)")
    cat_copy+=("$(seconds sh -c "cat '$work/original.mbx' > '$work/copy.mbx'")")
done
fresh_store "$work/store" "$work/original.mbx" "$work/index.idb"
ours_peak=$(peak_kb "$tool" open "$work/store" Bench)
nm_peak=$(peak_kb sh -c "$(neomutt_line "$work/maildir")")
oo=$(min "${ours_open[@]}"); no=$(min "${nm_open[@]}"); orb=$(min "${ours_rebuild[@]}")
sc=$(min "${scan[@]}"); nmb=$(min "${nm_mbox[@]}"); oc=$(min "${ours_compact[@]}"); cc=$(min "${cat_copy[@]}")

printf '%d messages, %d MB; warm, best of three, interleaved (ours / peer):\n' "$count" \
    "$(du -m "$work/original.mbx" | cut -f1)"
printf '  open     %7.3f s / %7.3f s neomutt Maildir (hcache)  ratio %.3f  %s (goal 0.1)\n' \
    "$oo" "$no" "$(ratio "$oo" "$no")" "$(verdict "$(ratio "$oo" "$no")" 0.1)"
printf '  rebuild  %7.3f s / %7.3f s memmem scan               ratio %.2f  %s (goal 4)\n' \
    "$orb" "$sc" "$(ratio "$orb" "$sc")" "$(verdict "$(ratio "$orb" "$sc")" 4)"
printf '  rebuild  %7.3f s / %7.3f s neomutt mbox              ratio %.3f\n' "$orb" "$nmb" "$(ratio "$orb" "$nmb")"
printf '  rebuild  mailbox file %s\n' "$([ $unchanged = yes ] && echo unchanged || echo REWRITTEN)"
printf '  compact  %7.3f s / %7.3f s cat copy                  ratio %.2f\n' "$oc" "$cc" "$(ratio "$oc" "$cc")"
printf '  memory   %7d KB / %7d KB neomutt, peak of the open      ratio %.2f  %s (goal 1)\n' \
    "$ours_peak" "$nm_peak" "$(ratio "$ours_peak" "$nm_peak")" "$(verdict "$(ratio "$ours_peak" "$nm_peak")" 1)"

echo "ours by size (best of three; microseconds per message should stay flat):"
for n in ${STORE_SIZES:-25000 50000 100000 200000}; do
    mkdir -p "$work/size"
    generate "$work/size.mbx" - "$n"
    opens=(); rebuilds=()
    for _ in 1 2 3; do
        fresh_store "$work/size" "$work/size.mbx"
        rebuilds+=("$("$tool" rebuild "$work/size" Bench)")
        opens+=("$("$tool" open "$work/size" Bench)")
    done
    o=$(min "${opens[@]}"); r=$(min "${rebuilds[@]}")
    printf '  %6d messages  open %7.3f s (%5.2f us/msg)  rebuild %7.3f s (%5.2f us/msg)\n' \
        "$n" "$o" "$(echo "$o * 1000000 / $n" | bc -l)" "$r" "$(echo "$r * 1000000 / $n" | bc -l)"
done
rm -f "$work/size.mbx"
