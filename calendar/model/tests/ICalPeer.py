"""python3-icalendar as the peer of our iCalendar reader and writer.

read FILE   prints a JSON list, one object per VEVENT/VTODO, with the fields the
            tests compare (dates as yyyymmddThhmmss, "Z" for UTC, yyyymmdd for dates)
write FILE  writes a calendar in this library's own style for our reader
"""
import datetime
import json
import sys

import icalendar
import pytz


def when(prop):
    if prop is None:
        return ''
    value = prop.dt
    if isinstance(value, datetime.datetime):
        if value.tzinfo is not None:
            return value.astimezone(pytz.utc).strftime('%Y%m%dT%H%M%S') + 'Z'
        return value.strftime('%Y%m%dT%H%M%S')
    return value.strftime('%Y%m%d')


def person(prop):
    return '%s|%s|%s' % (prop.params.get('CN', ''), str(prop), prop.params.get('RSVP', ''))


def as_list(value):
    if value is None:
        return []
    return value if isinstance(value, list) else [value]


def trigger(component):
    for alarm in component.subcomponents:
        if alarm.name == 'VALARM':
            return str(int(alarm.decoded('TRIGGER').total_seconds()))
    return ''


def fields(component):
    errors = [str(e) for e in getattr(component, 'errors', [])]
    for alarm in component.subcomponents:
        errors += [str(e) for e in getattr(alarm, 'errors', [])]
    return {
        'kind': component.name,
        'SUMMARY': str(component.get('SUMMARY', '')),
        'DESCRIPTION': str(component.get('DESCRIPTION', '')),
        'LOCATION': str(component.get('LOCATION', '')),
        'UID': str(component.get('UID', '')),
        'DTSTART': when(component.get('DTSTART')),
        'DTEND': when(component.get('DTEND')),
        'DUE': when(component.get('DUE')),
        'DTSTAMP': when(component.get('DTSTAMP')),
        'PRIORITY': str(component.decoded('PRIORITY')) if 'PRIORITY' in component else '',
        'CLASS': str(component.get('CLASS', '')),
        'ORGANIZER': person(component['ORGANIZER']) if 'ORGANIZER' in component else '',
        'ATTENDEE': [person(a) for a in as_list(component.get('ATTENDEE'))],
        'TRIGGER': trigger(component),
        'errors': errors,
    }


def read(path):
    with open(path, 'rb') as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    items = [fields(c) for c in calendar.walk() if c.name in ('VEVENT', 'VTODO')]
    print(json.dumps({'method': str(calendar.get('METHOD', '')), 'items': items}))


def attendee(address, name, rsvp):
    prop = icalendar.vCalAddress('mailto:' + address)
    prop.params['CN'] = icalendar.vText(name)
    if rsvp:
        prop.params['RSVP'] = icalendar.vText('TRUE')
    return prop


def alarm(minutes):
    component = icalendar.Alarm()
    component.add('ACTION', 'DISPLAY')
    component.add('DESCRIPTION', 'Reminder')
    component.add('TRIGGER', datetime.timedelta(minutes=-minutes))
    return component


def write(path):
    utc = pytz.utc
    new_york = pytz.timezone('America/New_York')
    calendar = icalendar.Calendar()
    calendar.add('PRODID', '-//python3-icalendar peer//EN')
    calendar.add('VERSION', '2.0')
    calendar.add('METHOD', 'REQUEST')

    first = icalendar.Event()
    first.add('UID', 'py-1@example.com')
    first.add('DTSTAMP', datetime.datetime(2024, 1, 2, 3, 4, 5, tzinfo=utc))
    first.add('DTSTART', datetime.datetime(2024, 3, 30, 23, 30, tzinfo=utc))
    first.add('DTEND', datetime.datetime(2024, 3, 31, 1, 30, tzinfo=utc))
    first.add('SUMMARY', 'Caf\u00e9 \u2013 a summary long enough that this library folds it, \u00fcber alles \u2615')
    first.add('DESCRIPTION', 'Line one\nLine two, with comma; semicolon and back\\slash')
    first.add('LOCATION', 'Room 1; Floor 2')
    first.add('PRIORITY', 1)
    first.add('CLASS', 'PRIVATE')
    organizer = icalendar.vCalAddress('mailto:boss@example.com')
    organizer.params['CN'] = icalendar.vText('Boss Person')
    first.add('ORGANIZER', organizer)
    first.add('ATTENDEE', attendee('jane@example.com', 'Doe, Jane', False))
    first.add('ATTENDEE', attendee('me@example.com', 'Me: Myself; I', True))
    first.add_component(alarm(15))
    calendar.add_component(first)

    whole_day = icalendar.Event()
    whole_day.add('UID', 'py-2@example.com')
    whole_day.add('DTSTAMP', datetime.datetime(2024, 1, 2, 3, 4, 5, tzinfo=utc))
    whole_day.add('DTSTART', datetime.date(2024, 10, 26))
    whole_day.add('DTEND', datetime.date(2024, 10, 28))
    whole_day.add('SUMMARY', 'Two whole days')
    calendar.add_component(whole_day)

    zoned = icalendar.Event()
    zoned.add('UID', 'py-3@example.com')
    zoned.add('DTSTAMP', datetime.datetime(2024, 1, 2, 3, 4, 5, tzinfo=utc))
    zoned.add('DTSTART', new_york.localize(datetime.datetime(2024, 10, 27, 9, 0)))
    zoned.add('DURATION', datetime.timedelta(hours=2))
    zoned.add('SUMMARY', 'New York morning')
    calendar.add_component(zoned)

    task = icalendar.Todo()
    task.add('UID', 'py-4@example.com')
    task.add('DTSTAMP', datetime.datetime(2024, 1, 2, 3, 4, 5, tzinfo=utc))
    task.add('DTSTART', datetime.datetime(2024, 3, 29, 0, 0))
    task.add('DUE', datetime.datetime(2024, 4, 2, 0, 0))
    task.add('SUMMARY', 'File the report')
    task.add('PRIORITY', 9)
    task.add_component(alarm(24 * 60))
    calendar.add_component(task)

    with open(path, 'wb') as f:
        f.write(calendar.to_ical())


if __name__ == '__main__':
    {'read': read, 'write': write}[sys.argv[1]](sys.argv[2])
