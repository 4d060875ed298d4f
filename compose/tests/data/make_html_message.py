"""Writes an HTML message with two embedded pictures (cid parts) in UTF-8,
as another mail program would send it."""
import sys
from email.message import EmailMessage
from email.utils import make_msgid

msg = EmailMessage()
msg["From"] = "Dora Sender <dora@sorla.test>"
msg["To"] = "ann@sorla.test"
msg["Cc"] = "Carl <carl@sorla.test>"
msg["Subject"] = "Pictures für dich"
msg["Message-ID"] = "<pictures@sorla.test>"
msg.set_content("Two pictures, see the HTML.")
one, two = make_msgid()[1:-1], make_msgid()[1:-1]
msg.add_alternative(
    f'<html><body><p>Grüße</p><p>Bis Freitag!</p><p>Dora</p><img src="cid:{one}"><img src="CID:{two}"></body></html>', subtype="html")
html = msg.get_payload()[1]
html.add_related(b"\x89PNG one", maintype="image", subtype="png", cid=f"<{one}>", filename="one.png")
html.add_related(b"\x89PNG two", maintype="image", subtype="png", cid=f"<{two}>", filename="two.png")
open(sys.argv[1], "wb").write(bytes(msg))
