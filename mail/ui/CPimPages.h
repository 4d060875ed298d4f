// The small pages of the items a search puts beside messages: a contact, a
// note, a diary entry, an appointment or a task. The display job renders them
// from a copy of the item taken on the main thread.
#pragma once
#include "foundation/CDateTime.h"
#include "foundation/FtwColors.h"

#include <QString>
#include <QStringList>

// One item as its page shows it; Found false when it is gone.
struct TPimPageItem {
    int Kind = 1; // 1 contact, 2 appointment, 3 task, 5 diary entry, 6 note
    QString Key;  // contact id, event id, diary file name or note id
    bool Found = false;
    QString CardHtml;     // a contact: its card as the address book writes it
    QString Text;         // a note's text, a diary entry's title
    TColor Colour = 0;    // a note's own colour; 0 or less: the default
    bool Appointment = true;
    QString Subject, Location, Contact, Notes;
    TDateTime Starts = 0, Ends = 0;
};

struct TPimPageSettings {
    QString IndexFont = QStringLiteral("Tahoma");
    int IndexFontSize = 8;
    TColor MessageBack = 0xFFFFFF;
};

QStringList RenderPimPage(const TPimPageItem& item, const TPimPageSettings& settings);
