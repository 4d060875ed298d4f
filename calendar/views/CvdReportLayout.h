// The two report layouts calendar printing knows by class name, in report
// pixels (1/96 inch): bands, the heading strip, the default image places and
// the footer line; and the label texts that stand for today's date.
#pragma once
#include "foundation/CDateTime.h"

#include <QRect>
#include <QString>
#include <array>
#include <optional>

struct TReportLayoutGeometry {
    QString ClassName;
    bool Landscape = true;
    int BandWidth = 960;
    int HeaderHeight = 36;
    // The black strip the three headings sit on.
    QRect HeaderRect;
    // Header1 left-justified at its x, Header2 centred on the strip, Header3
    // right-justified to the strip's right edge less the first one's inset.
    std::array<QPoint, 3> HeaderAt;
    int DetailHeight = 741;
    // imgDayView, imgTaskGrid, imgMultiMonth, imgGeneric before a definition places them.
    std::array<QRect, 4> Images;
    QPoint LineFrom;
    int LineWidth = 946;
    QPoint Footer1At;
    // Centre of the date and time, right edge of the page number.
    QPoint DateTimeAt;
    QPoint PageNumberAt;
    // The portrait layout's grey bar; empty in the other.
    QRect GreyBar;
};

// Page margins of both layouts in millimetres: top, bottom, left, right.
constexpr double kReportMarginTop = 5.08;
constexpr double kReportMarginBottom = 2.54;
constexpr double kReportMarginLeft = 12.7;
constexpr double kReportMarginRight = 12.7;

// "TfrmRptBase" or "TfrmRptLotusOrgStyle"; none for another name.
std::optional<TReportLayoutGeometry> ReportLayoutGeometry(const QString& className);
// "LONGDATE" and "SHORTDATE" in any letter case become today's date.
QString ReportLabelText(const QString& text, TDateTime today);
