// The message list: read state, annotations and subject edits.
#include "foundation/CTranslate.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMessageListHost.h"
#include "shell/CMainSettings.h"

// Changes annotations and subjects, and passes read-state changes to the host. Each edit works on
// the entry given or, when that is null, on the entries of the selected rows, gathered by
// SelectedRowItems before the dialog opens. One answer from InputQuery serves them all, and a
// refused dialog changes nothing. Text is written through the entry's mailbox, after which the row
// is repainted.
std::vector<TIndexItem*> TFrmIndex::SelectedRowItems() const
{
    std::vector<TIndexItem*> items;
    FRows.ForEach([&](TIndexRow* r) {
        if (r->Selected && r->Data)
            items.push_back(r->Data);
    });
    return items;
}

void TFrmIndex::MarkasUnread1Click()
{
    FHost->ToggleUnread(nullptr, true, true);
}

void TFrmIndex::MarkasRead1Click()
{
    FHost->ToggleUnread(nullptr, true, false);
}

void TFrmIndex::AnnotateMessage(TIndexItem* item)
{
    if (FRows.Empty())
        return;
    std::vector<TIndexItem*> items = item ? std::vector<TIndexItem*>{item} : SelectedRowItems();
    // The text offered comes from the focused row, whatever the other selected rows hold, and the
    // answer replaces the annotation of them all.
    const TIndexItem* sample = item ? item : (FRows.Focused ? FRows.Focused->Data : nullptr);
    const QString prompt = !item && items.size() >= 2 ? SorlaTr("Annotate selected messages with text:")
                                                      : SorlaTr("Annotate message with text:");
    QString text = sample ? sample->GetAnnotation() : QString();
    if (items.empty() || !FHost->InputQuery(SorlaTr("Annotation"), prompt, text))
        return;
    LockRows();
    std::vector<TIndexItem*> changed;
    for (TIndexItem* i : items) {
        // Compared before the write below, or no entry would look changed.
        if (i->GetAnnotation() != text)
            changed.push_back(i);
        if (TtwMailbox* box = MailboxOf(i))
            box->SetEntryAnnotation(i, text);
        // A user column set to this header holds its own copy of the text, so it is written too,
        // or the list would go on showing the old annotation there.
        for (int c = 0; c < kUserColumns; ++c)
            if (FSettings.Program.UserCol[size_t(c)].trimmed().startsWith(u"X-Tavo-Annotation", Qt::CaseInsensitive)) {
                if (TtwMailbox* box = MailboxOf(i))
                    box->SetEntryUserColumn(i, c, text);
                else
                    i->SetUserColumn(c, text);
            }
        RepaintRow(RowOfItem(i));
    }
    UnlockRows();
    // The host hears just of entries whose text differs, and only once the rows are unlocked.
    for (TIndexItem* i : changed)
        FHost->NoteChanged(i);
}

void TFrmIndex::SetSubjects(const std::vector<TIndexItem*>& items, const std::function<QString(const TIndexItem&)>& subject)
{
    for (TIndexItem* i : items) {
        // The new subject is worked out from the entry's present one, so AddToSubject can extend
        // each subject by itself.
        if (TtwMailbox* box = MailboxOf(i))
            box->SetEntrySubject(i, subject(*i));
        RepaintRow(RowOfItem(i));
    }
    // The thread search keys on subjects.
    FLookup.Invalidate();
}

void TFrmIndex::AddToSubject(TIndexItem* item)
{
    if (FRows.Empty())
        return;
    const std::vector<TIndexItem*> items = item ? std::vector<TIndexItem*>{item} : SelectedRowItems();
    QString text;
    if (items.empty() || !FHost->InputQuery(SorlaTr("Add to Subject"), SorlaTr("Insert text into subject line:"), text))
        return;
    // Put in front as typed, with no blank added: "Job:" before "Offer" gives "Job:Offer".
    SetSubjects(items, [&text](const TIndexItem& i) { return text + i.Subject; });
}

void TFrmIndex::EditSubject(TIndexItem* item)
{
    if (FRows.Empty())
        return;
    const std::vector<TIndexItem*> items = item ? std::vector<TIndexItem*>{item} : SelectedRowItems();
    const TIndexItem* sample = item ? item : (FRows.Focused ? FRows.Focused->Data : nullptr);
    const QString prompt = !item && items.size() > 1 ? SorlaTr("Change Subject line of selected messages to:")
                                                     : SorlaTr("Change Subject line to:");
    QString text = sample ? sample->Subject : QString();
    if (items.empty() || !FHost->InputQuery(SorlaTr("Edit Subject"), prompt, text))
        return;
    SetSubjects(items, [&text](const TIndexItem&) { return text; });
}

void TFrmIndex::AddTexttoSubject1Click()
{
    AddToSubject(nullptr);
}

void TFrmIndex::EditSubjectText1Click()
{
    EditSubject(nullptr);
}
