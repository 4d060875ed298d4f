#!/usr/bin/env bash
# "sorla /r" runs a script through the bound scripts service: a script of the
# scripts folder by name, and one anywhere by its path; each writes its
# settings file.
set -u
sorla=$1
home=$(mktemp -d)
# Its own runtime folder, so a program of another test never takes its command.
runtime="$home/run"
mkdir -m 700 "$runtime"
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { (cd "$home" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" "$sorla" "$@") 2>>"$home/stderr"; }

run /q || fail "first start: exit status $? ($(cat "$home/stderr"))"
data="$home/.local/share/Sorla"
printf 'Set $a done\r\nExportVar $a\r\n' > "$data/Scripts/job.tav"
run /r job.tav /q || fail "run by name: exit status $?"
tr -d '\r' < "$data/Scripts/job.ini" 2>/dev/null | grep -qx 'str_a=done' \
    || fail "the script in the scripts folder did not run: $(cat "$data/Scripts/job.ini" 2>&1)"

mkdir "$home/work"
printf 'Set #n 007\nExportVar #n\n' > "$home/work/path.tav"
run /r work/path.tav /q || fail "run by path: exit status $?"
tr -d '\r' < "$home/work/path.ini" 2>/dev/null | grep -qx 'int_n=7' \
    || fail "the script by path did not run: $(cat "$home/work/path.ini" 2>&1)"
echo "script run: ok"
