// What the foundation's address helpers ask of the address books. The contacts
// subsystem implements it and the program binds it at start-up; without a
// binding every lookup finds nothing.
#pragma once
#include "foundation/CScopedBinding.h"

#include <QString>
#include <QStringList>

#include <optional>

class TAddressItem;

// The contact fields a completion can match, in the order they are tried.
enum class TCompletionField {
    MainName,   // the contact's main name field
    SecondName, // the two further name fields
    ThirdName,
    Email,      // any of the contact's e-mail addresses
};

// What the composer needs of the contact that has an address.
struct TBookContact {
    bool PrefersStyled = false;
    bool PrefersPlain = false;
    // The templates of a new message, a reply, a forward and a redirect to it.
    QString TemplateNew, TemplateReply, TemplateForward, TemplateRedirect;
};

// The contact fields an address lookup searches, as [Program]
// ContactLookupFields keeps them.
enum TLookupFieldBits : int {
    lfNickName = 1,
    lfNames = 2,
    lfEmails = 4,
    lfCompany = 8,
};

// Auto-complete option bits: which fields a completion may use.
enum TAutoCompleteBits : int {
    acMainName = 1,
    acOtherNames = 2,
    acEmail = 4,
};

class IAddressBooks {
public:
    virtual ~IAddressBooks() = default;

    // The auto-complete option bits in force.
    virtual int AutoCompleteOptions() const = 0;

    // Goes through the books in order; on the first contact whose field (with
    // prefix: begins with) matches text, replaces text by the full field value
    // (a name followed by " <address>" when withAddress) and returns the
    // contact. Nothing found: null, text unchanged.
    virtual TAddressItem* Complete(TCompletionField field, QString& text, bool prefix, bool withAddress) = 0;

    // The address texts a nick name stands for (a group gives its members one
    // per line in a single result); empty when the nick is unknown.
    virtual QStringList ResolveNick(const QString& nick) = 0;

    // Whether a contact of the open books has this e-mail address (any case).
    // The default holds no contacts.
    virtual bool HasContactAddress(const QString& address)
    {
        Q_UNUSED(address);
        return false;
    }

    // Appends the lookup entries of every contact of every book whose fields
    // named by lookupFields (TLookupFieldBits) begin with text (beginning) or
    // equal it, without regard to case: "Name <address>"; a second or third
    // address followed by two blanks and a remark in parentheses ("  (work)");
    // a group as "[name]", three blanks and its member entries one per line.
    // The default holds no contacts.
    virtual void CollectMatches(const QString& text, QStringList& list, int lookupFields, bool beginning)
    {
        Q_UNUSED(text);
        Q_UNUSED(list);
        Q_UNUSED(lookupFields);
        Q_UNUSED(beginning);
    }

    // The first contact, in any book or group, with this as one of its
    // e-mail addresses (any case); none when there is none.
    virtual std::optional<TBookContact> FindByEmail(const QString& address)
    {
        Q_UNUSED(address);
        return std::nullopt;
    }

    // Whether a contact of the open books, groups searched, has this address.
    virtual bool PresentInBooks(const QString& address)
    {
        Q_UNUSED(address);
        return false;
    }

    // The unique id of the contact that has this address; empty when none.
    virtual QString ContactUniqueId(const QString& address)
    {
        Q_UNUSED(address);
        return {};
    }
};

// The bound address books, or null.
IAddressBooks* AddressBooks();
IAddressBooks* SetAddressBooks(IAddressBooks* books);
