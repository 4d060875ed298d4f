#!/bin/bash
# Online IMAP synchronisation of an INBOX in Dovecot (Maildir written directly,
# indexed once) against mbsync (isync), at each size given (SyncAmount = the
# size; default 20 000 and 100 000):
#   first: our synchronise into an empty server folder plus a fetch of every
#          body, against mbsync's first pull into an empty Maildir (one run
#          each: minutes at 100 000);
#   resync: both again with nothing changed, three runs each in turn;
#   resync after 2,000 flags changed on the server before each of four
#          rounds, mbsync first in two and ours first in the other two
#          (mbsync's copy checked to hold the change each time).
# Prints the times (resync min/median/max), the ratios (resync: of the
# medians) with "goal met" (at most 1.0) or "goal missed", and the bytes our
# side read.
# Usage: bench/imap_online.sh [build folder] [size...]   (configure with -DSORLA_BENCH=ON)
set -eu
. "$(dirname "$0")/peer_bench.sh"
build=${1:-build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(20000 100000)
bench_setup imap_online_tool "$build" isync dovecot-imapd bc
users=$(printf 'b%s:secret,' "${sizes[@]}")
bench_start_peer dovecot_peer.py --users "${users%,}"
port=$(bench_field imap); conf=$(bench_field conf); home=$(bench_field home); log=$(bench_field dir)/dovecot.log

goal() {
    if [ "$(echo "$1 <= 1.0" | bc -l)" = 1 ]; then echo "goal met"; else echo "goal missed"; fi
}
spread() { printf '%s\n' "$@" | sort -g | paste -sd/ | awk -F/ '{printf "%.3f/%.3f/%.3f", $1, $2, $3}'; }
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
median4() { printf '%s\n' "$@" | sort -g | sed -n '2,3p' | paste -sd+ | sed 's/.*/(&)\/2/' | bc -l; }
spread4() { printf '%s\n' "$@" | sort -g | awk -v m="$(median4 "$@")" '{v[NR] = $1} END {printf "%.3f/%.3f/%.3f", v[1], m, v[NR]}'; }

# What the server sent in the sessions that ended since line $1 of its log
# (Dovecot logs "out=" bytes at each logout).
bytes_sent_since() {
    tail -n +"$(($1 + 1))" "$log" | grep -o 'out=[0-9]*' | cut -d= -f2 | awk '{s += $1} END {print s + 0}'
}

# ours <user> <size>: one run, prints the seconds; the bytes read go to $work/bytes.
run_ours() {
    local start lines
    lines=$(wc -l < "$log")
    start=$(bench_seconds)
    "$bench" 127.0.0.1 "$port" "$1" secret "$work/$1/data" "$2" 2> "$work/ours.err" > "$work/ours.out" \
        || { cat "$work/ours.err" >&2; exit 1; }
    bench_elapsed_since "$start"
    sleep 1 # the logout's log line
    bytes_sent_since "$lines" > "$work/bytes"
}

run_mbsync() {
    local start
    start=$(bench_seconds)
    mbsync -q -c "$work/$1/mbsyncrc" inbox
    bench_elapsed_since "$start"
}

write_mbsyncrc() {
    cat > "$work/$1/mbsyncrc" <<RC
IMAPAccount bench
Host 127.0.0.1
Port $port
User $1
Pass secret
SSLType None
AuthMechs LOGIN

IMAPStore remote
Account bench

MaildirStore local
Path $work/$1/local/
Inbox $work/$1/local/INBOX

Channel inbox
Far :remote:
Near :local:
Patterns INBOX
Sync Pull
Create Near
SyncState *
RC
}

for count in "${sizes[@]}"; do
    user=b$count
    bench_fill_maildir "$home/$user/Maildir" "$count" 40
    doveadm -c "$conf" index -u "$user" INBOX
    mkdir -p "$work/$user/local" "$work/$user/data"
    write_mbsyncrc "$user"

    ours=$(run_ours "$user" "$count")
    echo "$count ours (first): $(cat "$work/ours.out") messages in $ours s, $(cat "$work/bytes") bytes read"
    theirs=$(run_mbsync "$user")
    echo "$count mbsync (first): $theirs s"
    ratio=$(echo "$ours / $theirs" | bc -l)
    printf "%d ours / mbsync (first, one run): %.2f  %s\n" "$count" "$ratio" "$(goal "$ratio")"

    ours_runs=(); theirs_runs=()
    for _ in 1 2 3; do
        ours_runs+=("$(run_ours "$user" "$count")")
        theirs_runs+=("$(run_mbsync "$user")")
    done
    echo "$count ours (resync): $(cat "$work/ours.out") messages, min/median/max $(spread "${ours_runs[@]}") s, $(cat "$work/bytes") bytes read (last run)"
    echo "$count mbsync (resync): min/median/max $(spread "${theirs_runs[@]}") s"
    ratio=$(echo "$(median "${ours_runs[@]}") / $(median "${theirs_runs[@]}")" | bc -l)
    printf "%d ours / mbsync (resync, medians): %.2f  %s\n" "$count" "$ratio" "$(goal "$ratio")"

    # The same resync after a change: \Flagged set on (then taken off) the
    # first 2,000 messages on the server before each round, mbsync first in
    # the odd rounds and ours first in the even ones.
    changed=$((count < 2000 ? count : 2000))
    ours_runs=(); theirs_runs=()
    for round in 1 2 3 4; do
        action=$([ $((round % 2)) = 1 ] && echo add || echo remove)
        doveadm -c "$conf" flags "$action" -u "$user" '\Flagged' mailbox INBOX uid "1:$changed"
        if [ $((round % 2)) = 1 ]; then
            theirs_runs+=("$(run_mbsync "$user")")
            ours_runs+=("$(run_ours "$user" "$count")")
        else
            ours_runs+=("$(run_ours "$user" "$count")")
            theirs_runs+=("$(run_mbsync "$user")")
        fi
        flagged=$(find "$work/$user/local/INBOX/cur" -name '*:2,*F*' | wc -l)
        want=$([ "$action" = add ] && echo "$changed" || echo 0)
        [ "$flagged" = "$want" ] || { echo "mbsync holds $flagged flagged messages after round $round, not $want"; exit 1; }
    done
    echo "$count ours (resync, $changed flags changed): min/median/max $(spread4 "${ours_runs[@]}") s (ours first in rounds 2 and 4)"
    echo "$count mbsync (resync, $changed flags changed): min/median/max $(spread4 "${theirs_runs[@]}") s (mbsync first in rounds 1 and 3)"
    ratio=$(echo "$(median4 "${ours_runs[@]}") / $(median4 "${theirs_runs[@]}")" | bc -l)
    printf "%d ours / mbsync (resync, %d flags changed, medians): %.2f  %s\n" "$count" "$changed" "$ratio" "$(goal "$ratio")"
done
