// Books for the contacts tests: fixtures from tests/data, entries built in code.
#pragma once
#include "contacts/CAddressBook.h"
#include "SorlaTestPaths.h"

#include <QDir>
#include <QFile>

#include <memory>

// The fixture book of that name, loaded from the test data folder.
inline std::unique_ptr<TAddressBook> FixtureBook(const QString& name)
{
    auto book = std::make_unique<TAddressBook>();
    book->Name = name;
    book->Folder = SORLA_TEST_DATA + u'/';
    book->Load();
    return book;
}

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A contact added to the book; its fields set by the caller.
inline TAddressItem* AddContact(TAddressBook& book, const QString& name, const QString& email,
                                const QString& nick = QString())
{
    auto* item = new TAddressItem(&book);
    item->Name = name;
    item->Email = email;
    item->Nick = nick;
    book.AddItem(item, false);
    return item;
}

inline TAddressItem* AddGroup(TAddressBook& book, const QString& name)
{
    auto* item = new TAddressItem(&book);
    item->Name = name;
    item->MakeGroup(true);
    book.AddItem(item, false);
    return item;
}

inline TAddressItem* AddLink(TAddressBook& list, const QString& uid)
{
    auto* item = new TAddressItem(&list);
    item->IsLink = true;
    item->Uid = uid;
    list.AddItem(item, false);
    return item;
}
