// Report definitions of calendar printing: which layout to use, where each
// view image goes on the page, and the headings and footers, with their
// "ReportDefs.rdf" file in the component text form.
#pragma once
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdTypes.h"

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clCaptionText = SystemColor(9);

// Position of one view image on the page, in report pixels.
struct TReportImagePos {
    int Left = 0;
    int Top = 9;
    int Width = 469;
    int Height = 710;
    bool Visible = true;
    bool operator==(const TReportImagePos&) const = default;
};

// A heading's or footer's font as the file keeps it.
struct TvdReportFont {
    int Charset = 1; // DEFAULT_CHARSET
    TColor Color = clWindowText;
    int Height = -11;
    QString Name = QStringLiteral("MS Sans Serif");
    TFontStyles Style = 0;
    bool operator==(const TvdReportFont&) const = default;
};

class TvdReportDef {
public:
    TvdReportDef();
    // Every field of another definition; the section images are not copied.
    void Assign(const TvdReportDef& source);
    bool operator==(const TvdReportDef&) const = default;

    QString ReportDisplayName;
    QString ReportClassName;
    QString Heading1, Heading2, Heading3;
    TvdReportFont Heading1Font, Heading2Font, Heading3Font;
    QString Footer1, Footer2, Footer3;
    TvdReportFont Footer1Font, Footer2Font, Footer3Font;
    TReportImagePos DayViewPos, TaskGridPos, MonthPos, PlannerPos;

    // Heading or footer 1..3; none for another index.
    const QString* Heading(int index) const;
    const TvdReportFont* HeadingFont(int index) const;
    const QString* Footer(int index) const;
    const TvdReportFont* FooterFont(int index) const;
    // Section 1 day view, 2 task grid, 3 multi-month, 4 planner.
    const TReportImagePos& SectionPos(int index) const;
    // The page rectangle of a visible position (left, top, width, height), else an empty one.
    static QRect SectionRect(const TReportImagePos& pos);
};

class TvdReportDefs {
public:
    int Count() const { return int(FItems.size()); }
    TvdReportDef& Add();
    TvdReportDef& GetItem(int index) { return FItems.at(size_t(index)); }
    const TvdReportDef& GetItem(int index) const { return FItems.at(size_t(index)); }
    void Clear() { FItems.clear(); }
    // Clears itself, then appends a copy of each source definition in order.
    void CopyReportDefs(const TvdReportDefs& source);
    bool operator==(const TvdReportDefs&) const = default;

private:
    std::vector<TvdReportDef> FItems;
};

// The four definitions the print dialog carries.
TvdReportDefs BuiltInReportDefs();

// The file's text: one TvdReportManager object named name with its file name
// and definitions; CR LF line ends.
QByteArray ReportDefsToText(const QString& name, const QString& fileName, const TvdReportDefs& defs);
// The definitions of such a text; none, with the reason, for another class,
// an unknown property or broken syntax.
std::optional<TvdReportDefs> ReportDefsFromText(const QByteArray& text, QString* error);

enum class TReportDefsLoad { Missing, Loaded, Refused };
// Reads fileName, or defaultsFile when fileName does not exist. Refused: defs
// untouched and error says why; the caller must not save over that file.
TReportDefsLoad LoadReportDefsFile(const QString& fileName, const QString& defaultsFile, TvdReportDefs& defs,
                                   QString* error);
// The manager named name with its definitions, replacing the file whole.
bool SaveReportDefsFile(const QString& fileName, const QString& name, const TvdReportDefs& defs, QString* error);
