#!/bin/bash
# The filter engine beside procmail: 100,000 generated messages through the
# Incoming list as a mail check puts them (30 user rules on From, Subject,
# body, size and dates with moves, copies and marks, then the 18 default junk
# rules as kind 8, the junk databases trained on 2,000), stored into real
# mailboxes; the same rules as procmail recipes over an mbox through
# `formail -s procmail -m bench.rc`. Prints messages per second for both, the
# ratio ours/procmail and how many messages land elsewhere than procmail's
# (ours run again with JunkBayesOn off for that count, as procmail has no
# "%bayes%").
# Usage: bench/filters.sh [build folder] [message count]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
count=${2:-100000}
tool="$build/bench/filters_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }
. "$here/../tools/packages.sh"
sorla_install_packages procmail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/gen_filter_corpus.py" "$work" "$count" 11 "$(date +%Y)"
echo "corpus: $count messages, $(du -m "$work/corpus.mbox" | cut -f1) MB"

read -r ours_seconds ours_count < <("$tool" "$work/ours" "$work/corpus.mbox" "$work/rules.txt" "$work/labels.txt")
"$tool" "$work/plain" "$work/corpus.mbox" "$work/rules.txt" "$work/labels.txt" nobayes > /dev/null

mkdir -p "$work/procmail"
start=$(date +%s.%N)
formail -s procmail -m "$work/bench.rc" < "$work/corpus.mbox"
procmail_seconds=$(echo "$(date +%s.%N) - $start" | bc -l)

/usr/bin/python3 - "$work" "$count" "$ours_seconds" "$procmail_seconds" <<'PY'
import mailbox, os, sys
work, count, ours, peer = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])

def ours_landing(folder):
    places = {}
    for line in open(os.path.join(work, folder, "landed.txt"), encoding="utf-8"):
        mid, _, box = line.rstrip("\n").partition("\t")
        places.setdefault(mid.strip("<> "), set()).add(box.replace("Junk Mail", "JunkMail"))
    return places

peer_places = {}
root = os.path.join(work, "procmail")
for name in os.listdir(root):
    path = os.path.join(root, name)
    if not os.path.isfile(path) or name.endswith(".lock"):
        continue
    for message in mailbox.mbox(path):
        peer_places.setdefault((message["Message-ID"] or "").strip("<> "), set()).add(name)

def elsewhere(places):
    keys = set(places) | set(peer_places)
    return sum(1 for k in keys if places.get(k, set()) != peer_places.get(k, set()))

bayes = ours_landing("ours")
plain = ours_landing("plain")
print("%-10s %10s %14s" % ("", "seconds", "messages/s"))
print("%-10s %10.2f %14.0f" % ("ours", ours, count / ours))
print("%-10s %10.2f %14.0f" % ("procmail", peer, count / peer))
print("ratio ours/procmail (messages/s): %.2f" % (peer / ours))
print("landed elsewhere than procmail's: %d of %d (ours with JunkBayesOn off); with %%bayes%% on: %d"
      % (elsewhere(plain), count, elsewhere(bayes)))
PY
