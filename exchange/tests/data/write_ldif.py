# Writes an LDIF address file with python3-ldap's LDIFWriter: values outside
# ASCII come out Base64 ("::"), long lines folded.
import sys
import ldif

with open(sys.argv[1], "w", encoding="utf-8") as out:
    writer = ldif.LDIFWriter(out, cols=40)
    writer.unparse("cn=Zoë Ångström,mail=zoe@example.org", {
        "objectclass": [b"top", b"person"],
        "cn": ["Zoë Ångström".encode()],
        "givenName": ["Zoë".encode()],
        "sn": ["Ångström".encode()],
        "mail": [b"zoe@example.org"],
        "o": [b"A company with a rather long name that folds"],
        "description": ["first line\nsecond line".encode()],
    })
    writer.unparse("cn=Plain,mail=plain@example.org", {
        "cn": [b"Plain"],
        "mail": [b"plain@example.org"],
        "telephoneNumber": [b"555-0100"],
    })
