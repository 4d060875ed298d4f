# Reads an HTML page from stdin with html.parser and prints every link target
# of an <a href>, one per line, then the page's text after a line "--text--".
import sys
from html.parser import HTMLParser


class Links(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links, self.text = [], []

    def handle_starttag(self, tag, attrs):
        if tag == "a":
            self.links.extend(v for k, v in attrs if k == "href")

    def handle_data(self, data):
        self.text.append(data)


parser = Links()
parser.feed(sys.stdin.read())
parser.close()
print("\n".join(parser.links))
print("--text--")
print("".join(parser.text))
