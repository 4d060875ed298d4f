// A "mailto:" URL as the fields of a new message. The URL comes from links in
// received mail and from the desktop, so nothing in it may reach a field it
// does not name: line breaks and other controls end an address, never start a
// header, and parts other than addresses, cc, bcc, subject and body are
// ignored.
#pragma once
#include <QString>
#include <QStringList>

// The field that gets the focus after the message is filled.
enum class TMailToFocus { To, Subject, Body };

struct TMailTo {
    QStringList To, Cc, Bcc; // one address a line
    QString Subject;
    QString Body;            // plain text, line breaks kept
    bool HasBody = false;    // a "body=" part was there
    TMailToFocus Focus = TMailToFocus::To;
};

// The addresses of a comma-separated address part as comma text.
QString ParseMailToLine(const QString& text);

// The fields of a "mailto:" URL; with decode its "%XX" escapes are replaced.
TMailTo ParseMailTo(const QString& url, bool decode);
