/*
 * Searches contacts, calendar events, notes and diary entries for a text, and later finds one
 * record again to fill its page. Each hit carries its kind and an identifier: the Uid of a
 * contact, the EventID of an event, the ID of a note or the file name of a diary entry. FindItem
 * takes that same pair back, so both sides must agree on the identifier used for a kind. The
 * searches add to the caller's searched counter and do not reset it, so one counter can run
 * through several of them.
 */
#include "calendar/views/CPimSearch.h"

#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/CPimController.h"
#include "contacts/CAddressBook.h"
#include "contacts/CAddressBookService.h"
#include "contacts/CAddressItem.h"
#include "contacts/CContactHTML.h"
#include "shell/FMain.h"
#include "shell/ICalendarCommands.h"

#include <QSet>

namespace {

// Gives null when the registered calendar commands are absent or belong to another class, so
// callers test it before use.
TPimController* Pim()
{
    return dynamic_cast<TPimController*>(CalendarCommands());
}

// EventMatches: subject, location, contact or notes hold the text, in lower case.
bool EventMatches(const TvdCustomEvent& item, const QString& lowered)
{
    // Only the fields are lowered here. A text passed with capitals would find nothing, and an
    // empty one matches every event.
    for (const QString* field : {&item.Subject(), &item.Location(), &item.Contact(), &item.Notes()})
        if (field->toLower().contains(lowered))
            return true;
    return false;
}

// The caller supplies both dates, because appointments and tasks fill them from different fields.
TPimSearchHit EventHit(const TvdCustomEvent& item, int kind, double date, double delivered)
{
    return {kind, item.Subject(), item.Notes(), item.EventID(), date, delivered};
}

} // namespace

QList<TPimSearchHit> TPimSearch::SearchContacts(const QString& text, int& searched)
{
    QList<TPimSearchHit> hits;
    // Without an address book service of this type the result is empty and searched stays as it
    // was.
    const auto* books = dynamic_cast<const TAddressBookService*>(FMain.Services().AddressBooks);
    if (!books)
        return hits;
    for (const TAddressBook* book : books->AddressBooks.Books) {
        searched += int(book->Items.size());
        // The ranked search goes on from each hit; a hit seen again ends the book.
        QSet<const TAddressItem*> seen;
        // Each call passes the previous hit as the place to go on from. If the book yields A, B, C
        // and then A again, the loop stops with three hits.
        for (const TAddressItem* hit = book->FindText(text, nullptr); hit && !seen.contains(hit);
             hit = book->FindText(text, hit)) {
            seen.insert(hit);
            hits << TPimSearchHit{TPimSearchHit::Contact, hit->GetDisplayName(), hit->Notes, hit->Uid,
                                  hit->ChangedOn(), hit->ChangedOn()};
        }
    }
    return hits;
}

QList<TPimSearchHit> TPimSearch::SearchCalendar(const QString& text, int& searched)
{
    QList<TPimSearchHit> hits;
    TPimController* pim = Pim();
    if (!pim)
        return hits;
    // Lowered once for all events; this search has no case-sensitive mode.
    const QString lowered = text.toLower();
    TFrmCalendarDB& calendar = pim->CalendarDB();
    for (int r = 0; r < calendar.Resources.Count(); ++r) {
        if (const TvdAppointments* items = calendar.AppointmentsOf(r)) {
            searched += items->Count();
            // Empty slots are skipped here, though the count added to searched includes them.
            for (int i = 0; i < items->Count(); ++i)
                if (const TvdAppointment* item = items->GetItem(i); item && EventMatches(*item, lowered))
                    hits << EventHit(*item, TPimSearchHit::Appointment, item->StartDateTime(), item->StartDateTime());
        }
        if (const TvdTasks* items = calendar.TasksOf(r)) {
            searched += items->Count();
            for (int i = 0; i < items->Count(); ++i)
                if (const TvdTask* item = items->GetItem(i); item && EventMatches(*item, lowered))
                    hits << EventHit(*item, TPimSearchHit::Task, item->DateCreated(), item->StartDate());
        }
    }
    return hits;
}

QList<TPimSearchHit> TPimSearch::SearchNotes(const QString& text, bool matchCase, int& searched)
{
    QList<TPimSearchHit> hits;
    TPimController* pim = Pim();
    if (!pim)
        return hits;
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const auto& note : pim->Notes.Items) {
        ++searched;
        // Only the note's text is compared; a word that stands in the title alone gives no hit.
        if (note->Text.contains(text, sensitivity))
            hits << TPimSearchHit{TPimSearchHit::Note, note->Title, note->Text, note->ID, note->Created, note->Modified};
    }
    return hits;
}

QList<TPimSearchHit> TPimSearch::SearchDiaries(const QString& text, bool matchCase, int& searched)
{
    QList<TPimSearchHit> hits;
    TPimController* pim = Pim();
    if (!pim)
        return hits;
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const auto& entry : pim->Diaries.Items) {
        ++searched;
        // The body is loaded for each entry on every search, and a match keeps it in the hit. The
        // title is not searched.
        const QString body = QString::fromUtf8(entry->LoadText());
        if (body.contains(text, sensitivity))
            hits << TPimSearchHit{TPimSearchHit::Diary, entry->Title, body, entry->FileName, entry->Created,
                                  entry->Modified};
    }
    return hits;
}

namespace {

void FillEventPage(TPimPageItem& page, const TvdCustomEvent& event)
{
    page.Found = true;
    // The object's real class decides this, not the kind the caller asked for.
    page.Appointment = dynamic_cast<const TvdAppointment*>(&event) != nullptr;
    page.Subject = event.Subject();
    page.Location = event.Location();
    page.Contact = event.Contact();
    page.Notes = event.Notes();
    page.Starts = event.StartDateTime();
    page.Ends = event.EndDateTime();
}

} // namespace

TPimPageItem TPimSearch::FindItem(int kind, const QString& key)
{
    TPimPageItem page;
    // Kind and Key are set before the lookup, so the page names what was asked for even when no
    // record is found.
    page.Kind = kind;
    page.Key = key;
    TPimController* pim = Pim();
    switch (kind) {
    case TPimSearchHit::Contact:
        if (const auto* books = dynamic_cast<const TAddressBookService*>(FMain.Services().AddressBooks))
            if (const TAddressItem* entry = books->AddressBooks.FindByUid(key)) {
                page.Found = true;
                page.CardHtml = ContactToHTML(entry, false);
            }
        break;
    // Both kinds share one lookup by event ID, and FillEventPage then tells them apart.
    case TPimSearchHit::Appointment:
    case TPimSearchHit::Task:
        if (const TvdCustomEvent* event = pim ? pim->CalendarDB().FindEventByID(key) : nullptr)
            FillEventPage(page, *event);
        break;
    case TPimSearchHit::Diary:
        if (const TtwDiary* entry = pim ? pim->Diaries.FindByFileName(key) : nullptr) {
            page.Found = true;
            // A diary page gets only the title as its text, while a note page gets the note's
            // whole text and its colour.
            page.Text = entry->Title;
        }
        break;
    case TPimSearchHit::Note:
        if (const TtwNote* note = pim ? pim->Notes.FindByID(key) : nullptr) {
            page.Found = true;
            page.Text = note->Text;
            page.Colour = note->Color;
        }
        break;
    default:
        break;
    }
    return page;
}
