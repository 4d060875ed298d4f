#!/bin/bash
# The message list against neomutt on 100 000 messages written by python3
# email (fixed seed; threads of 1 to 10 messages, 40 % replies with "Re:"
# subjects), as one mailbox file for us and as a Maildir for neomutt (its
# header cache warm). Warm; prints min/median/max of three and the median ratios ours/neomutt for:
#   open to a threaded list (our index load and the list threaded afresh;
#   neomutt with sort=threads), open sorted by date (sort=date), and the focus
#   filter "subject:x or from:y" (neomutt's <limit>~s x | ~f y minus its open);
# then our open-and-thread time at 25 000, 50 000 and 100 000 messages.
# Goals: date-sorted at most 0.1 of neomutt's open, threaded at most 0.2.
# Usage: bench/list_vs_neomutt.sh [build folder] [messages]   (configure with -DSORLA_BENCH=ON)
# With SORLA_BENCH_DATA set, the corpora are kept in that folder and reused.
set -eu
build=${1:-build}
count=${2:-100000}
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/packages.sh"
sorla_install_packages neomutt bsdutils
tool="$build/bench/list_tool"
index="$build/bench/copy_tool"
for t in "$tool" "$index"; do [ -x "$t" ] || { echo "build $t first (cmake -DSORLA_BENCH=ON)"; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/corpus.sh"
sorla_bench_corpus "list" "$work"

# One generator for every size: the first n messages of the same sequence.
generate() {
    /usr/bin/python3 - "$1" "$2" "$3" "${4:--}" <<'PY'
import os, random, sys
from email.message import EmailMessage
from email.utils import format_datetime
from datetime import datetime, timedelta, timezone
mbx_path, maildir_path, count, parents_path = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
parents = []  # each message's In-Reply-To as a message number, -1 for none
random.seed(11)
# Maildir files written directly: mailbox.Maildir syncs each one to disk,
# which made the corpus take most of an hour on a busy machine.
if maildir_path != "-":
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(maildir_path, sub), exist_ok=True)
start = datetime(2026, 1, 1, tzinfo=timezone.utc)
n, ids, size, subject = 0, [], 0, ""
with open(mbx_path, "wb") as mbx:
    while n < count:
        m = EmailMessage()
        m["From"] = "Person %d <p%d@example.org>" % (random.randrange(500), random.randrange(500))
        m["To"] = "list@example.org"
        # 40 % replies, into the open thread until it holds its 1 to 10 messages.
        if ids and len(ids) < size and random.random() < 0.4:
            parent = random.choice(ids)
            m["Subject"] = "Re: " + subject
            m["In-Reply-To"] = parent
            parents.append(int(parent[2:].split("@")[0]))
            m["References"] = " ".join(ids[:3] + [parent])
        else:
            ids, size = [], random.randint(1, 10)
            subject = "Topic %d about %s" % (n, random.choice(["plans", "lunch", "the build", "a report"]))
            m["Subject"] = subject
            parents.append(-1)
        m["Date"] = format_datetime(start + timedelta(minutes=7 * n))
        m["Message-ID"] = "<m%d@bench.example>" % n
        m.set_content("Message %d of the benchmark.\n" % n + "A line of text in the body.\n" * 5)
        ids.append(m["Message-ID"])
        data = m.as_bytes().replace(b"\r\n", b"\n")
        mbx.write(b"From p@example.org Thu Jan  1 00:00:00 2026\r\n" + data.replace(b"\n", b"\r\n") + b"\r\n")
        if maildir_path != "-":
            with open(os.path.join(maildir_path, "new", "%d.M%dP1.bench" % (1767225600 + n, n)), "wb") as f:
                f.write(data)
        n += 1
if parents_path != "-":
    with open(parents_path, "w") as f:
        f.write("".join("%d\n" % p for p in parents))
PY
}

seconds() { local s e; s=$(date +%s.%N); "$@" > /dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc -l; }
# min/median/max of three figures.
spread() { printf '%s\n' "$@" | sort -g | paste -sd/ | awk -F/ '{printf "%.3f/%.3f/%.3f", $1, $2, $3}'; }
min() { printf '%s\n' "$@" | sort -g | head -1; }
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
ratio() { echo "$1 / $2" | bc -l; }
verdict() { if [ "$(echo "$1 <= $2" | bc -l)" = 1 ]; then echo "goal met"; else echo "goal missed"; fi; }

# The corpus of n messages in FOLDER (Big.mbx indexed, and with a Maildir
# also the parents), unless a finished one is there.
corpus_of() { # folder n [maildir parents]
    [ -e "$1/ready" ] && return
    rm -rf "$1"
    mkdir -p "$1/store"
    generate "$1/store/Big.mbx" "${3:--}" "$2" "${4:--}"
    "$index" index "$1/store" Big > /dev/null
    touch "$1/ready"
}
main="$corpus/$count"
corpus_of "$main" "$count" "$main/Maildir" "$main/parents"

