/*
 * Turns the state of one message row into colours, font styles, a picture number and a hint,
 * without drawing. ColumnCellLook and NarrowRowLook start from the skin's colours and lay mark,
 * tag, age, selection and band over them in a fixed order, so a later layer covers or tints an
 * earlier one. The small shade and band functions supply single steps of that work. Nothing is
 * kept between calls: the caller passes the time, the row's place and the selection colours in
 * TCellState.
 */
#include "mail/ui/CListPainting.h"

#include "mail/model/CIndexItem.h"
#include "mail/ui/CListColumns.h"
#include "shell/CSettingsSections.h"
#include "shell/CSkin.h"

#include <QtMath>

#include <cmath>

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kRed = 0x0000FF;

TColor Grey(int n)
{
    return MakeColor(n, n, n);
}

bool MarkedOrTagged(const TIndexItem& item)
{
    // Marks count from 1: zero or a number above kMarkCount means no mark, and the mark tables are
    // read at Mark - 1 only after this test.
    return item.Tagged || (item.Mark >= 1 && item.Mark <= kMarkCount);
}

TDateTime DateOfColumn(const TIndexItem& item, int column)
{
    return column == lcReceived ? item.DeliveryDate : item.Date;
}

} // namespace

int AgeShade(TDateTime now, TDateTime date, bool enabled)
{
    if (!enabled || date == 0)
        return 0;
    // Only whole days count, and a date in the future shades like one equally far in the past.
    const int days = int(std::trunc(std::abs(now - date)));
    // Three days give 48 / 7 * 3 = 20.57, cut to 20; from seven days on the shade stays at 48.
    return int(std::trunc(double(kAgeShadeFull) / kAgeShadeDays * qMin(kAgeShadeDays, days)));
}

TColor AgeShadedBack(TColor back, int shade)
{
    const int half = shade / 2;
    if (IsLightColor(back))
        return BlendColor(back, Grey(255 - half));
    int r, g, b;
    SplitColor(ColorToRGB(back), r, g, b);
    return MakeColor(qMin(255, r + half), g, b);
}

TColor AgeShadedText(TColor text, int shade)
{
    int r, g, b;
    SplitColor(ColorToRGB(text), r, g, b);
    if (IsLightColor(text))
        return MakeColor(qMax(0, r - shade), qMax(0, g - shade), b);
    // Black text three days old has shade 20 and so gets blue 80; the full shade adds 192, capped
    // at 255.
    return MakeColor(r, g, qMin(255, b + 4 * shade));
}

bool IsBandedRow(int rowIndex, int rowCount, const TProgramSettings& program)
{
    // At least one line per band, which also keeps the remainder below from dividing by zero.
    const int lines = qMax(1, program.HorLines);
    const int r = rowIndex + (program.AddToTop ? rowCount : 0);
    // With HorLines 3 the pattern repeats every six rows: remainders 0 to 2 are shaded, 3 to 5 are
    // not.
    return lines - 1 >= r % (2 * lines);
}

bool IsShadedColumn(int column, const TProgramSettings& program)
{
    int bit = -1;
    switch (column) {
    case lcSubject:
    case lcFrom:
    case lcSent:
    case lcTo:
    case lcReceived:
    case lcUser1:
    case lcUser2:
    case lcUser3: bit = column; break;
    case lcSize:
    case lcDownloaded: bit = 3; break;
    default: break;
    }
    // Columns without a bit keep -1, and the test must come first because a shift by a negative
    // count is undefined.
    return bit >= 0 && (program.VertShade >> bit) & 1;
}

