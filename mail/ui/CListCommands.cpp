/*
 * Computes captions, status texts and menu state from plain values, without touching a window. The
 * context menu state draws on the caption helpers, while the two clipboard functions are
 * counterparts: one writes messages as text, the other cuts such text back into messages. Both
 * convert as Latin-1, so each stored byte becomes one character and returns as the same byte.
 */
#include "mail/ui/CListCommands.h"

#include "foundation/FTavoCommon.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CIndexItem.h"
#include "mail/ui/CListColumns.h"

#include <QRegularExpression>

#include <cmath>

QString AddressBookCaption(const QString& name)
{
    // A cut name is 15 + 3 = 18 characters long, no longer than the longest uncut one.
    const QString shown = name.size() > 18 ? name.left(15) + QStringLiteral("...") : name;
    return QStringLiteral("Add %1 to Address Book...").arg(shown);
}

QString AddressBookName(const QString& addressText)
{
    const QString name = GetDisplayName(addressText).trimmed();
    return name.isEmpty() ? ExtractEmailAddress(addressText).trimmed() : name;
}

QString QuickFilterCaption(const QString& value)
{
    if (value.isEmpty())
        return QStringLiteral("&Quick Filter...");
    const QString shown = value.size() >= 26 ? value.left(22) + QStringLiteral("...") : value;
    return QStringLiteral("&Quick Filter") + QStringLiteral(" for \"%1\"...").arg(shown);
}

TQuickFilterPair QuickFilterCapture(int column, const TIndexItem& item, const std::array<QString, 3>& userColumnHeaders)
{
    switch (column) {
    case lcSubject: return {QStringLiteral("Subject"), item.Subject};
    case lcFrom: return {QStringLiteral("From"), ExtractEmailAddress(item.From)};
    case lcSent: return {QStringLiteral("Date"), FormatListDate(false, false, item.Date)};
    case lcTo: return {QStringLiteral("To"), ExtractEmailAddress(item.To)};
    case lcUser1: return {userColumnHeaders[0], item.GetUserColumn(0)};
    case lcUser2: return {userColumnHeaders[1], item.GetUserColumn(1)};
    case lcUser3: return {userColumnHeaders[2], item.GetUserColumn(2)};
    // Size, Received and Folder also give an empty pair, like the icon columns.
    default: return {};
    }
}

QString MessageAgeText(TDateTime now, TDateTime date)
{
    if (date == 0)
        return {};
    // Counts calendar days, not spans of 24 hours: a message from 23:00 is one day old at 01:00.
    // Hours are used only within the same date, and under one hour the text says 0. A date in the
    // future counts by its distance.
    const int days = std::abs(DateTimeUtil::DatePart(now) - DateTimeUtil::DatePart(date));
    if (days == 1)
        return QStringLiteral("<html>Message is <b>1</b> day old");
    if (days > 1)
        return QStringLiteral("<html>Message is <b>%1</b> days old").arg(days);
    // Whole hours, a millisecond's rounding of the day fractions forgiven.
    const int hours = int(std::trunc(std::abs(now - date) * 24 + 1e-6));
    if (hours == 1)
        return QStringLiteral("<html>Message is <b>1</b> hour old");
    return QStringLiteral("<html>Message is <b>%1</b> hours old").arg(hours);
}

QString SenderTotalText(int count, const QString& address)
{
    if (count <= 0)
        return {};
    // The address goes in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("Found <b>%1</b> message(s) from <b>%2</b> in current folder").arg(count).arg(address);
}

QString MessagesClipboardText(const QList<QByteArrayList>& messages)
{
    QString text;
    for (const QByteArrayList& lines : messages) {
        text += QStringLiteral("From ???@???\r\n");
        for (const QByteArray& line : lines)
            text += QString::fromLatin1(line) + QStringLiteral("\r\n");
    }
    return text;
}

QList<QByteArray> SplitClipboardMessages(const QString& text)
{
    QList<QByteArray> messages;
    bool inMessage = false;
    // CR LF stands first in the pattern, or each such break would count as two.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("From "))) {
            messages.append(QByteArray());
            inMessage = true;
            continue;
        }
        // Lines can be added only after a "From " line has created an entry, as last() needs a
        // list that is not empty.
        if (inMessage)
            messages.last() += line.toLatin1() + "\r\n";
    }
    // Drops a "From " line with nothing but blank lines after it.
    messages.removeIf([](const QByteArray& m) { return m.trimmed().isEmpty(); });
    return messages;
}

TPopupMessageState PopupMessageState(const TPopupMessageInput& in)
{
    TPopupMessageState s;
    s.ThreadEntries = in.Threaded;
    s.QuickFilterCaption = QStringLiteral("&Quick Filter...");
    // With nothing selected, only the thread entries and the plain filter caption are set.
    if (in.SelectedCount <= 0)
        return s;
    s.QuickSearches = true;
    const QString name = AddressBookName(in.AddressText);
    // An address text that gives neither a display name nor an address hides the entry.
    s.AddressBookVisible = !name.isEmpty();
    if (s.AddressBookVisible)
        s.AddressBookCaption = AddressBookCaption(name);
    s.QuickFilter = true;
    s.QuickFilterCaption = QuickFilterCaption(in.PendingFilterValue);
    s.MarkDownload = in.StoreType != 0;
    // News folders (store type 4) keep their articles on the server.
    s.MarkDelete = in.StoreType != 0 && in.StoreType != 4;
    return s;
}
