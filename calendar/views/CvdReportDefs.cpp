/*
 * Holds the print layouts: the built-in ones, lookup of their headings, footers and sections by
 * number, and loading and saving them as a file. Loading parses the whole text into a separate
 * list first and copies it over the caller's only on success. Saving builds the complete text and
 * hands it to ReplaceFile. Definitions sit in a vector, so a reference from Add holds only until
 * the next Add.
 */
#include "calendar/views/CvdReportDefs.h"

#include "foundation/CReplaceFile.h"

#include <QFile>
#include <QFileInfo>

// Sets only what differs from the defaults of TReportImagePos, which are top 9, width 469, height
// 710 and visible.
TvdReportDef::TvdReportDef()
{
    DayViewPos.Left = 6;
    TaskGridPos.Left = 482;
    MonthPos.Left = 482;
    MonthPos.Height = 130;
    PlannerPos.Left = 6;
    PlannerPos.Width = 948;
}

void TvdReportDef::Assign(const TvdReportDef& source)
{
    *this = source;
}

// The index counts from 1, so 1 reads texts[0]. The pointer leads into this definition and is
// valid only as long as it is.
const QString* TvdReportDef::Heading(int index) const
{
    const QString* texts[] = {&Heading1, &Heading2, &Heading3};
    return index >= 1 && index <= 3 ? texts[index - 1] : nullptr;
}

const TvdReportFont* TvdReportDef::HeadingFont(int index) const
{
    const TvdReportFont* fonts[] = {&Heading1Font, &Heading2Font, &Heading3Font};
    return index >= 1 && index <= 3 ? fonts[index - 1] : nullptr;
}

const QString* TvdReportDef::Footer(int index) const
{
    const QString* texts[] = {&Footer1, &Footer2, &Footer3};
    return index >= 1 && index <= 3 ? texts[index - 1] : nullptr;
}

const TvdReportFont* TvdReportDef::FooterFont(int index) const
{
    const TvdReportFont* fonts[] = {&Footer1Font, &Footer2Font, &Footer3Font};
    return index >= 1 && index <= 3 ? fonts[index - 1] : nullptr;
}

// Unlike the heading and footer lookups this has no null result: any index other than 1 to 3 gives
// the planner's position.
const TReportImagePos& TvdReportDef::SectionPos(int index) const
{
    switch (index) {
    case 1: return DayViewPos;
    case 2: return TaskGridPos;
    case 3: return MonthPos;
    default: return PlannerPos;
    }
}

// A hidden position gives a null rectangle, whatever its numbers are.
QRect TvdReportDef::SectionRect(const TReportImagePos& pos)
{
    return pos.Visible ? QRect(pos.Left, pos.Top, pos.Width, pos.Height) : QRect();
}

TvdReportDef& TvdReportDefs::Add()
{
    FItems.emplace_back();
    return FItems.back();
}

void TvdReportDefs::CopyReportDefs(const TvdReportDefs& source)
{
    // Clear would otherwise empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    for (const TvdReportDef& def : source.FItems)
        Add().Assign(def);
}

namespace {

TvdReportFont Font(const char* name, TColor color, TFontStyles style = 0)
{
    TvdReportFont font;
    font.Name = QString::fromLatin1(name);
    font.Color = color;
    // The headings print at 12 points, as the layouts' labels do.
    font.Height = -16;
    font.Style = style;
    return font;
}

void Place(TReportImagePos& pos, int left, int top, int width, int height, bool visible = true)
{
    pos = {left, top, width, height, visible};
}

} // namespace

