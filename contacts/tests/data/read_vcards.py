# Reads every .vcf file of a folder with vobject and prints one line per card:
# the fields the export writes, in its order, joined by "|".
import os
import sys

import vobject


def address(adr):
    a = adr.value
    # vobject's "extended" holds the first street, "street" the second.
    return [a.extended, a.street, a.city, a.region, a.code, a.country, a.box]


for name in sorted(os.listdir(sys.argv[1])):
    with open(os.path.join(sys.argv[1], name), encoding="ascii") as f:
        card = vobject.readOne(f.read())
    n = card.n.value
    fields = [n.family, n.given, n.additional, card.fn.value, card.org.value[0], card.title.value]
    fields += [t.value for t in card.contents["tel"]]
    fields += [e.value for e in card.contents["email"]]
    fields += [u.value for u in card.contents["url"]]
    adrs = card.contents["adr"]
    fields += address(adrs[0])[:6] + address(adrs[1])[:6] + [adrs[1].value.box]
    print("|".join(fields))
