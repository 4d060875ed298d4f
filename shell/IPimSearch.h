// The contact, calendar, note and diary searches of "Search". The owners of
// those records answer them; app/ binds them.
#pragma once
#include "foundation/CScopedBinding.h"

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

class IPimSearch {
public:
    virtual ~IPimSearch() = default;
    // Each gives its hits and adds the records it looked at to searched.
    // Contacts and calendar items ignore letter case always.
    virtual QList<TPimSearchHit> SearchContacts(const QString& text, int& searched) = 0;
    virtual QList<TPimSearchHit> SearchCalendar(const QString& text, int& searched) = 0;
    virtual QList<TPimSearchHit> SearchNotes(const QString& text, bool matchCase, int& searched) = 0;
    virtual QList<TPimSearchHit> SearchDiaries(const QString& text, bool matchCase, int& searched) = 0;
};

// Null until app/ binds the searches.
IPimSearch* PimSearch();
IPimSearch* SetPimSearch(IPimSearch* search);
