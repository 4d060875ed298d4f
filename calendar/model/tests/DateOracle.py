"""Writes the calendar date routines' expected answers for every month from
1900 to 2100, worked out with dateutil, one answer a line."""
import calendar
import datetime
import sys

from dateutil.relativedelta import relativedelta, SU, MO, TU, WE, TH, FR, SA
from dateutil.rrule import rrule, MONTHLY

WEEKDAYS = [SU, MO, TU, WE, TH, FR, SA]  # weekday numbers 1..7


def nth(year, month, position, kind, first_weekday):
    first = datetime.date(year, month, 1)
    if kind == 0:
        return first + relativedelta(day=31) if position == 5 else first + relativedelta(days=position)
    if 1 <= kind <= 7:
        wd = WEEKDAYS[kind - 1]
        if position == 5:
            return first + relativedelta(day=31, weekday=wd(-1))
        return first + relativedelta(weekday=wd(+(position + 1)))
    if kind == 8:
        span = [WEEKDAYS[(first_weekday - 1 + i) % 7] for i in range(5) if first_weekday + i <= 7]
    else:
        span = [SA, SU]
    setpos = -1 if position == 5 else position + 1
    days = list(rrule(MONTHLY, dtstart=first, until=first + relativedelta(day=31), byweekday=span, bysetpos=setpos))
    return days[0].date() if days else None


def main():
    out = sys.stdout
    for year in range(1900, 2101):
        for month in range(1, 13):
            for fw in (1, 2):
                for position in range(6):
                    for kind in range(10):
                        d = nth(year, month, position, kind, fw)
                        out.write("nth %d %d %d %d %d %s\n" % (year, month, position, kind, fw, d.isoformat() if d else "0"))
            first = datetime.date(year, month, 1)
            last = first + relativedelta(day=31)
            out.write("last %d %d %s\n" % (year, month, last.isoformat()))
            for n in (1, -3, 4):
                for day in (last, datetime.date(year, month, min(29, last.day))):
                    out.write("addyears %s %d %s\n" % (day.isoformat(), n, (day + relativedelta(years=n)).isoformat()))
            for day in range(1, last.day + 1):
                d = datetime.date(year, month, day)
                days_left = calendar.monthrange(year, month)[1] - day
                pos = 4 if days_left < 7 else (day - 1) // 7
                week = ((d - datetime.date(year, 1, 1)).days + 1) // 7 + 1
                out.write("day %s %d %d\n" % (d.isoformat(), pos, week))


main()
