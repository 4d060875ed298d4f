"""Prints every attribute name and value of a card's HTML, one per line, as a browser's parser reads them."""
import sys
from html.parser import HTMLParser


class Attributes(HTMLParser):
    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            print(f"{tag} {name}={value}")


Attributes().feed(open(sys.argv[1], encoding="utf-8").read())
