#!/usr/bin/python3
"""An independent evaluator of filter conditions.

Reads <folder>/input.json (today, rules, messages) and the word lists
junksender.txt and junkbody.txt of that folder; prints, for every rule and
then every message, {"match", "score", "details": [[points, phrase], ...]}.
"""
import csv
import datetime
import functools
import email.utils
import json
import sys

FOLDER = sys.argv[1]


@functools.lru_cache(maxsize=None)
def read_lines(name):
    try:
        with open(f"{FOLDER}/{name}", encoding="latin-1") as f:
            return tuple(f.read().splitlines())
    except FileNotFoundError:
        return None


def is_comment(line):
    return line.startswith('#"')


def number(text):
    text = text.strip()
    try:
        return int(text)
    except ValueError:
        return 0


def parse_score(text):
    text = (text or "").strip()
    sign = 1
    if text[:1] in "+-" and text:
        sign = -1 if text[0] == "-" else 1
        text = text[1:]
    return sign * int(text) if text.isdigit() else 0


def format_score(value):
    return f"+{value}" if value >= 0 else str(value)


def word_chars(text):
    return "".join(c for c in text if c.isalnum())


class Message:
    def __init__(self, text):
        head, _, body = text.partition("\n\n")
        self.headers = [line for line in head.split("\n") if line]
        self.body_lines = body.split("\n")
        self.fields = {}
        if self.body_lines and self.body_lines[-1] == "":
            self.body_lines.pop()

    def values(self, name):
        out = []
        for line in self.headers:
            key, colon, value = line.partition(":")
            if colon and key.strip().lower() == name.lower():
                out.append(value.strip())
        return out

    def first(self, name):
        values = self.values(name)
        return values[0] if values else ""

    def header_text(self):
        return "\r\n".join(self.headers)

    def body_text(self):
        return "\r\n".join(self.body_lines)

    def field(self, name):
        name = name.strip().lower().rstrip(":")
        if name not in self.fields:
            self.fields[name] = self.field_text(name)
        return self.fields[name]

    def field_text(self, name):
        if name == "subject":
            return self.first("Subject")
        if name in ("to", "cc", "bcc"):
            return ", ".join(a for _, a in email.utils.getaddresses(self.values(name)) if a)
        if name == "from":
            display, address = email.utils.parseaddr(self.first("From"))
            return f'"{display}" <{address}>' if display else address
        if name == "%message%":
            return self.header_text() + "\r\n" + self.body_text()
        if name == "%body%":
            return self.body_text()
        if name == "%headers%":
            return self.header_text()
        if name.startswith("%") and name.endswith("%") and len(name) > 1:
            return name
        return "\n".join(self.values(name))

    def score(self):
        return parse_score(self.first("X-Tavo-Score"))

    def recipients(self):
        return sum(len([a for _, a in email.utils.getaddresses(self.values(n)) if a]) for n in ("To", "Cc", "Bcc"))

    def day(self, header):
        try:
            return email.utils.parsedate_to_datetime(self.first(header)).date()
        except (TypeError, ValueError, IndexError):
            return None


def month_start(day, back):
    month = day.month - back
    year = day.year
    while month < 1:
        month += 12
        year -= 1
    return datetime.date(year, month, 1)


def period(macro, today):
    one = datetime.timedelta(days=1)
    week = today - datetime.timedelta(days=today.weekday())
    if macro == "%today%":
        return today, today + one
    if macro == "%yesterday%":
        return today - one, today
    if macro == "%thisweek%":
        return week, week + 7 * one
    if macro == "%lastweek%":
        return week - 7 * one, week
    if macro == "%thismonth%":
        return month_start(today, 0), month_start(today, -1)
    if macro == "%lastmonth%":
        return month_start(today, 1), month_start(today, 0)
    if macro == "%past3months%":
        return month_start(today, 2), month_start(today, -1)
    if macro == "%thisyear%":
        return datetime.date(today.year, 1, 1), datetime.date(today.year + 1, 1, 1)
    if macro == "%lastyear%":
        return datetime.date(today.year - 1, 1, 1), datetime.date(today.year, 1, 1)
    return None


RANGES = ["%today%", "%yesterday%", "%thisweek%", "%lastweek%", "%thismonth%", "%lastmonth%",
          "%past3months%", "%thisyear%", "%lastyear%"]
