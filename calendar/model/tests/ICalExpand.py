"""python3-icalendar and dateutil expand the events of an iCalendar file.

ICalExpand.py FILE FIRST LAST   (days as yyyy-mm-dd)

prints one line per occurrence starting from FIRST up to LAST, sorted:
"start|minutes|summary|lead", start in UTC as yyyymmddThhmmssZ (a date as
yyyymmdd), lead the minutes its first alarm comes before the start (empty
without one). Floating times are read in the zone of the TZ variable. RRULE,
RDATE, EXDATE and overrides by RECURRENCE-ID (STATUS:CANCELLED removes the
date) are followed.
"""
import datetime
import os
import re
import sys

import icalendar
import pytz
from dateutil.rrule import rrulestr

LOCAL = pytz.timezone(os.environ.get('TZ', 'UTC').lstrip(':'))


def zone_of(value):
    return value.tzinfo if isinstance(value, datetime.datetime) and value.tzinfo is not None else None


def key(value):
    if isinstance(value, datetime.datetime):
        if value.tzinfo is None:
            value = LOCAL.localize(value)
        return value.astimezone(pytz.utc).strftime('%Y%m%dT%H%M%SZ')
    return value.strftime('%Y%m%d')


def localize(zone, naive):
    if zone is None:
        return naive
    if hasattr(zone, 'localize'):
        return zone.localize(naive)
    return naive.replace(tzinfo=zone)


def values(component, name):
    found = component.get(name)
    if found is None:
        return []
    result = []
    for prop in found if isinstance(found, list) else [found]:
        result += [d.dt for d in prop.dts]
    return result


def wall(value, zone):
    """The value as naive wall-clock time of the series' zone."""
    if isinstance(value, datetime.datetime) and value.tzinfo is not None:
        return value.astimezone(zone).replace(tzinfo=None) if zone is not None else value.astimezone(LOCAL).replace(tzinfo=None)
    return value


def expand(master):
    start = master.decoded('DTSTART')
    zone = zone_of(start)
    naive = start.replace(tzinfo=None) if isinstance(start, datetime.datetime) else start
    date_only = not isinstance(start, datetime.datetime)
    if date_only:
        naive = datetime.datetime.combine(start, datetime.time())
    starts = [naive]
    if 'RRULE' in master:
        rule = master['RRULE'].to_ical().decode()
        until = re.search(r'UNTIL=([0-9T]+Z?)', rule)
        if until:
            text = until.group(1)
            if text.endswith('Z'):
                moment = pytz.utc.localize(datetime.datetime.strptime(text, '%Y%m%dT%H%M%SZ'))
                text = wall(moment, zone).strftime('%Y%m%dT%H%M%S')
            elif len(text) == 8:
                text += 'T235959'
            rule = rule.replace(until.group(0), 'UNTIL=' + text)
        starts = list(rrulestr(rule, dtstart=naive, forceset=True).between(naive, LAST_WALL, inc=True))
        if naive not in starts:
            starts.insert(0, naive)
    for added in values(master, 'RDATE'):
        added = wall(added, zone)
        if not isinstance(added, datetime.datetime):
            added = datetime.datetime.combine(added, naive.time())
        if added not in starts:
            starts.append(added)
    removed = set()
    for gone in values(master, 'EXDATE'):
        gone = wall(gone, zone)
        removed.add(gone if isinstance(gone, datetime.datetime) else datetime.datetime.combine(gone, naive.time()))
    starts = [s for s in starts if s not in removed]
    if date_only:
        return [s.date() for s in starts], zone
    return [localize(zone, s) for s in starts], zone


def minutes(component):
    start = component.decoded('DTSTART')
    if 'DTEND' in component:
        end = component.decoded('DTEND')
        if isinstance(end, datetime.datetime) and end.tzinfo is None and zone_of(start) is not None:
            end = localize(zone_of(start), end)
        length = end - start
    elif 'DURATION' in component:
        length = component.decoded('DURATION')
    else:
        length = datetime.timedelta(days=1) if not isinstance(start, datetime.datetime) else datetime.timedelta()
    return int(length.total_seconds() // 60)


def lead(component, start):
    """Minutes from the first alarm's trigger to the start, never below 0."""
    for alarm in component.walk('VALARM'):
        if 'TRIGGER' not in alarm:
            continue
        trigger = alarm.decoded('TRIGGER')
        if isinstance(trigger, datetime.timedelta):
            if str(alarm['TRIGGER'].params.get('RELATED', 'START')).upper() == 'END':
                trigger += datetime.timedelta(minutes=minutes(component))
            before = -trigger
        else:
            moment = start if isinstance(start, datetime.datetime) else datetime.datetime.combine(start, datetime.time())
            if moment.tzinfo is None:
                moment = LOCAL.localize(moment)
            before = moment - trigger
        return str(max(0, round(before.total_seconds() / 60)))
    return ''


def main():
    global LAST_WALL
    calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
    first = datetime.datetime.strptime(sys.argv[2], '%Y-%m-%d')
    last = datetime.datetime.strptime(sys.argv[3], '%Y-%m-%d')
    LAST_WALL = last + datetime.timedelta(days=2)
    events = [c for c in calendar.walk() if c.name == 'VEVENT']
    overrides = {}
    for event in events:
        if 'RECURRENCE-ID' in event:
            overrides.setdefault(str(event.get('UID')), []).append(event)
    lines = []
    for event in events:
        if 'RECURRENCE-ID' in event:
            continue
        changed = {}
        for override in overrides.get(str(event.get('UID')), []):
            changed[key(override.decoded('RECURRENCE-ID'))] = override
        starts, zone = expand(event)
        for start in starts:
            own = changed.get(key(start))
            component = own if own is not None else event
            if own is not None:
                if str(own.get('STATUS', '')).upper() == 'CANCELLED':
                    continue
                start = own.decoded('DTSTART')
            day = start.date() if isinstance(start, datetime.datetime) else start
            if first.date() <= day <= last.date():
                lines.append('%s|%d|%s|%s' % (key(start), minutes(component), component.get('SUMMARY', ''),
                                              lead(component, start)))
    print('\n'.join(sorted(lines)))


if __name__ == '__main__':
    main()
