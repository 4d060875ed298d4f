/*
 * Computes column widths, divider drags, scroll steps and selection moves for the card grid, and
 * shares the alphabet out over the jump buttons. A drag runs through three calls: MouseMove
 * catches a divider under the pointer, Press notes the starting width, and further MouseMove calls
 * change the width until Release. Hit tests, scroll range and selection moves read the painted
 * list and column counts of the last layout, so they need a layout first.
 */
#include "calendar/views/CvdContactGrid.h"

#include "calendar/model/CvdTextUtils.h"
#include "calendar/views/CvdContacts.h"

void TvdGridDividers::SetColumnWidth(int requested, int clientWidth)
{
    if (requested <= 0 || clientWidth <= 0)
        return;
    // The request only decides how many columns fit: 1000 wide at 300 requested gives 3 columns,
    // which then share the whole width. A request wider than the client gives 0 and leaves the old
    // widths.
    const int count = clientWidth / requested;
    if (count <= 0)
        return;
    DistributeEvenly(clientWidth, Widths, count);
}

int TvdGridDividers::Position(int index) const
{
    int x = 0;
    for (int i = 0; i <= index && i < Widths.size(); ++i)
        x += Widths.at(i);
    return x;
}

void TvdContactGridModel::Resize(int clientWidth)
{
    if (FDragging)
        return;
    // Keeps the request below the client width so that one column still fits: at 150 wide, a
    // request of 200 becomes 140. The smaller request stays after the client grows again.
    if (RequestedWidth > clientWidth - 10)
        RequestedWidth = clientWidth - 10;
    Dividers.SetColumnWidth(RequestedWidth, clientWidth);
}

TvdContactScrollRange TvdContactGridModel::ScrollRange() const
{
    TvdContactScrollRange range;
    if (!FContacts || FContacts->Count() == 0)
        return range;
    const int laidOut = int(FContacts->PaintedList().size());
    range.Visible = laidOut != FContacts->Count();
    if (FContacts->ColumnCounts().isEmpty())
        return range;
    // With 40 contacts and 12 laid out, Max is 28. The lower bounds of 1 keep range and steps
    // usable when nothing was laid out.
    range.Max = std::max(1, FContacts->Count() - laidOut);
    range.SmallStep = std::max(1, FirstColumnCount());
    range.LargeStep = std::max(1, laidOut);
    return range;
}

bool TvdContactGridModel::MouseMove(QPoint pos, bool leftDown, int clientWidth, int clientHeight)
{
    FLastPos = pos;
    if (leftDown && FCaughtX >= 0) {
        FDragging = true;
        // The width grows by the distance from the caught divider: caught at 400 with columns 200
        // wide, a pointer at 430 asks for 230. MinColWidth is the lower limit.
        RequestedWidth = std::max(MinColWidth, pos.x() + FDragStartWidth - FCaughtX);
        Dividers.SetColumnWidth(RequestedWidth, clientWidth);
        return true;
    }
    // A button held down without a caught divider must not catch one on its way.
    if (leftDown)
        return false;
    FCaughtX = -1;
    if (pos.y() < 0 || pos.y() >= clientHeight)
        return false;
    for (int i = 0; i < Dividers.Count(); ++i) {
        const int x = Dividers.Position(i);
        // Five pixels to either side count as a hit, and the leftmost matching divider wins.
        if (std::abs(pos.x() - x) <= 5) {
            FCaughtX = x;
            return true;
        }
    }
    return false;
}

bool TvdContactGridModel::Press(QPoint pos)
{
    FLastPos = pos;
    if (FCaughtX >= 0) {
        // Starts from the real width of the first column, which can differ from the request after
        // the even distribution.
        FDragStartWidth = Dividers.Widths.value(0, RequestedWidth);
        return true;
    }
    // A press beside the cards passes null to SelectContact.
    if (FContacts && FContacts->Count() > 0)
        FContacts->SelectContact(CardAt(pos));
    return false;
}

bool TvdContactGridModel::Release()
{
    const bool ran = FCaughtX >= 0;
    FCaughtX = -1;
    FDragging = false;
    return ran;
}