DATE_ROWS = {"%datebefore%": ("Date", "before"), "%dateafter%": ("Date", "after"), "%dateon%": ("Date", "on"),
             "%deliveredbefore%": ("Delivery-Date", "before"), "%deliveredafter%": ("Delivery-Date", "after"),
             "%deliveredon%": ("Delivery-Date", "on")}


def list_match(text, name, words):
    lines = read_lines(name)
    if not text or lines is None:
        return False
    text = text.lower()
    if words:
        text = word_chars(text)
    for line in lines:
        if not line or is_comment(line):
            continue
        entry = word_chars(line.lower()) if words else line.lower()
        if entry and (entry in text or text in entry):
            return True
    return False


class Evaluation:
    def __init__(self, rule, message, today):
        self.rule, self.message, self.today = rule, message, today
        self.score = message.score()
        self.details = []

    def row(self, i):
        row = self.rule["rows"][i]
        msg = self.message
        text = msg.field(row["field"])
        key = text.lower()
        value, negated, case = row["value"], row["not"], row["case"]
        if key.startswith("%sizeatmost%"):
            return (number(msg.first("X-Tavo-ServerSize")) <= number(value)) != negated
        if key.startswith("%sizeatleast%"):
            return (number(msg.first("X-Tavo-ServerSize")) >= number(value)) != negated
        if key.startswith("%junkatmost%"):
            return (self.score < number(value)) != negated
        if key.startswith("%junkatleast%"):
            return (self.score > number(value)) != negated
        if key.startswith("%recipientsatmost%"):
            return (msg.recipients() <= number(value)) != negated
        if key.startswith("%recipientsatleast%"):
            return (msg.recipients() >= number(value)) != negated
        day, mode = None, None
        for macro, (header, how) in DATE_ROWS.items():
            if key.startswith(macro):
                day, mode = msg.day(header), how
        if key.startswith("%markedas%"):
            mark = msg.first("X-Mark").strip()
            return bool(mark) and mark == value.strip().replace("%", "")
        if key.startswith("%marked%"):
            return bool(msg.first("X-Mark").strip())
        if key.startswith("%recipients%"):
            text = "\n".join([msg.first("To"), msg.first("CC"), msg.first("BCC")])
        lower = value.lower()
        macro = next((r for r in RANGES if lower.startswith(r)), None)
        if macro:
            if day is None:
                return False != negated
            start, end = period(macro, self.today)
            inside = {"on": start <= day < end, "before": day < start, "after": day >= end}[mode]
            return inside != negated
        if lower.startswith("%junksenders%"):
            return (bool(text) and list_match(text, "junksender.txt", self.rule["wordchars"])) != negated
        if lower.startswith("%junkbody%") and text.strip() and read_lines("junkbody.txt") is not None:
            self.junk_body(text, negated, case)
            return False
        return self.compare(text, value, negated, case)

    def junk_body(self, text, negated, case):
        for line in read_lines("junkbody.txt"):
            if is_comment(line):
                continue
            fields = next(csv.reader([line]), [])
            if len(fields) != 2:
                continue
            phrase, points = fields[0], number(fields[1])
            found = (phrase in text) if case else (phrase.lower() in text.lower())
            if found != negated and points != 0:
                self.score += points
                self.details.append([f"+{points}" if points >= 1 else str(points), phrase])

    def compare(self, text, value, negated, case):
        for form, change in (('%header%:"', str), ('%uppercase%:"', str.upper), ('%lowercase%:"', str.lower)):
            if value.lower().startswith(form):
                value = change(text.strip())
        if self.rule["wordchars"]:
            value, text = word_chars(value), word_chars(text)
        if not text:
            found = not value
        elif not value:
            found = False
        else:
            found = (value in text) if case else (value.lower() in text.lower())
        return found != negated

    def run(self):
        result = self.row(0)
        for i, joiner in enumerate(self.rule["joiners"]):
            if joiner == "none":
                break
            nxt = self.row(i + 1)
            if joiner == "and":
                result = result and nxt
            elif joiner == "unless":
                result = result and not nxt
            else:
                result = result or nxt
        return result


def main():
    with open(f"{FOLDER}/input.json", encoding="utf-8") as f:
        data = json.load(f)
    today = datetime.date.fromisoformat(data["today"])
    messages = [Message(text) for text in data["messages"]]
    out = []
    for rule in data["rules"]:
        for message in messages:
            evaluation = Evaluation(rule, message, today)
            match = evaluation.run()
            out.append({"match": match, "score": evaluation.score, "details": evaluation.details})
    sys.stdout.write(json.dumps(out))


main()