TCellLook ColumnCellLook(const TIndexItem& item, const TCellState& state, const TProgramSettings& program,
                         const TSkin& skin, const TMarksSettings& marks)
{
    TCellLook look;
    TColor back = skin.IndexBack;
    TColor text = skin.IndexText;
    if (item.Mark >= 1 && item.Mark <= kMarkCount)
        back = marks.Col[size_t(item.Mark - 1)];
    // A tag replaces the mark's background and also sets the text colour, so a row with both looks
    // tagged.
    if (item.Tagged) {
        back = skin.TagBack;
        text = skin.TagText;
    }
    const bool dated = state.Column == lcSent || state.Column == lcReceived;
    const int shade = dated ? AgeShade(state.Now, DateOfColumn(item, state.Column), program.DisplayShadeTime) : 0;
    if (dated)
        back = AgeShadedBack(back, shade);
    if (state.Selected) {
        // The colour so far is kept because a marked or tagged row must stay recognisable when
        // selected: it is mixed into the selection colour, and the text is chosen anew, whitish on
        // a dark result and black otherwise.
        const TColor under = back;
        back = state.SelectionBack;
        text = state.SelectionText;
        if (MarkedOrTagged(item)) {
            back = MixColors(back, under);
            text = IsDarkColor(back) ? MixColors(kWhite, under) : 0;
        }
    }
    // HorShade decides between bands of rows and single columns, never both. This tint comes after
    // the selection, so selected cells get it too.
    if (program.ShadeCols) {
        const bool shaded = program.HorShade ? IsBandedRow(state.RowIndex, state.RowCount, program)
                                             : IsShadedColumn(state.Column, program);
        if (shaded)
            back = BlendColor(back, Grey(246));
    }
    look.Back = back;
    look.Glossy = MarkedOrTagged(item);
    look.Text = state.SubFolder ? MixColors(text, kRed) : text;
    // Selected text keeps its colour for contrast, and a message whose body is not local shows no
    // age in its text.
    if (dated && !state.Selected && item.BodyLocal)
        look.Text = AgeShadedText(look.Text, shade);
    look.Bold = item.Unread;
    look.Italic = program.ItalicizeSent && (item.Flags & ifSent);
    look.StrikeOut = item.ServerFlags & sfDelete;
    const bool focusColumn = state.Column <= lcUser3 || state.Column == lcFolder;
    // The mask is shifted by one against the column numbers: column 2 is tested at bit 3.
    look.FocusMatch = focusColumn && (item.FocusMask >> (state.Column + 1)) & 1;
    look.Underline = !look.FocusMatch && state.Column == lcFrom && program.UnderlineSenders && state.SenderInBook;
    return look;
}

int StatusImage(const TIndexItem& item)
{
    // Each kind has a pair of pictures, unread first: a replied message gives 2 unread and 3 read,
    // even if it was also forwarded.
    const int read = item.Unread ? 0 : 1;
    if (item.Flags & ifReplied)
        return 2 + read;
    if (item.Flags & ifForwarded)
        return 4 + read;
    if (item.Flags & ifRedirected)
        return 6 + read;
    return read;
}

QString IndexRowHint(const TIndexItem& item, const TMarksSettings& marks)
{
    if (!item.GetAnnotation().isEmpty())
        return QStringLiteral("Note: %1").arg(item.GetAnnotation());
    if (item.Mark >= 1 && item.Mark <= kMarkCount)
        return marks.Desc[size_t(item.Mark - 1)];
    return {};
}

TNarrowLook NarrowRowLook(const TIndexItem& item, const TCellState& state, const TProgramSettings& program,
                          const TSkin& skin, const TMarksSettings& marks)
{
    TNarrowLook look;
    TColor back = skin.IndexBack;
    TColor text = skin.IndexText;
    const bool marked = item.Mark >= 1 && item.Mark <= kMarkCount;
    // Unlike in the column layout, the mark is mixed with the skin's background instead of
    // replacing it.
    if (marked)
        back = MixColors(back, marks.Col[size_t(item.Mark - 1)]);
    if (item.Tagged) {
        back = skin.TagBack;
        text = skin.TagText;
    }
    const bool banded = program.ShadeCols && program.HorShade && IsBandedRow(state.RowIndex, state.RowCount, program);
    if (banded) {
        if (!MarkedOrTagged(item))
            back = skin.IndexShade;
        else
            back = IsLightColor(skin.IndexShade) ? BlendColor(back, skin.IndexShade) : AddColors(back, skin.IndexShade);
    }
    // A selected row is not filled from here, although Back is still worked out for it.
    look.Fill = !state.Selected && (banded || MarkedOrTagged(item));
    look.Back = back;
    if (state.SubFolder)
        text = MixColors(text, kRed);
    look.Text = state.Selected ? state.SelectionText : text;
    look.DateItalic = !item.BodyLocal;
    look.DateText = state.Selected ? state.SelectionText
                    : item.BodyLocal ? AgeShadedText(text, AgeShade(state.Now, item.Date, program.DisplayShadeTime))
                                     : text;
    look.NameBold = item.Unread || !item.BodyLocal;
    look.NameStrikeOut = item.ServerFlags & sfDelete;
    look.NameItalic = (program.ItalicizeSent && (item.Flags & ifSent)) || state.SubFolder;
    return look;
}
