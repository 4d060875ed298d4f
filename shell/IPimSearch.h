// The contact, calendar, note and diary searches of "Search", and the records
// they found for the pages that show them. The owners of those records answer
// them; app/ binds them.
#pragma once
#include "foundation/CDateTime.h"
#include "foundation/CScopedBinding.h"
#include "foundation/FtwColors.h"

#include <QList>
#include <QString>

// One record a PIM search found, as the results folder lists it.
struct TPimSearchHit {
    enum TKind { Contact = 1, Appointment = 2, Task = 3, Diary = 5, Note = 6 };
    int Kind = Contact;
    QString Subject;
    QString Preview;
    QString Id;
    double Date = 0;
    double DeliveryDate = 0;
};

// One found record as its page shows it, copied on the main thread; Found
// false when the record is gone.
struct TPimPageItem {
    int Kind = TPimSearchHit::Contact;
    QString Key; // contact id, event id, diary file name or note id
    bool Found = false;
    QString CardHtml;  // a contact: its card as the address book writes it
    QString Text;      // a note's text, a diary entry's title
    TColor Colour = 0; // a note's own colour; 0 or less: the default
    bool Appointment = true;
    QString Subject, Location, Contact, Notes;
    TDateTime Starts = 0, Ends = 0;
};

class IPimSearch {
public:
    virtual ~IPimSearch() = default;
    // Each gives its hits and adds the records it looked at to searched.
    // Contacts and calendar items ignore letter case always.
    virtual QList<TPimSearchHit> SearchContacts(const QString& text, int& searched) = 0;
    virtual QList<TPimSearchHit> SearchCalendar(const QString& text, int& searched) = 0;
    virtual QList<TPimSearchHit> SearchNotes(const QString& text, bool matchCase, int& searched) = 0;
    virtual QList<TPimSearchHit> SearchDiaries(const QString& text, bool matchCase, int& searched) = 0;
    // The record a hit of that kind names, for its page.
    virtual TPimPageItem FindItem(int kind, const QString& key) = 0;
};

// Null until app/ binds the searches.
IPimSearch* PimSearch();
IPimSearch* SetPimSearch(IPimSearch* search);
