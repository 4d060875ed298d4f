#!/bin/bash
# The quick search beside grep and notmuch: 100,000 generated messages (about
# 470 MB, fixed seed) in ten mailboxes with their indexes, and the same
# messages as a Maildir. Warm cache: our quick search through
# the real engine (results folder included) for a rare word, a common word and
# "café" (stored as UTF-8 and as Windows-1252); `LC_ALL=C grep -F -i -c` over
# the same mailbox files (both byte forms of "café" with -e); `notmuch count`
# on the Maildir after `notmuch new` (its index time printed apart). Prints
# whole-process seconds (ours and grep taking turns; min/median/max of three),
# messages found against messages holding a hit, the median ratio ours/grep
# and whether the goal (at most 1.5 x grep's time) is met; then the detailed
# search's three tiers over the same records (the tool's own times).
# Usage: bench/search.sh [build folder] [message count]
# With SORLA_BENCH_DATA set, the corpus is kept in that folder and reused.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
count=${2:-100000}
tool="$build/bench/search_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }
. "$here/../tools/packages.sh"
sorla_install_packages notmuch bc

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/corpus.sh"
sorla_bench_corpus "search-$count" "$work"

generate() {
    rm -rf "$corpus/store" "$corpus/maildir"
    mkdir -p "$corpus/store" "$corpus/maildir/cur" "$corpus/maildir/new" "$corpus/maildir/tmp"
    /usr/bin/python3 - "$corpus" "$count" <<'PY'
import os, random, sys
work, count = sys.argv[1], int(sys.argv[2])
random.seed(29)
vocab = ("the and for this that with have from about meeting agenda report minutes project review thanks lunch "
         "schedule budget draft attached team friday call notes release build deadline quarter slides customer "
         "feedback invoice contract server deploy branch commit patch ticket roadmap planning design").split()
# Which words hold, as bytes: the rare word, the common one, café in both forms.
patterns = {"zyzzogeton": [b"zyzzogeton"], "meeting": [b"meeting"], "café": ["café".encode(), b"caf\xe9"]}
holding = dict.fromkeys(patterns, 0)
boxes = [open(os.path.join(work, "store", "Box%d.mbx" % b), "wb") for b in range(10)]
for n in range(count):
    latin = n % 50 == 7
    charset = b"windows-1252" if latin else b"utf-8"
    head = (b"From: Sender %d <s%d@example.org>\r\nTo: Reader <r@example.org>\r\n"
            b"Subject: Note %d on the %s\r\nDate: Mon, 2 Mar 2026 10:%02d:00 +0100\r\n"
            b"Message-ID: <q%d@example.org>\r\nX-Mailer: bench %d\r\nMIME-Version: 1.0\r\n"
            b"Content-Type: text/plain; charset=%s\r\n"
            % (n % 97, n % 97, n, random.choice(vocab).encode(), n % 60, n, n % 7, charset))
    lines, size, target = [], 0, random.randint(2500, 6000)
    common = n % 5 < 2
    while size < target:
        words = [random.choice(vocab) for _ in range(random.randint(6, 14))]
        if not common:
            words = [w for w in words if w != "meeting"] or ["the"]
        line = " ".join(words).encode()
        lines.append(line)
        size += len(line) + 2
    if n % 997 == 3:
        lines.insert(1, b"a Zyzzogeton was seen")
    if n % 40 == 11:
        lines.insert(2, "at the CAFÉ corner café".encode("cp1252" if latin else "utf-8"))
    body = b"\r\n".join(lines) + b"\r\n"
    message = head + b"\r\n" + body
    lowered = message.lower()
    for word, forms in patterns.items():
        if any(f in lowered for f in forms):
            holding[word] += 1
    boxes[n % 10].write(b"From s@example.org Mon, 2 Mar 2026 10:00:00 +0100\r\n" + message)
    with open(os.path.join(work, "maildir", "cur", "%d.%d.bench:2,S" % (1700000000 + n, n)), "wb") as f:
        f.write(message.replace(b"\r\n", b"\n"))
for box in boxes:
    box.close()
with open(os.path.join(work, "holding.txt"), "w", encoding="utf-8") as f:
    for word, n in holding.items():
        f.write("%s %d\n" % (word, n))
PY
    "$tool" index "$corpus/store" 10
}

