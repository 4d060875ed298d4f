#!/usr/bin/env bash
# A new user's first start, headless: "sorla /q" under an empty home ends
# with status 0 and leaves a complete, private data folder.
set -u
sorla=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Its own runtime folder, so a program of another test never takes its command.
runtime="$home/run"
mkdir -m 700 "$runtime"
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$home" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" "$sorla" /q) 2>"$home/stderr" \
    || fail "exit status $? ($(cat "$home/stderr"))"
data="$home/.local/share/Sorla"
[ "$(stat -c %a "$data")" = 700 ] || fail "data folder mode $(stat -c %a "$data")"
for f in sorla.ini position.ini accounts.ini; do
    [ -f "$data/$f" ] || fail "missing $f"
    [ "$(stat -c %a "$data/$f")" = 600 ] || fail "$f mode $(stat -c %a "$data/$f")"
done
for d in Mail Signatures Scripts Attach Templates Icons Skins Users Address Cache Calendar Notes Diary; do
    [ -d "$data/$d" ] || fail "missing folder $d"
done
for m in In Out Draft Sent "Junk Mail" Trash; do
    [ -f "$data/Mail/$m.mbx" ] || fail "missing mailbox $m"
done
for j in ExceptReceivers ExceptSenders JunkBody JunkSender JunkSubject; do
    [ -f "$data/Mail/$j.txt" ] || fail "missing junk list $j"
done
# As root the web engine refuses to start with its sandbox on: the program
# switches it off itself (the tests' environment does too) and says so.
if [ "$(id -u)" = 0 ]; then
    (cd "$home" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u QTWEBENGINE_DISABLE_SANDBOX HOME="$home" \
        XDG_RUNTIME_DIR="$runtime" "$sorla" /q) 2>"$home/stderr-root" \
        || fail "as root: exit status $? ($(tail -3 "$home/stderr-root"))"
    grep -q "sandbox is switched off" "$home/stderr-root" || fail "as root: no word of the sandbox"
fi
# A second start finds the first run's data and asks for no setup.
(cd "$home" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" "$sorla" /q) 2>"$home/stderr2" \
    || fail "second start: exit status $?"
grep -q "setup wizard" "$home/stderr2" && fail "second start ran the setup wizard"
echo "first start: ok"