# Correctness beside the speed: the list sorted by date holds the messages in
# the order they were written (seven minutes apart), and the threaded list is
# the In-Reply-To tree with each level in date order.
"$tool" "$main/store" Big date "$work/date.rows" > /dev/null 2>&1
"$tool" "$main/store" Big thread "$work/thread.rows" > /dev/null 2>&1
/usr/bin/python3 - "$work" "$count" "$main/parents" <<'PY'
import sys
work, count = sys.argv[1], int(sys.argv[2])
parents = [int(line) for line in open(sys.argv[3])]
children = {}
for n, p in enumerate(parents):
    children.setdefault(p, []).append(n)
expected, stack = [], [(0, n) for n in reversed(children.get(-1, []))]
while stack:
    depth, n = stack.pop()
    expected.append("%d %d" % (depth, n + 1))
    stack.extend((depth + 1, c) for c in reversed(children.get(n, [])))
dated = ["0 %d" % (n + 1) for n in range(count)]
for name, rows, want in (("sorted by date", "date", dated), ("threaded", "thread", expected)):
    got = open("%s/%s.rows" % (work, rows)).read().split("\n")[:-1]
    same = got == want
    print("  list %-15s %s" % (name, "in the expected order" if same else "NOT in the expected order"))
    if not same:
        sys.exit(1)
PY

neomutt_open() { # sort [extra push]
    cat > "$work/rc" <<RC
set header_cache="$work/hcache"
set folder="$work"
set spoolfile="$main/Maildir"
set sort=$1
set quit=yes
set mbox_type=Maildir
set read_only=yes
set mail_check=0
set timeout=0
RC
    timeout 600 script -qec "neomutt -n -F '$work/rc' -R -f '$main/Maildir' -e 'push \"${2:-}<quit>\"'" /dev/null
}

# Ours in a session of its own, as neomutt is under script: where the kernel
# groups processes by session for its fair share, a process beside a busy loop
# of its own session would get a part of that session's share alone.
ours() { setsid -w "$tool" "$@"; }

TERM=${TERM:-xterm}; export TERM
neomutt_open threads > /dev/null 2>&1 # fills the header cache
"$tool" "$main/store" Big date > /dev/null 2>&1
# Whole processes, ours and neomutt's taking turns so both meet the same load.
ours_date=(); ours_thread=(); ours_focus=(); nm_date=(); nm_thread=(); nm_limit=()
for _ in 1 2 3; do
    ours_date+=("$(seconds ours "$main/store" Big date)")
    nm_date+=("$(seconds neomutt_open date)")
    ours_thread+=("$(seconds ours "$main/store" Big thread)")
    nm_thread+=("$(seconds neomutt_open threads)")
    ours_focus+=("$("$tool" "$main/store" Big focus "subject:Topic 7 or from:p42@" 2>/dev/null)")
    nm_limit+=("$(seconds neomutt_open date '<limit>~s Topic.7 | ~f p42@<enter>')")
done
od=$(median "${ours_date[@]}"); ot=$(median "${ours_thread[@]}"); of=$(min "${ours_focus[@]}")
nd=$(median "${nm_date[@]}"); nt=$(median "${nm_thread[@]}"); nl=$(min "${nm_limit[@]}")
nf=$(echo "if ($nl - $(min "${nm_date[@]}") > 0.001) $nl - $(min "${nm_date[@]}") else 0.001" | bc -l)
printf '%d messages, whole processes, min/median/max of three (ours | neomutt, warm header cache):\n' "$count"
printf '  open sorted by date  %s s | %s s  median ratio %.3f  %s (goal 0.1)\n' "$(spread "${ours_date[@]}")" \
    "$(spread "${nm_date[@]}")" "$(ratio "$od" "$nd")" "$(verdict "$(ratio "$od" "$nd")" 0.1)"
printf '  open threaded        %s s | %s s  median ratio %.3f  %s (goal 0.2)\n' "$(spread "${ours_thread[@]}")" \
    "$(spread "${nm_thread[@]}")" "$(ratio "$ot" "$nt")" "$(verdict "$(ratio "$ot" "$nt")" 0.2)"
printf '  focus filter alone   %7.3f s / %7.3f s  ratio %.3f (best of three)\n' "$of" "$nf" "$(ratio "$of" "$nf")"

echo "ours, open and thread by size:"
for n in 25000 50000 100000; do
    [ "$n" -le "$count" ] || continue
    folder="$main/store"
    if [ "$n" -ne "$count" ]; then
        corpus_of "$corpus/$n" "$n"
        folder="$corpus/$n/store"
    fi
    times=()
    for _ in 1 2 3; do times+=("$(seconds ours "$folder" Big thread)"); done
    printf '  %6d messages  %7.3f s\n' "$n" "$(min "${times[@]}")"
done
