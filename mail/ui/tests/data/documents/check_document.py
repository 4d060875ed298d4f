#!/usr/bin/python3
"""Checks message documents for markup the builder does not write.

check_document.py TOKEN FILE...: every element and attribute must be one of
the builder's, and every program link must carry this run's token. Prints
each finding; exits 1 when there is one.
"""
import sys
from html.parser import HTMLParser

BUILDER = {
    "a": {"href"}, "b": set(), "body": set(), "br": set(), "div": {"id", "style"},
    "font": {"class", "color", "face", "size"}, "form": {"action"}, "head": set(), "html": set(),
    "i": set(), "img": {"alt", "border", "hspace", "link", "src", "vspace"}, "input": {"type", "value"},
    "li": set(), "meta": {"content", "http-equiv"}, "p": set(), "pre": set(), "span": {"style"},
    "style": {"type"}, "table": {"bgcolor", "cellpadding", "cellspacing", "class", "id", "style", "width"},
    "td": {"align", "class", "valign", "width"}, "tr": set(),
}
SCHEMES = ("tavocommand:", "tavoaddress:", "tavodecrypt:", "tavomessagepart:")


class Checker(HTMLParser):
    def __init__(self, name, token):
        super().__init__(convert_charrefs=True)
        self.name, self.token, self.findings = name, token, []

    def handle_starttag(self, tag, attrs):
        if tag not in BUILDER:
            self.findings.append("%s: element <%s>" % (self.name, tag))
            return
        for key, value in attrs:
            if key not in BUILDER[tag]:
                self.findings.append("%s: attribute %s of <%s>" % (self.name, key, tag))
            if key in ("href", "action", "src") and value:
                lower = value.lower()
                for scheme in SCHEMES:
                    if lower.startswith(scheme) and not lower.startswith(scheme + "@" + self.token + "/"):
                        self.findings.append("%s: untokened %s" % (self.name, value))
                if lower.startswith(("javascript:", "data:", "vbscript:")):
                    self.findings.append("%s: %s link" % (self.name, value))


def main():
    token, files = sys.argv[1].lower(), sys.argv[2:]
    findings = []
    for name in files:
        checker = Checker(name, token)
        with open(name, encoding="utf-8") as f:
            checker.feed(f.read())
        checker.close()
        findings += checker.findings
    for finding in findings:
        print(finding)
    return 1 if findings or not files else 0


sys.exit(main())
