// The colours and font styles of the message list's rows, worked out apart
// from any painting: age shading of the dates, banded and shaded columns,
// marks, tags and selection mixed, the status picture and the row hint.
#pragma once
#include "foundation/CDateTime.h"
#include "foundation/FtwColors.h"

#include <QString>

class TIndexItem;
class TSkin;
struct TMarksSettings;
struct TProgramSettings;

// Days until the shading is full, and how strong it is then.
constexpr int kAgeShadeDays = 7;
constexpr int kAgeShadeFull = 48;

// The shade of a date: 0 for none (shading off, no date), up to 48 at seven days.
int AgeShade(TDateTime now, TDateTime date, bool enabled);
// A light background loses half the shade per channel, a dark one gains it on red.
TColor AgeShadedBack(TColor back, int shade);
// A light text loses the shade on red and green, a dark one gains four times it on blue.
TColor AgeShadedText(TColor text, int shade);

// Rows alternate in bands of HorLines (row counted from the end with AddToTop).
bool IsBandedRow(int rowIndex, int rowCount, const TProgramSettings& program);
// The VertShade bit of a column is set (Sent bit 2, Received bit 5; Downloaded follows Size).
bool IsShadedColumn(int column, const TProgramSettings& program);

// What one cell of the column layout is painted with.
struct TCellState {
    int Column = 0;
    int RowIndex = 0;
    int RowCount = 0;
    bool Selected = false;
    // The selection colours for the list's focus (highlight, else button face).
    TColor SelectionBack = 0;
    TColor SelectionText = 0;
    // The item lies in a sub-folder of the shown folder.
    bool SubFolder = false;
    bool SenderInBook = false;
    TDateTime Now = 0;
};

struct TCellLook {
    TColor Back = 0;
    TColor Text = 0;
    bool Glossy = false;
    bool Bold = false;
    bool Italic = false;
    bool StrikeOut = false;
    bool Underline = false;
    // Dotted underlines where the focus filter matched.
    bool FocusMatch = false;
};

TCellLook ColumnCellLook(const TIndexItem& item, const TCellState& state, const TProgramSettings& program,
                         const TSkin& skin, const TMarksSettings& marks);

// The row picture by read state and the first of replied, forwarded, redirected: 0 to 7.
int StatusImage(const TIndexItem& item);
// "Note: %s" with the annotation, else the mark's name, else nothing.
QString IndexRowHint(const TIndexItem& item, const TMarksSettings& marks);

// The texts of the narrow layout's two lines.
struct TNarrowLook {
    TColor Back = 0;
    TColor Text = 0;
    TColor DateText = 0;
    bool NameBold = false;
    bool NameItalic = false;
    bool NameStrikeOut = false;
    bool DateItalic = false;
    bool Fill = false;
};

TNarrowLook NarrowRowLook(const TIndexItem& item, const TCellState& state, const TProgramSettings& program,
                          const TSkin& skin, const TMarksSettings& marks);
