/*
 * Converts between the stored form of an address-book entry and the form an editor works on. Notes
 * and template names are handled in pairs, one function for each direction. Group members become
 * rows in LoadMembers and go back through SaveMembers, which recognises existing members by
 * pointer and treats rows without one as new. The remaining functions complete and check link
 * text.
 */
#include "contacts/CEntryEditorState.h"

#include "contacts/CAddressBook.h"
#include "foundation/CCommaText.h"

#include <QUrl>

QStringList NotesToLines(const QString& notes) { return notes.isEmpty() ? QStringList() : CommaTextToList(notes); }

QString LinesToNotes(const QStringList& lines) { return lines.isEmpty() ? QString() : ListToCommaText(lines); }

QString TemplateChoice(const QString& stored, const QStringList& templates)
{
    for (const QString& name : templates)
        if (!stored.isEmpty() && name == stored)
            return name;
    // A stored name missing from templates also ends here, and TemplateFromChoice turns this
    // choice into an empty name.
    return QLatin1String(kDefaultTemplate);
}

QString TemplateFromChoice(const QString& choice)
{
    return choice == QLatin1String(kDefaultTemplate) ? QString() : choice;
}

QList<TEditorMember> LoadMembers(const TAddressItem& group)
{
    QList<TEditorMember> rows;
    if (!group.IsGroup())
        return rows;
    for (TAddressItem* member : group.Members()->Items) {
        TEditorMember row;
        row.Member = member;
        row.IsLink = member->IsLink;
        // A link whose target is not found still gets a row, with blank texts; its Member pointer
        // is what keeps it from being deleted in SaveMembers.
        if (const TAddressItem* shown = member->IsLink ? member->ResolveLink() : member) {
            row.Name = shown->GetDisplayName();
            row.Email = shown->Email;
            row.Uid = shown->Uid;
        }
        rows.append(row);
    }
    return rows;
}

void SaveMembers(TAddressItem& group, const QList<TEditorMember>& rows)
{
    if (!group.IsGroup())
        group.MakeGroup(true);
    TAddressBook& list = *group.Members();
    QList<TAddressItem*> kept;
    for (const TEditorMember& row : rows)
        if (row.Member)
            kept.append(row.Member);
    // Runs over a copy, because deleting from list.Items while iterating over it would upset the
    // loop.
    for (TAddressItem* member : QList<TAddressItem*>(list.Items))
        if (!kept.contains(member))
            list.DeleteItem(member, true);
    for (const TEditorMember& row : rows) {
        // Existing members are left untouched, so a changed Name or Email in their rows is not
        // written back. Added rows with neither name nor address are dropped.
        if (row.Member || (row.Name.trimmed().isEmpty() && row.Email.trimmed().isEmpty()))
            continue;
        auto* member = new TAddressItem(&list);
        member->Name = row.Name.trimmed();
        member->Email = row.Email.trimmed();
        list.AddItem(member, true);
    }
}

QString WebAddress(const QString& text)
{
    const QString address = text.trimmed();
    if (address.isEmpty())
        return {};
    const QString lower = address.toLower();
    if (lower.startsWith(QStringLiteral("http:")) || lower.startsWith(QStringLiteral("https:")))
        return address;
    return QStringLiteral("http://") + address;
}

bool IsOutsideLink(const QString& link)
{
    // Text without a scheme gives an empty string here and is refused.
    const QString scheme = QUrl(link.trimmed()).scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || scheme == QStringLiteral("ftp")
           || scheme == QStringLiteral("news");
}
