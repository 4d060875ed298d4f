// The placement of contact cards in the grid's columns and the lines of one card.
#include "calendar/model/CvdSmallClasses.h"
#include "calendar/views/CvdContacts.h"

QStringList CardTextLines(const QString& text)
{
    // Line ends are unified first, so CR LF and bare LF both split. One empty line from a closing
    // line break is dropped: "A\r\nB\r\n" gives two lines, and an empty text still gives one.
    QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QList<QRect> SliceRect(const QRect& rect, int count)
{
    QList<QRect> slices;
    // Whole division leaves the remainder uncovered at the bottom: a height of 50 in 3 slices
    // gives 16 each and 2 over.
    const int h = count > 0 ? rect.height() / count : 0;
    for (int i = 0; i < count; ++i)
        slices.append(QRect(rect.x(), rect.y() + i * h, rect.width(), h));
    return slices;
}

void TvdContacts::BeginUpdate()
{
    TvdCollection::BeginUpdate();
    ++FPaintLock;
}

void TvdContacts::EndUpdate()
{
    // A grid being destroyed must not be asked to repaint, so nothing is unlocked or refreshed
    // from here on.
    if (FGrid && FGrid->GridDestroying())
        return;
    TvdCollection::EndUpdate();
    // Begin and end calls nest by counting; the floor of 0 keeps a surplus EndUpdate from
    // upsetting the next pair.
    FPaintLock = std::max(0, FPaintLock - 1);
    RefreshCards();
}

void TvdContacts::RefreshCards()
{
    if (PaintingLocked())
        return;
    if (FGrid)
        FGrid->RepaintCards();
}

void TvdContacts::SetTopIndex(int position)
{
    if (position == FTopIndex)
        return;
    FTopIndex = position;
    RefreshCards();
}

void TvdContacts::SetColumnWidths(const TvdIntArray& widths)
{
    if (widths.isEmpty() || (!FColumnWidths.isEmpty() && FColumnWidths.first() == widths.first()))
        return;
    FColumnWidths = widths;
    PaintCards(0, -1);
}

const QList<TvdCardLine>& TvdContacts::LayoutCard(TvdContact& contact)
{
    // FLines is one buffer shared by all cards. The returned reference holds this card's lines
    // only until the next LayoutCard call, which CardHeight and DrawCard also make.
    FLines.clear();
    if (!FGrid || !contact.IsShown())
        return FLines;
    int a = 2;
    int b = 3;
    int group = -1;
    for (TvdContactField* field : contact.CardFields()) {
        if (!field->IsShownOnCard())
            continue;
        QString text = field->ValueText();
        if (Events.OnGetFieldText)
            Events.OnGetFieldText(field, text);
        // The text the handler may have changed is stored in the field, so later reads of its
        // value see the same text that was measured.
        field->SetFieldValue(text);
        if (text.isEmpty())
            continue;
        // Taking over the field's group here means that no gap comes before the first line.
        if (group == -1)
            group = field->GroupIndex;
        if (field->GroupIndex != group) {
            // A line without a field is a gap between groups. The first one is 2 shorter, the
            // later ones have the full GroupGap.
            FLines.append({GroupGap - a, nullptr});
            a = 0;
        }
        group = field->GroupIndex;
        int h = FGrid->TextHeight(text, field->Font);
        // The address is sized by its number of lines, other fields as a single block. With a text
        // height of 13, a first field takes 13 + 3 + 2 = 18 and a later one 15, while a later
        // address of three lines takes 3 * 14 = 42.
        if (field->FieldName().compare(contact.AddressFieldName, Qt::CaseInsensitive) == 0)
            h = int(CardTextLines(text).size()) * (h + b + 1);
        else
            h += b + 2;
        FLines.append({h, field});
        // A collapsed card ends after its first line that has text.
        if (contact.Collapsed())
            break;
        b = 0;
    }
    // This closing gap is added even when no field was, so a shown card without fields has exactly
    // one line; PaintCards relies on that.
    FLines.append({GroupGap, nullptr});
    return FLines;
}

int TvdContacts::CardHeight(TvdContact& contact)
{
    int height = 0;
    for (const TvdCardLine& line : LayoutCard(contact))
        height += line.Height;
    return height;
}

void TvdContacts::DrawCard(TvdContact& contact)
{
    if (PaintingLocked() || !FGrid)
        return;
    // Lays the card out again so that FLines surely belongs to this contact before the rectangles
    // are set and the grid draws from it.
    LayoutCard(contact);
    int y = contact.CardRect.top();
    for (const TvdCardLine& line : std::as_const(FLines)) {
        const int bottom = y + line.Height;
        if (line.Field) {
            // The field starts 2 below the top of its line: a line of 18 at y 100 gives a
            // rectangle from 102 with height 16.
            line.Field->FieldRect = QRect(contact.CardRect.x(), y + 2, contact.CardRect.width(), bottom - y - 2);
            if (contact.Font.Style() == fsItalic)
                line.Field->Font.SetStyle(line.Field->Font.Style() | fsItalic);
        }
        y = bottom;
    }
    FGrid->DrawContactCard(contact, FLines);
}

TColor TvdContacts::HeadingBrush(const TvdContact& contact) const
{
    // Selection outranks the category colour, which outranks the contact's own. A category index
    // below 1 or unknown to the list falls back to the own colour.
    if (contact.Selected())
        return clHighlight;
    if (contact.CategoryIndex < 1 || !Categories || !Categories->IndexValid(contact.CategoryIndex))
        return contact.HeadingColor();
    return Categories->Items(contact.CategoryIndex)->Color;
}

TvdContact* TvdContacts::ContactAtPosition(int position) const
{
    // With an index list, positions follow its order; without one they are item indexes. The
    // caller must keep the position in range.
    return FIndexList.isEmpty() ? Items(position) : FIndexList.at(position).Contact;
}

void TvdContacts::PaintCards(int first, int last)
{
    if (!FGrid || Count() == 0 || PaintingLocked())
        return;
    // The index list sets the number of positions when there is one, as its size need not equal
    // Count().
    const int positions = FIndexList.isEmpty() ? Count() : int(FIndexList.size());
    if (first == -1)
        first = FTopIndex;
    if (last == -1 || last >= positions)
        last = positions - 1;
    const QRect client = FGrid->CardClientRect();
    const int clientRight = client.x() + client.width();
    const int clientBottom = client.y() + client.height();
    int column = 0;
    int x = client.x() + 10;
    int w = (FColumnWidths.isEmpty() ? client.width() : FColumnWidths.first()) - 20;
    const int top = client.y() + 15;
    int y = top;
    FPaintedList.clear();
    // Holds one count per column begun. Together the counts equal the size of FPaintedList, which
    // the grid model uses for its steps.
    FColumnCounts = {0};
    for (int position = std::max(0, first); position <= last; ++position) {
        TvdContact& contact = *ContactAtPosition(position);
        if (!contact.IsShown())
            continue;
        const int height = CardHeight(contact);
        // Reads the lines that CardHeight has just left in FLines, so no other layout may come
        // between.
        if (FLines.size() <= 1)
            continue; // no field shown
        QRect card(x, y, w, height);
        // Edges are computed as position plus size because QRect::bottom() and right() lie one
        // pixel short of that.
        if (card.y() + card.height() > clientBottom) {
            if (column + 1 >= FColumnWidths.size())
                break;
            ++column;
            // Skips the 10 margin on both sides of the boundary: a column of 200 has its card at
            // 10 with width 180, so the next card starts at 210.
            x = card.x() + card.width() + 20;
            w = FColumnWidths.at(column) - 20;
            y = top;
            FColumnCounts.append(0);
            card = QRect(x, y, w, height);
            if (card.y() + card.height() >= clientBottom)
                continue; // fits into no column
        }
        if (card.width() <= 0 || card.x() + card.width() > clientRight)
            break; // no room for a card in this column
        contact.CardRect = card;
        DrawCard(contact);
        FPaintedList.append(&contact);
        ++FColumnCounts.last();
        y = card.y() + card.height() + 5;
    }
}
