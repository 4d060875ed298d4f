#!/bin/bash
# The calendar's record files: a "Calendar.dat" of 20 000 records (42 keys,
# escaped notes, one in five a task), loaded and read field by field with
# TtwFileDataSet beside Python's configparser reading the same file
# (interpolation=None, strict=False); then the whole calendar loaded into its
# collections, 1 000 records located, edited and saved, and the calendar
# closed. Warm, best of
# three; prints the times and ours/configparser.
# Usage: bench/calendar_records.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
build=${1:-build}
tool="$build/bench/calendar_records_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work/Calendar.dat" <<'PY'
import random, sys
random.seed(11)
keys = ["EventID","ResourceID","StartDate","Subject","Contact","DueDate","Private","PercentComplete","Status",
        "BackColor","FontName","FontColor","FontStyle","FontSize","Priority","Notes","IconIndex","AlarmFileName",
        "Reminder","ReminderTime","ReminderDate","EventTypeName","Done","EventKind","CreatedBy","OwnedBy","CreatedOn",
        "RecurrenceID","ExceptionFields","ShareID","Attachments","EventCode","Modified","PalmRecordID","CategoryID",
        "StartTime","EndDate","EndTime","Location","AllDay","AlarmLeadIndex","ShowTimeAs"]
words = "budget review team call lunch dentist plan sprint trip report =equals cafe".split()
out = []
for n in range(1, 20001):
    task = n % 5 == 0
    day = 45292 + random.randint(0, 700)
    hour = random.randint(7, 18)
    v = {k: "" for k in keys}
    v.update(EventID="ID%06d" % n, ResourceID="1", StartDate=str(int((day + hour / 24) * 100000)),
             Subject=" ".join(random.choice(words) for _ in range(3)).replace("=", "=3D"),
             Notes="=0D=0A".join(" ".join(random.choice(words) for _ in range(6)) for _ in range(3)).replace("=e", "=3De"),
             DueDate=str(day * 100000) if task else "0", Private="0", PercentComplete="0", BackColor="16777215",
             FontName="Tahoma", FontColor="-2147483640", FontSize="8", Priority="Normal", IconIndex="-1",
             Reminder="0", ReminderDate="0", EventTypeName="ToDo" if task else "Appt", Done="0",
             EventKind="1" if task else "0", CreatedOn="4529000000", Modified="0",
             StartTime="%d:00" % hour, EndDate=str(day * 100000), EndTime="%d:30" % hour, AllDay="0",
             AlarmLeadIndex="0", ShowTimeAs="Busy")
    out.append("[%d]" % n)
    out.extend("%s=%s" % (k, v[k]) for k in keys if not (task and k in ("StartTime","EndDate","EndTime","Location","AllDay","AlarmLeadIndex","ShowTimeAs")))
open(sys.argv[1], "w", newline="").write("\r\n".join(out) + "\r\n")
PY

cat > "$work/configparser_read.py" <<'PY'
import configparser, sys, time
start = time.perf_counter()
parser = configparser.ConfigParser(interpolation=None, strict=False)
parser.optionxform = str
with open(sys.argv[1], encoding="latin-1") as f:
    parser.read_file(f)
characters = sum(len(parser[s][k]) for s in parser.sections() for k in parser[s])
print("%.4f %d" % (time.perf_counter() - start, characters))
PY

min() { printf '%s\n' "$@" | sort -g | head -1; }
ours=(); peer=(); loads=(); edits=(); closes=()
for _ in 1 2 3; do
    ours+=("$("$tool" read "$work" | cut -d' ' -f1)")
    peer+=("$(/usr/bin/python3 "$work/configparser_read.py" "$work/Calendar.dat" | cut -d' ' -f1)")
done
for _ in 1 2 3; do
    cp "$work/Calendar.dat" "$work/Calendar.dat.orig"
    read -r load edit _ close < <("$tool" load "$work")
    mv "$work/Calendar.dat.orig" "$work/Calendar.dat"
    loads+=("$load"); edits+=("$edit"); closes+=("$close")
done
o=$(min "${ours[@]}"); p=$(min "${peer[@]}")
printf 'TtwFileDataSet, load and read every field of 20000 records: %.3f s\n' "$o"
printf 'configparser, the same file:                                %.3f s\n' "$p"
printf 'ours/configparser: %.2f\n' "$(echo "$o / $p" | bc -l)"
printf 'LoadCalendarItems of the same file:                         %.3f s\n' "$(min "${loads[@]}")"
printf '1000 located, edited and saved records:                     %.3f s\n' "$(min "${edits[@]}")"
printf 'the loaded calendar closed:                                 %.3f s\n' "$(min "${closes[@]}")"
