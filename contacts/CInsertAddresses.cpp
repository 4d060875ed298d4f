/*
 * Turns picked address-book nodes into text and merges that text into an address field.
 * GetSelectedText joins the picks with a comma and line break, and InsertIntoField takes such a
 * selection, tidies it for a composer field and appends it unless it is already there.
 * InsertNodeText and InsertPopupPosition serve the display: a node's caption and the pop-up's
 * place on screen.
 */
#include "contacts/CInsertAddresses.h"

#include "contacts/CAddressBookService.h"
#include "contacts/CAddressView.h"
#include "foundation/FtwCommon.h"

#include <QStringList>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        // Removes the separator left by GetSelectedText: its "A,", line break, "B" becomes the
        // lines "A" and "B", so equal addresses compare equal wherever they stood.
        if (line.endsWith(u','))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines;
}

} // namespace

QString InsertNodeText(const TAddressItem& e, int mode)
{
    QString text;
    switch (mode) {
    case asmLast: text = e.GetFileAs(); break;
    case asmCompany: text = QString(e.Company + u' ' + e.GetDisplayName()).trimmed(); break;
    case asmDept: text = QString(e.Details().Department + u' ' + e.GetDisplayName()).trimmed(); break;
    case asmNick: text = e.Nick; break;
    default: text = e.GetDisplayName(); break;
    }
    // The naming mode may give an empty text, for example asmNick without a Nick; the first
    // non-empty fallback then wins.
    for (const QString& fallback : {e.GetDisplayName(), e.Name, e.Nick, e.Email})
        if (text.isEmpty())
            text = fallback;
    return text;
}

QString GetSelectedText(const QList<TInsertPick>& picks)
{
    QString text;
    for (const TInsertPick& pick : picks) {
        if (!pick.Entry)
            continue;
        QString part;
        if (!pick.Email.isEmpty())
            part = FormatMailAddress(pick.Entry->GetDisplayName(), pick.Email);
        else if (pick.Entry->IsGroup())
            part = TAddressBookService::FormatGroupAddresses(pick.Entry);
        else
            part = TAddressBookService::FormatContactAddress(pick.Entry);
        // Every part gets a leading separator; afterwards the first comma is removed and trimming
        // takes the line break behind it.
        text += QStringLiteral(",") + kLineBreak + part;
    }
    if (text.startsWith(u','))
        text.remove(0, 1);
    return text.trimmed();
}

std::optional<QString> InsertIntoField(const QString& field, const QString& selection, bool composer)
{
    QString inserted = selection;
    if (composer) {
        QStringList lines = SplitLines(selection);
        // Sorting without regard to case puts duplicates side by side, so the loop below need only
        // compare each line with the last one kept.
        std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QStringList unique;
        for (const QString& line : std::as_const(lines))
            if (unique.isEmpty() || unique.last().compare(line, Qt::CaseInsensitive) != 0)
                unique.append(line);
        inserted = unique.join(kLineBreak) + kLineBreak;
    }
    // The block is searched for as a whole, so the same addresses in another order do not count as
    // present. An empty selection is contained in any field and inserts nothing.
    if (field.contains(inserted.trimmed(), Qt::CaseInsensitive))
        return std::nullopt;
    if (field.trimmed().isEmpty())
        return inserted;
    return field + (field.endsWith(u'\n') ? QString() : kLineBreak) + inserted;
}

QPoint InsertPopupPosition(const QSize& popup, const QRect& control, const QRect& workArea)
{
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a control at top 100
    // with height 20 has bottom 119, and the pop-up starts at 120.
    QPoint at(control.left(), control.bottom() + 1);
    if (at.y() + popup.height() > workArea.bottom() + 1)
        at.setY(workArea.bottom() + 1 - popup.height());
    if (at.x() + popup.width() > workArea.right() + 1)
        at.setX(workArea.right() + 1 - popup.width());
    return at;
}
