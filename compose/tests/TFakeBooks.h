// Address books for the compose tests: contacts with up to three addresses,
// names, nick names, companies, format preferences, and one group.
#pragma once
#include "foundation/IAddressBooks.h"

#include <QList>

struct TFakeContact {
    QString Name, Nick, Company;
    QStringList Emails;
    bool PrefersStyled = false;
    bool PrefersPlain = false;
    // Text here is what makes a contact a group. CollectMatches then lists it as one entry and
    // leaves its Emails out of the result.
    QString GroupMembers; // a group: its members' entries, one per line
};

// Only CollectMatches and the two lookups by address use Contacts; completion and nick names find
// nothing.
class TFakeBooks final : public IAddressBooks {
public:
    QList<TFakeContact> Contacts;
    int CollectCalls = 0;

    int AutoCompleteOptions() const override { return 0; }
    TAddressItem* Complete(TCompletionField, QString&, bool, bool) override { return nullptr; }
    QStringList ResolveNick(const QString&) override { return {}; }

    // The bits in fields choose what is searched, and beginning chooses between a match at the
    // start and a match of the whole field. Hits are added to list, which is not emptied first.
    void CollectMatches(const QString& text, QStringList& list, int fields, bool beginning) override
    {
        ++CollectCalls;
        // Empty fields are turned down first; otherwise a contact without a company would match an
        // empty text.
        const auto matches = [&](const QString& field) {
            return !field.isEmpty() && (beginning ? field.startsWith(text, Qt::CaseInsensitive)
                                                  : field.compare(text, Qt::CaseInsensitive) == 0);
        };
        for (const TFakeContact& c : Contacts) {
            bool hit = ((fields & lfNickName) && matches(c.Nick)) || ((fields & lfNames) && matches(c.Name))
                       || ((fields & lfCompany) && matches(c.Company));
            for (const QString& email : c.Emails)
                hit = hit || ((fields & lfEmails) && matches(email));
            if (!hit)
                continue;
            if (!c.GroupMembers.isEmpty()) {
                list.append(QStringLiteral("[%1]   %2").arg(c.Name, c.GroupMembers));
                continue;
            }
            const char* const remarks[] = {"", "  (work)", "  (other)"};
            // The limit of 3 keeps the index inside remarks. Further addresses are not listed,
            // though FindByEmail still finds them.
            for (qsizetype i = 0; i < c.Emails.size() && i < 3; ++i)
                list.append(QStringLiteral("%1 <%2>%3").arg(c.Name, c.Emails[i], QLatin1StringView(remarks[i])));
        }
    }

    // The first contact with the address wins, in any letter case.
    std::optional<TBookContact> FindByEmail(const QString& address) override
    {
        for (const TFakeContact& c : Contacts)
            if (c.Emails.contains(address, Qt::CaseInsensitive))
                return TBookContact{c.PrefersStyled, c.PrefersPlain, {}, {}, {}, {}};
        return std::nullopt;
    }

    bool PresentInBooks(const QString& address) override { return FindByEmail(address).has_value(); }
};

// The contacts most tests look up in.
inline TFakeBooks StandardBooks()
{
    // The books are returned by value, so a test can change its contacts and count its calls
    // without touching another test.
    TFakeBooks books;
    books.Contacts = {
        {QStringLiteral("Bob Baker"), QStringLiteral("bob"), QStringLiteral("Acme"),
         {QStringLiteral("bob@example.org"), QStringLiteral("bob@work.example.org")}, false, false, {}},
        {QStringLiteral("Bonnie Blue"), QStringLiteral("bb"), QString(), {QStringLiteral("bonnie@example.org")},
         true, false, {}},
        {QStringLiteral("Alice Plain"), QStringLiteral("al"), QString(), {QStringLiteral("alice@example.org")},
         false, true, {}},
        {QStringLiteral("Team"), QStringLiteral("team"), QString(), {},
         false, false, QStringLiteral("a@example.org\r\nb@example.org\r\nc@example.org")},
    };
    return books;
}
