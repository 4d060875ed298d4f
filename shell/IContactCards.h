// A contact's card looked up by text, for the quick-search box's "/about"
// command: the address books live above the shell, so app/ binds them here.
#pragma once
#include <QString>
#include <QStringList>

class IContactCards {
public:
    virtual ~IContactCards() = default;
    // The card's HTML lines of the contact the text names; empty when none does.
    virtual QStringList ContactCardLines(const QString& text) = 0;
};

// The bound books, or null while the program has none.
IContactCards* ContactCards();
IContactCards* SetContactCards(IContactCards* cards);
