// One mail address and an ordered list of them, as a message holds its sender
// and recipients.
#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TmsMailAddress {
public:
    TmsMailAddress() = default;
    TmsMailAddress(const QString& address, const QString& name) : Name(name), Address(address) {}

    QString Name;
    QString Address;

    // own: the copy shares no data with source (see TmsCustomMessage::AssignOwn).
    void Assign(const TmsMailAddress& source, bool own = false);
    void Clear();
    // Lets the user edit the address; true when confirmed.
    bool Edit();
    bool IsEmpty() const { return Name.isEmpty() && Address.isEmpty(); }
};

// Owns its addresses in the order added.
class TmsAddressList {
public:
    TmsAddressList() = default;
    TmsAddressList(const TmsAddressList& other) { Assign(other); }
    TmsAddressList& operator=(const TmsAddressList& other);

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError outside 0..Count-1.
    TmsMailAddress* Items(int index) const;
    TmsMailAddress* operator[](int index) const { return Items(index); }

    // Takes ownership; returns the index.
    int Add(TmsMailAddress* address);
    int AddAddress(const QString& address, const QString& name);
    void Delete(int index);
    void Clear();
    void Assign(const TmsAddressList& source, bool own = false);
    // The non-empty addresses, in order: the envelope's recipients.
    QStringList Addresses() const;

private:
    std::vector<std::unique_ptr<TmsMailAddress>> FItems;
};