export NOTMUCH_CONFIG="$corpus/notmuch-config"
notmuch_index="reused"
if [ ! -e "$corpus/ready" ]; then
    generate
    printf '[database]\npath=%s\n[new]\ntags=\n[search]\nexclude_tags=\n[maildir]\nsynchronize_flags=false\n' \
        "$corpus/maildir" > "$NOTMUCH_CONFIG"
    start=$(date +%s.%N)
    notmuch new --quiet
    notmuch_index="$(printf '%.1f' "$(echo "$(date +%s.%N) - $start" | bc -l)") s"
    touch "$corpus/ready"
fi
files=("$corpus"/store/Box*.mbx)
megabytes=$(du -cm "${files[@]}" | tail -1 | cut -f1)
cat "${files[@]}" > /dev/null
echo "corpus: $count messages, $megabytes MB in ten mailboxes; notmuch new: $notmuch_index"

# Wall time of one run of a command, in seconds.
seconds() {
    local start
    start=$(date +%s.%N)
    # Not /dev/null: grep stops at its first hit when nobody reads its output.
    "$@" > "$work/out" 2>&1 || [ $? -eq 1 ]
    echo "$(date +%s.%N) - $start" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
spread() { printf '%s\n' "$@" | sort -g | paste -sd/ | awk -F/ '{printf "%.3f/%.3f/%.3f", $1, $2, $3}'; }

# Best of three of the time the tool measures; "seconds found".
best_tool() {
    local best_line="" best_time=""
    for _ in 1 2 3; do
        local line
        line=$("$tool" "$@")
        local t=${line%% *}
        if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc -l)" = 1 ]; then best_time=$t; best_line=$line; fi
    done
    echo "$best_line"
}

# Whole processes, ours and grep's taking turns so both meet the same load;
# min/median/max of three, the ratio of the medians.
echo "whole processes, min/median/max of three; found = messages our search lists, holding = messages that hold the word"
printf '%-11s %19s %19s %9s %8s %8s %10s\n' word ours grep notmuch found holding ours/grep
for word in zyzzogeton meeting café; do
    grep_args=(-e "$word")
    [ "$word" = café ] && grep_args+=(-e $'caf\xe9')
    ours=(); greps=()
    for _ in 1 2 3; do
        ours+=("$(seconds "$tool" quick "$corpus/store" 10 "$word")")
        found=$(cut -d' ' -f2 "$work/out")
        greps+=("$(seconds env LC_ALL=C grep -F -i -c "${grep_args[@]}" "${files[@]}")")
    done
    notmuch_time=$(seconds notmuch count "$word")
    holding=$(grep "^$word " "$corpus/holding.txt" | cut -d' ' -f2)
    ratio=$(echo "$(median "${ours[@]}") / $(median "${greps[@]}")" | bc -l)
    goal=$([ "$(echo "$ratio <= 1.5" | bc -l)" = 1 ] && echo "goal met" || echo "goal missed")
    same=$([ "$found" = "$holding" ] && echo "same messages" || echo "DIFFERENT messages")
    printf '%-11s %19s %19s %9.3f %8d %8d %10.2f   %s, %s (goal 1.5)\n' "$word" "$(spread "${ours[@]}")" \
        "$(spread "${greps[@]}")" "$notmuch_time" "$found" "$holding" "$ratio" "$same" "$goal"
done

echo "detailed search over the same records (rare word):"
for field in subject x-mailer %body%; do
    read -r seconds found _ < <(best_tool detailed "$corpus/store" 10 "$field" zyzzogeton)
    printf '  %-9s %9.3f s  %8d found\n' "$field" "$seconds" "$found"
done
