// The program's address books as the script statements reach them.
#pragma once
#include "shell/IScriptAddressBooks.h"

class TAddressBook;
class TAddressBookService;

// A thin adapter that keeps no address data of its own: the service it wraps holds the books, and
// statements name a book by text, which BookOrShown turns into a pointer.
class TScriptAddressBooks final : public IScriptAddressBooks {
public:
    explicit TScriptAddressBooks(TAddressBookService& books) : FBooks(books) {}

    void AddAddress(const QString& book, const QString& address) override;
    void AddRawAddress(const QString& book, const QString& line) override;
    QString GetRawAddress(const QString& email, const QString& book) const override;
    QString GetAddressField(const QString& email, const QString& key, const QString& book,
                            const QString& group) const override;
    // The optional keeps a statement without a book argument apart from one that passes an empty
    // name.
    bool IsAddressPresent(const QString& address, const std::optional<QString>& book) const override;
    void RemoveAddress(const QString& book, const QString& address) override;
    void CreateGroup(const QString& group, const QString& book) override;
    void DeleteGroup(const QString& group, const QString& book) override;
    void AddToGroup(const QString& group, const QString& address, const QString& book) override;
    void RemoveFromGroup(const QString& group, const QString& address, const QString& book) override;
    QStringList GroupList(const QString& address, const QString& book) const override;

private:
    // The named book, else the one shown in the address window.
    TAddressBook* BookOrShown(const QString& book) const;
    // A reference, not owned: the service has to outlive this object. Const methods can still
    // reach a changeable book through it.
    TAddressBookService& FBooks;
};