TvdContact* TvdContactGridModel::CardAt(QPoint pos) const
{
    if (!FContacts)
        return nullptr;
    // Only painted cards are tested, since a contact left out of the last layout still holds its
    // earlier CardRect.
    for (TvdContact* c : FContacts->PaintedList())
        if (c->CardRect.contains(pos))
            return c;
    return nullptr;
}

int TvdContactGridModel::FirstColumnCount() const
{
    return FContacts ? FContacts->ColumnCounts().value(0, 0) : 0;
}

bool TvdContactGridModel::MoveSelection(int count)
{
    if (!FContacts || !FContacts->SelectedContact())
        return false;
    const QList<TvdContact*>& painted = FContacts->PaintedList();
    int at = int(painted.indexOf(FContacts->SelectedContact()));
    if (at < 0)
        return false;
    TvdContact* target = nullptr;
    const int step = count < 0 ? -1 : 1;
    for (int n = 0; n < std::abs(count); ++n) {
        at += step;
        if (at < 0 || at >= painted.size())
            break;
        // Remembers the last shown card passed, so a move that runs off the end stops there: from
        // index 2 of 5 cards, a count of 5 selects index 4.
        if (painted.at(at)->IsShown())
            target = painted.at(at);
    }
    if (!target || target == FContacts->SelectedContact())
        return false;
    FContacts->SelectContact(target);
    return true;
}

int TvdContactGridModel::KeyStep(int direction)
{
    const int column = std::max(1, FirstColumnCount());
    // Left and Right jump by the number of cards in the first column, Up and Down by one card.
    const int count = std::abs(direction) == 1 ? column : 1;
    const int sign = direction < 0 ? -1 : 1;
    if (MoveSelection(sign * count))
        return ScrollPosition;
    const TvdContactScrollRange range = ScrollRange();
    // Reached when the selection could not move: position 3 with a small step of 4 gives 7. The
    // caller has to store the result, as ScrollPosition is not changed here.
    return std::clamp(ScrollPosition + sign * range.SmallStep, 0, range.Max);
}

int JumpButtonCount(int barExtent, int borderSize, int margin, int buttonExtent)
{
    // Each button takes its extent plus 3: (400 - 2 - 4) / (20 + 3) gives 17. The limit of 27 is
    // "123" plus one button per letter.
    const int count = (barExtent - borderSize - margin) / (buttonExtent + 2 + 1);
    return std::clamp(count, 2, 27);
}

QStringList JumpButtonLetters(int count)
{
    QStringList buttons{QStringLiteral("123")};
    const int letterButtons = std::clamp(count, 2, 27) - 1;
    const int share = 26 / letterButtons;
    int extra = 26 % letterButtons;
    char letter = 'A';
    for (int i = 0; i < letterButtons; ++i) {
        // The first buttons take the remainder, one letter each: for a count of 10, nine buttons
        // share 26 letters, eight with three and the last with two.
        const int n = share + (extra-- > 0 ? 1 : 0);
        QString letters;
        for (int k = 0; k < n; ++k)
            letters += QChar(letter++);
        buttons.append(letters);
    }
    return buttons;
}

QString JumpButtonCaption(const QString& letters, bool upperCase)
{
    if (letters == QStringLiteral("123"))
        return letters;
    QString caption = letters.size() <= 2 ? letters : letters.front() + QStringLiteral("-") + letters.back();
    return upperCase ? caption.toUpper() : caption.toLower();
}

QString JumpLetters(const QString& caption)
{
    if (caption == QStringLiteral("123"))
        return QStringLiteral("0123456789");
    // Expands what JumpButtonCaption shortened, in the caption's case: "A-C" gives "ABC". Captions
    // of one or two letters already are their letters.
    if (caption.size() == 3 && caption.at(1) == u'-') {
        QString letters;
        for (char16_t c = caption.at(0).unicode(); c <= caption.at(2).unicode(); ++c)
            letters += QChar(c);
        return letters;
    }
    return caption;
}
