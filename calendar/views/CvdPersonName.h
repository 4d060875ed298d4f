// Person names and postal addresses of the contact cards: composing a name,
// splitting typed names and addresses into parts, and the "File as" choices.
#pragma once
#include <QString>
#include <QStringList>

struct TvdPersonName {
    QString Title;
    QString FirstName;
    QString MiddleName;
    QString LastName;
    QString Suffix;
};

struct TvdAddress {
    QString Street; // each line ended by CR LF
    QString City;
    QString State;
    QString PostalCode;
    QString Country;
};

QString FormatPersonName(const TvdPersonName& name, bool withAffixes);
// Null lists take the default prefixes and suffixes.
void ParsePersonName(const QString& text, const QStringList* prefixes, const QStringList* suffixes,
                     TvdPersonName& name);
void ParseAddress(const QStringList& lines, TvdAddress& address);
void BuildFileAsList(const TvdPersonName& name, const QString& company, QStringList& list);
