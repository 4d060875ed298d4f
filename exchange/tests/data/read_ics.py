# Reads iCalendar files with python3-icalendar; prints
# "kind|summary|start" per event or task, the start in local time to the
# minute ("" when the item has none).
import datetime
import sys

import icalendar

for path in sys.argv[1:]:
    with open(path, "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    for item in calendar.walk():
        if item.name not in ("VEVENT", "VTODO"):
            continue
        start = item.get("DTSTART")
        text = ""
        if start is not None:
            value = start.dt
            if isinstance(value, datetime.datetime):
                if value.tzinfo is not None:
                    value = value.astimezone().replace(tzinfo=None)
                text = value.strftime("%Y-%m-%d %H:%M")
            else:
                text = value.strftime("%Y-%m-%d")
        print("|".join([item.name, str(item.get("SUMMARY", "")), text]))
