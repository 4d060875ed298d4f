// The enciphered stored form of a message: seven lines whose headers say
// only who enciphered it, its date and "Status: X", and whose one body line
// holds the password check value and the cipher text of the whole message.
#pragma once
#include <QByteArray>
#include <QString>

// The X-Encrypted-By value of a message this program enciphered.
bool IsEncipheredByThisProgram(const QString& encryptedBy);

// The seven lines, each ended by CR LF. A password of more than 12
// characters raises the cipher's error.
QByteArray MakeEncipheredForm(const QByteArray& text, const QString& password, const QString& versionCaption,
                              const QString& date);

// The text back from the body of the enciphered form; false for a wrong
// password or damaged cipher text.
bool OpenEncipheredForm(const QByteArray& body, const QString& password, QByteArray& text);

class TmsMessage;

// The text a mailbox stores for a message: the enciphered form line for line
// as it was made (the composer would drop its separator line and empty
// sender), else the composed message.
QByteArray StoredTextOf(TmsMessage& message);
