#!/bin/bash
# The iCalendar reader and writer beside libical and python3-icalendar:
# 10 000 events (attendees, organizer, alarms, folded and escaped texts)
# written by python3-icalendar, then parsed with every item read by each of
# the three; then 10 000 items written by each. Warm, best of three; prints
# the times and the ratios ours/libical and ours/python3-icalendar.
# Usage: bench/ical_peers.sh [build folder]   (configure with -DSORLA_BENCH=ON)
set -eu
build=${1:-build}
tool="$build/bench/ical_peers_tool"
[ -x "$tool" ] || { echo "build $tool first (cmake -DSORLA_BENCH=ON)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/peer.py" <<'PY'
import datetime, sys, time
import icalendar, pytz

def event(n):
    e = icalendar.Event()
    start = datetime.datetime(2024, 1, 1, 8, tzinfo=pytz.utc) + datetime.timedelta(days=n % 700, hours=n % 9)
    e.add('UID', 'bench-%d@example.com' % n)
    e.add('DTSTAMP', datetime.datetime(2024, 1, 1, tzinfo=pytz.utc))
    e.add('DTSTART', start)
    e.add('DTEND', start + datetime.timedelta(hours=1))
    e.add('SUMMARY', 'Meeting number %d, room; notes about caf\u00e9 and a longer tail to fold' % n)
    e.add('DESCRIPTION', 'First line\nSecond line of item %d' % n)
    e.add('LOCATION', 'Room %d' % (n % 40))
    attendee = icalendar.vCalAddress('MAILTO:jane@example.com')
    attendee.params['CN'] = icalendar.vText('Doe, Jane')
    e.add('ATTENDEE', attendee)
    organizer = icalendar.vCalAddress('MAILTO:boss@example.com')
    organizer.params['CN'] = icalendar.vText('Boss')
    e.add('ORGANIZER', organizer)
    if n % 2:
        alarm = icalendar.Alarm()
        alarm.add('ACTION', 'DISPLAY')
        alarm.add('TRIGGER', datetime.timedelta(minutes=-15))
        e.add_component(alarm)
    return e

def write(count, path):
    start = time.perf_counter()
    calendar = icalendar.Calendar()
    calendar.add('PRODID', '-//bench//EN')
    calendar.add('VERSION', '2.0')
    for n in range(count):
        calendar.add_component(event(n))
    data = calendar.to_ical()
    seconds = time.perf_counter() - start
    if path:
        open(path, 'wb').write(data)
    print('%.4f' % seconds)

def read(path):
    data = open(path, 'rb').read()
    start = time.perf_counter()
    count = 0
    for c in icalendar.Calendar.from_ical(data).walk():
        if c.name in ('VEVENT', 'VTODO'):
            for name in ('SUMMARY', 'DESCRIPTION', 'LOCATION', 'UID', 'ATTENDEE'):
                c.get(name)
            for name in ('DTSTART', 'DTEND', 'DTSTAMP'):
                if name in c:
                    c.decoded(name)
            count += 1
    print('%.4f %d' % (time.perf_counter() - start, count))

if sys.argv[1] == 'write':
    write(int(sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else None)
else:
    read(sys.argv[2])
PY

/usr/bin/python3 "$work/peer.py" write 10000 "$work/events.ics" >/dev/null
min() { printf '%s\n' "$@" | sort -g | head -1; }
our_read=(); lib_read=(); py_read=(); our_write=(); lib_write=(); py_write=()
for _ in 1 2 3; do
    read -r o l _ < <("$tool" read "$work/events.ics")
    our_read+=("$o"); lib_read+=("$l")
    py_read+=("$(/usr/bin/python3 "$work/peer.py" read "$work/events.ics" | cut -d' ' -f1)")
    read -r o l _ < <("$tool" write 10000 "$work/ours.ics")
    our_write+=("$o"); lib_write+=("$l")
    py_write+=("$(/usr/bin/python3 "$work/peer.py" write 10000)")
done
or=$(min "${our_read[@]}"); lr=$(min "${lib_read[@]}"); pr=$(min "${py_read[@]}")
ow=$(min "${our_write[@]}"); lw=$(min "${lib_write[@]}"); pw=$(min "${py_write[@]}")
printf 'read 10000 events   TtwVCalendar %.3f s   libical %.3f s   python3-icalendar %.3f s\n' "$or" "$lr" "$pr"
printf 'write 10000 events  TtwVCalendar %.3f s   libical %.3f s   python3-icalendar %.3f s\n' "$ow" "$lw" "$pw"
printf 'read:  ours/libical %.2f   ours/python3-icalendar %.2f\n' "$(echo "$or / $lr" | bc -l)" "$(echo "$or / $pr" | bc -l)"
printf 'write: ours/libical %.2f   ours/python3-icalendar %.2f\n' "$(echo "$ow / $lw" | bc -l)" "$(echo "$ow / $pw" | bc -l)"
