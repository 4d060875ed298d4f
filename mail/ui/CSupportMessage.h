// The "Email Support" message: its body of installation details and the
// program's settings files attached with every password taken out.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class TVariableSources;

// What the body tells beyond the folders of the variable sources.
struct TSupportDetails {
    QString XMailer;
    qint64 RamMb = 0;
    QString OsVersion;
    QString KernelVersion;
    QString AddressBook; // the current address book's name
};

// The machine's part of the details: memory, system and kernel.
TSupportDetails MachineSupportDetails();

// The body lines, the variables of the opening lines expanded for the
// account of that name (or the default account).
QStringList SupportMessageLines(const QString& accountName, const TSupportDetails& details,
                                const TVariableSources& sources);

// Settings text whose lines with a key (before "=", any case) holding
// "pass" keep the key and get the value "<password removed>"; the bytes and
// line ends of every other line stay as they are.
QByteArray RedactSettingsText(const QByteArray& text);
// A settings file so redacted; a missing file is empty.
QByteArray RedactedSettingsFile(const QString& path);
