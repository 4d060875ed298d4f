#!/usr/bin/python3
# Reads a mailed invitation as another program would: the mail with the
# standard library's parser, its calendar with icalendar. Prints one line per
# fact the test compares. Argument: the message file.
import email
import email.policy
import sys

import icalendar

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
print("type", message.get_content_type(), message.get_param("method"))
print("subject", message["subject"])
print("to", ", ".join(a.addr_spec for a in message["to"].addresses))
calendar = icalendar.Calendar.from_ical(message.get_content())
print("method", calendar["METHOD"])
for component in calendar.walk():
    if component.name in ("VEVENT", "VTODO"):
        print("summary", component["SUMMARY"])
        attendees = component.get("ATTENDEE", [])
        if not isinstance(attendees, list):
            attendees = [attendees]
        for attendee in attendees:
            print("attendee", str(attendee), attendee.params.get("PARTSTAT", ""), attendee.params.get("RSVP", ""))
