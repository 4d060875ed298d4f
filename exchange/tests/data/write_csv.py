# Writes a CSV address file with python3's csv module: a header row, then the
# rows given as JSON on standard input.
import csv
import json
import sys

rows = json.load(sys.stdin)
with open(sys.argv[1], "w", newline="", encoding="utf-8") as out:
    writer = csv.writer(out)
    for row in rows:
        writer.writerow(row)
