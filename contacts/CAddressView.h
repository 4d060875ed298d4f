// What the address window shows of an entry, apart from painting: the row's
// text lines and height, the tree's sort keys, the type-ahead search, the
// fitting of a text into a width, and the view settings.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class TAddressItem;
class TLinkTargets;
struct TProgramSettings;

// The name line ("&View", first group).
enum TAddressNameView : int { anvNick = 0, anvFirstLast = 1, anvLastFirst = 2, anvEmail = 3 };
// The extra lines ("&View", second group); none checked reads as "Just Name".
enum TAddressExtraLines : int { aelNone = -1, aelJustName = 0, aelNamePhone = 1, aelNameEmail = 2, aelAll = 3 };
// "Sort": GetSortMode's numbers.
enum TAddressSortMode : int { asmFirst = 0, asmLast, asmCompany, asmDept, asmFull, asmNick, asmEmail };

struct TAddressViewOptions {
    int NameView = anvNick;
    int ExtraLines = aelNone;
    int SortMode = asmLast;
    bool ShadeCols = true;
};

// [Program] AddressView, AddressViewName ... SortAddress and ShadeCols.
TAddressViewOptions AddressViewFromSettings(const TProgramSettings& program);
void AddressViewToSettings(const TAddressViewOptions& view, TProgramSettings& program);
// SetSortMode's rule: outside 0 to 6 is the last-name order.
int ValidSortMode(int mode);

// The entry's display lines (a link stands for its target; a dead link has
// none); fills lines when given.
// A pass over many rows resolves links through targets (one walk of the book).
int GetItemLines(const TAddressItem* entry, const TAddressViewOptions& view, QStringList* lines,
                 TLinkTargets* targets = nullptr);
// One text line for a font of that height (its absolute value, plus a quarter).
int GetTextHeight(int fontHeight);
// A row of that many lines.
int GetItemHeight(int lines, int textHeight);

// The tree's sort key of the entry's own fields: V.I.P. first ("0"/"1"), then
// the fields of the sort mode.
QString AddressSortKey(const TAddressItem& entry, int sortMode);

// DrawFittedText's shortening: characters dropped from the end, ".." added,
// until the text fits available pixels; ".." is the shortest result.
QString FitText(const QString& text, int available, const std::function<int(const QString&)>& width);

// A "Change Book" caption: over 50 characters, the first 22, "..." and the last 23.
QString ChangeBookCaption(const QString& name);

// The type-ahead step over count visible rows: the next row after focused
// (-1 for none) whose first line (lower-cased, a leading "<html>" dropped)
// begins with the letter, wrapping once when the search began after a row.
// -1 when nothing matches or the key is no lower-case letter a to z.
int TypeAheadFind(QChar letter, int focused, int count, const std::function<QString(int row)>& firstLine);