// Each definition is filled completely before the next Add, which may move the vector and leave
// the earlier reference dangling. Keep that order when adding a layout.
TvdReportDefs BuiltInReportDefs()
{
    TvdReportDefs defs;
    TvdReportDef& d0 = defs.Add();
    d0.ReportDisplayName = QStringLiteral("Daily Calendar/Task  (No MultiMonth)");
    d0.ReportClassName = QStringLiteral("TfrmRptBase");
    d0.Heading1 = QStringLiteral("Daily Calendar/To Do");
    d0.Heading1Font = Font("MS Sans Serif", clWhite);
    d0.Heading2Font = Font("Tahoma", clWindow);
    d0.Heading3Font = Font("Tahoma", clInfoBk);
    Place(d0.DayViewPos, 6, 9, 469, 710);
    Place(d0.TaskGridPos, 482, 9, 469, 710);
    // The month position overlaps the task grid's, which does no harm while it is hidden.
    Place(d0.MonthPos, 482, 9, 469, 130, false);
    Place(d0.PlannerPos, 6, 9, 948, 710, false);

    TvdReportDef& d1 = defs.Add();
    d1.ReportDisplayName = QStringLiteral("Daily Calendar/Task (with MultiMonths) ");
    d1.ReportClassName = QStringLiteral("TfrmRptBase");
    d1.Heading1 = QStringLiteral("Daily Calendar/To Do");
    d1.Heading2 = QStringLiteral("LONGDATE");
    d1.Heading1Font = Font("Tahoma", clWhite);
    d1.Heading2Font = Font("Tahoma", clWhite);
    d1.Heading3Font = Font("Tahoma", clLime, fsBold | fsItalic);
    Place(d1.DayViewPos, 6, 9, 469, 710);
    // The months end at 9 + 130 = 139 and the task grid starts at 145. Its height of 574 brings it
    // to 719, level with the day view's 9 + 710.
    Place(d1.TaskGridPos, 482, 145, 469, 574);
    Place(d1.MonthPos, 482, 9, 469, 130);
    Place(d1.PlannerPos, 6, 9, 948, 710, false);

    // Adds a definition with what the two Lotus layouts share: class, fonts, the months on top and
    // a hidden planner. The months end at 17 + 134 = 151, above the sections that start at 184.
    // The caller places the day view and task grid before calling it again.
    const auto lotus = [&](const char* name, const char* heading) -> TvdReportDef& {
        TvdReportDef& d = defs.Add();
        d.ReportDisplayName = QString::fromLatin1(name);
        d.ReportClassName = QStringLiteral("TfrmRptLotusOrgStyle");
        d.Heading1 = QString::fromLatin1(heading);
        d.Heading1Font = d.Heading2Font = d.Heading3Font = Font("Tahoma", clCaptionText);
        Place(d.MonthPos, 138, 17, 447, 134);
        Place(d.PlannerPos, 6, 9, 948, 710, false);
        return d;
    };
    TvdReportDef& d2 = lotus("Daily Calendar/Task  (Lotus Org. Style)", "Daily Calendar/Task");
    Place(d2.DayViewPos, 6, 184, 388, 740);
    Place(d2.TaskGridPos, 400, 184, 303, 740);
    TvdReportDef& d3 = lotus("Daily Calendar  (Lotus Org. Style)", "Daily Calendar");
    // The day view takes the full width, 7 to 704, and so covers the place of the task grid, which
    // is hidden.
    Place(d3.DayViewPos, 7, 184, 697, 740);
    Place(d3.TaskGridPos, 400, 184, 303, 740, false);
    return defs;
}

TReportDefsLoad LoadReportDefsFile(const QString& fileName, const QString& defaultsFile, TvdReportDefs& defs,
                                   QString* error)
{
    // An existing fileName wins even if it can't be opened or parsed; the defaults file is not
    // tried after such a failure.
    const QString path = QFileInfo::exists(fileName) ? fileName : defaultsFile;
    // Missing leaves error untouched, so only Refused comes with a reason.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return TReportDefsLoad::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return TReportDefsLoad::Refused;
    }
    QString why;
    const std::optional<TvdReportDefs> read = ReportDefsFromText(file.readAll(), &why);
    if (!read) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return TReportDefsLoad::Refused;
    }
    // Reached only after the whole text was parsed, so a refused file leaves the caller's
    // definitions as they were.
    defs.CopyReportDefs(*read);
    return TReportDefsLoad::Loaded;
}

bool SaveReportDefsFile(const QString& fileName, const QString& name, const TvdReportDefs& defs, QString* error)
{
    return ReplaceFile(fileName, ReportDefsToText(name, fileName, defs), error);
}
