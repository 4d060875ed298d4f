// What the contact editor decides without its window: the composed postal
// address, the "File as" choice that follows name and company, and the
// addresses its mail and web buttons open.
#pragma once
#include "calendar/views/CvdPersonName.h"

#include <optional>

// The address as lines, each followed by CR LF: the street's lines, the city,
// state and postal code on one line, the country; empty parts left out.
QString ComposeAddress(const TvdAddress& address);

// The editor's "File as" choices and the pattern chosen last.
struct TvdFileAs {
    QStringList Choices;
    QString Text;
    int Index = 0;
};
// Refills the choices from the full name and company; an empty text takes the
// first choice, else the choice at Index (the first when there are fewer).
void UpdateFileAs(const QString& fullName, const QString& company, const QStringList& prefixes,
                  const QStringList& suffixes, TvdFileAs& fileAs);

// The web page field's text as an address to open: "http://" before a text
// without scheme; only http, https and ftp addresses, else none.
std::optional<QString> WebPageTarget(const QString& text);
// "mailto:" and the address percent-encoded, nothing else.
QString MailToTarget(const QString& address);
