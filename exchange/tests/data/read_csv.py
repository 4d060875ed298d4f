# Prints python3 csv's rows of a file, one repr per row.
import csv
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as source:
    for row in csv.reader(source):
        print(repr(row))
