# Reads every vCard file of a folder with vobject; prints
# "name|email|street|city" per card, sorted. The book writes its first
# street line as the extended address and the second as the street.
import pathlib
import sys

import vobject

rows = []
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.vcf")):
    for card in vobject.readComponents(path.read_text(encoding="utf-8")):
        adr = card.adr.value if hasattr(card, "adr") else None
        rows.append("|".join([card.fn.value, card.email.value if hasattr(card, "email") else "",
                              " ".join(filter(None, [adr.extended, adr.street])) if adr else "",
                              adr.city if adr else ""]))
print("\n".join(sorted(rows)))
