// Small HTML pages and texts the program builds from templates: signatures,
// contact cards and address books as HTML, the settings form of a script.
// Every outside value is escaped where it is written, in text and attributes.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// --- Signatures ---

// Loads the signature name from sigFolder (resolved against the data folder):
// ".htm", then ".html" (both HTML), else ".txt". False and lines untouched
// when none exists or it cannot be read.
bool LoadSignature(QStringList& lines, const QString& name, bool& isHtml, const QString& sigFolder);

// --- Contact cards ---

// What a card shows of one address-book entry; the contacts subsystem fills it.
struct TContactCardData {
    bool isGroup = false;
    QString lastName, firstName, middleName, fullName, nickName;
    QStringList emails;          // the first three are shown
    QStringList urls;            // the first two are shown
    QString phone, fax, mobile, home;
    QString jobTitle, company;
    QStringList businessAddress; // six lines in stored order
    QString notes;               // comma text
    struct TMember { QString name, email; };
    QList<TMember> members;      // of a group's card
    QList<TContactCardData> groupEntries; // a group's entries when a book is listed
};

// One contact's card as a table cell.
void ContactCard(const TContactCardData& contact, QStringList& lines);
// A table of cards; groups contribute their members' cards.
void AddressBookToHtml(const QList<TContactCardData>& book, QStringList& lines, bool nested = false);

// --- Script settings ---

// One setting of a script, as its settings file and the interpreter give it.
struct TScriptSetting {
    QString name;     // the variable name
    QString value;    // the current value
    QString prompt;   // may hold one choice placeholder ("%bool%", "%accounts%"...)
    QString formName; // the name of the form field
};

// The lists the choice placeholders stand for; an unset list is empty.
struct TScriptChoiceLists {
    std::function<QStringList()> mailboxes, accounts, headers, addressBooks, addressGroups;
};

// The HTML form of a script's settings.
void ScriptSettingsForm(const QList<TScriptSetting>& settings, QStringList& lines,
                        const TScriptChoiceLists& choices = TScriptChoiceLists());

// --- Filter lists ---

// The number of the controller's filter list created in that place (0 to 8):
// 0 Incoming, 1 Outgoing, 2 Prefetch, 3 Postsend, 4 to 7 the manual lists,
// 9 the junk-mail list; anything else gives 0.
int FilterListIndex(int creationOrder);
