"""Expands recurrence rules with dateutil: reads one "start<TAB>RRULE" a
line, writes the dates of each as ISO days separated by blanks."""
import datetime
import sys

from dateutil.rrule import rrulestr

for line in sys.stdin:
    line = line.rstrip("\n")
    if not line:
        continue
    start, rule = line.split("\t")
    dtstart = datetime.datetime.strptime(start, "%Y-%m-%d")
    dates = rrulestr(rule, dtstart=dtstart)
    print(" ".join(d.date().isoformat() for d in dates))
