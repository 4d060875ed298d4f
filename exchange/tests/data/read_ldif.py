# Prints python3-ldap's view of an LDIF file: per entry its dn and each
# attribute with its values, decoded as UTF-8, one repr per line.
import sys
import ldif

with open(sys.argv[1], "rb") as source:
    parser = ldif.LDIFRecordList(source)
    parser.parse()
for dn, entry in parser.all_records:
    print(repr(("dn", dn)))
    for key in entry:
        print(repr((key, [v.decode("utf-8") for v in entry[key]])))
