// The address books as the script statements reach them. A book is named as
// the address window knows it; an empty or unknown name is no book. A group
// is named by its name or nickname. Nothing here fails: what is missing gives
// an empty result or no change.
#pragma once
#include <QString>
#include <QStringList>

#include <optional>

class IScriptAddressBooks {
public:
    virtual ~IScriptAddressBooks() = default;
    // A contact from "Name <address>", saving; no book: the shown one. An
    // address the book has already adds nothing.
    virtual void AddAddress(const QString& book, const QString& address) = 0;
    // An entry read from one address-book line, saving; no book: the shown one.
    virtual void AddRawAddress(const QString& book, const QString& line) = 0;
    // The line of the first entry with that e-mail (no book: of all books).
    virtual QString GetRawAddress(const QString& email, const QString& book) const = 0;
    // A field by its key of the entry with that e-mail, searched in the
    // group's members when a group is named.
    virtual QString GetAddressField(const QString& email, const QString& key, const QString& book,
                                    const QString& group) const = 0;
    // In the named book (none given: the shown one), else in any book.
    virtual bool IsAddressPresent(const QString& address, const std::optional<QString>& book) const = 0;
    // Removes the address from the book (no book: every book), saving.
    virtual void RemoveAddress(const QString& book, const QString& address) = 0;
    // A new empty group unless the book has one of that name or nickname.
    virtual void CreateGroup(const QString& group, const QString& book) = 0;
    // The group leaves the book (no book: every book); a contact of that name stays.
    virtual void DeleteGroup(const QString& group, const QString& book) = 0;
    virtual void AddToGroup(const QString& group, const QString& address, const QString& book) = 0;
    virtual void RemoveFromGroup(const QString& group, const QString& address, const QString& book) = 0;
    // The names of the groups holding the address (no book: of all books).
    virtual QStringList GroupList(const QString& address, const QString& book) const = 0;
};
