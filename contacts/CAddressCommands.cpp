/*
 * Carries out the address window's commands on entry lists and plain texts, with no widget
 * involved. Deleting goes from the list down into unmarked groups, asks where wanted, and clears
 * the links to an entry before the entry itself. The other functions are independent of it and
 * work out a template name, an address or a notice text from what they are given.
 */
#include "contacts/CAddressCommands.h"

#include "contacts/CAddressBook.h"
#include "foundation/FMailboxFiles.h"
#include "foundation/IUiPrompts.h"


namespace {

enum class TWalk { Go, Stop };

// The record id is logged first, because the entry cannot be read after DeleteItem. The links go
// while the entry still exists, since ResolveLink has to find it to recognise them.
void DeleteEntry(TAddressBook& list, TAddressItem* entry, const QString& deletionLog)
{
    if (!entry->Details().PalmRecordId.isEmpty() && !deletionLog.isEmpty())
        AppendLinesToFile(entry->Details().PalmRecordId, deletionLog);
    // Links standing for the entry go first, in the whole book.
    const std::function<void(TAddressBook&)> dropLinks = [&](TAddressBook& book) {
        // Walking backwards keeps the positions still to be visited valid when an item is taken
        // out.
        for (qsizetype i = book.Items.size() - 1; i >= 0; --i) {
            TAddressItem* item = book.Items[i];
            if (item->IsGroup())
                dropLinks(*item->Members());
            else if (item->IsLink && item->ResolveLink() == entry)
                book.DeleteItem(item, true);
        }
    };
    dropLinks(*list.GetRootBook());
    list.DeleteItem(entry, true);
}

// A marked group is deleted whole with one question; an unmarked one is searched for marked
// members. The answers "all" and "no to all" hold for one list: a nested group asks anew, and the
// outer list goes on after it.
void DeleteMarked(TAddressBook& list, bool ask, const QString& deletionLog)
{
    bool all = false;
    // Deleting links may take entries of this list out before their turn.
    const QList<TAddressItem*> snapshot = list.Items;
    for (TAddressItem* entry : snapshot) {
        // This compares pointers alone and must come before any use of the entry, which may be
        // gone by now.
        if (!list.Items.contains(entry))
            continue;
        if (!entry->Marked) {
            if (entry->IsGroup())
                DeleteMarked(*entry->Members(), ask, deletionLog);
            continue;
        }
        if (ask && !all) {
            const int answer = UiPrompts().Ask(QStringLiteral("Delete \"%1\"?").arg(DeleteQuestionName(*entry)),
                                               TMessageKind::Confirmation, pbYes | pbNo | pbNoToAll | pbAll, pbYes);
            if (answer == pbNoToAll)
                return;
            if (answer == pbNo)
                continue;
            all = answer == pbAll;
        }
        DeleteEntry(list, entry, deletionLog);
    }
}

} // namespace

QString DeleteQuestionName(const TAddressItem& entry)
{
    const TAddressItem* shown = entry.IsLink ? entry.ResolveLink() : &entry;
    QString text;
    if (shown)
        text = !shown->GetDisplayName().isEmpty() ? shown->GetDisplayName()
               : !shown->Nick.isEmpty()           ? shown->Nick
                                                  : shown->Email;
    // The cut comes before the prefix, so a link's text can reach 53 characters. A link without a
    // target leaves just "link to ".
    text = text.left(45);
    return entry.IsLink ? QStringLiteral("link to ") + text : text;
}

void DeleteSelected(TAddressBook* list, bool ask, const QString& deletionLog)
{
    if (!list)
        return;
    DeleteMarked(*list, ask, deletionLog);
    if (!list->IsGroupList)
        list->Save();
}

// Groups are passed over. A second contact gives no template even if it names the same one.
QString NewMessageTemplate(const QList<TAddressItem*>& selected, const QStringList& templates)
{
    QString found;
    bool first = true;
    for (const TAddressItem* entry : selected) {
        if (entry->IsGroup())
            continue;
        if (!first)
            return {};
        first = false;
        const QString& wanted = entry->Details().TemplateNew;
        // The match ignores case, and the result has the spelling of the templates list, not the
        // entry's.
        for (const QString& name : templates)
            if (name.compare(wanted, Qt::CaseInsensitive) == 0 && !wanted.isEmpty())
                found = name;
        if (found.isEmpty())
            return {};
    }
    return found;
}

QString PassedAddressText(const QString& passed)
{
    // The prefix is tested in lower case but cut from the original, so the address keeps its case:
    // "MAILTO:Ann?subject=Hi" gives "Ann".
    const QString lower = passed.toLower();
    if (lower.startsWith(QStringLiteral("tavoaddress:")))
        return passed.mid(12);
    if (lower.startsWith(QStringLiteral("mailto:")))
        return passed.mid(7).section(u'?', 0, 0);
    return passed;
}

QString CutNoticeAddress(const QString& address)
{
    return address.size() > 50 ? address.left(50) + QStringLiteral("...") : address;
}
