/*
 * Supplies the fixed geometry of a report layout, looked up by its exact class name, and turns
 * heading texts into what is printed. Values a layout does not set keep the defaults of
 * TReportLayoutGeometry. The two functions share no state and can be called in any order.
 */
#include "calendar/views/CvdReportLayout.h"

#include "calendar/model/CvdFormatProfile.h"

std::optional<TReportLayoutGeometry> ReportLayoutGeometry(const QString& className)
{
    TReportLayoutGeometry g;
    g.ClassName = className;
    if (className == u"TfrmRptBase") {
        g.HeaderRect = QRect(5, 7, 948, 27);
        g.HeaderAt = {QPoint(10, 11), QPoint(447, 11), QPoint(883, 11)};
        g.Images = {QRect(6, 11, 469, 710), QRect(482, 11, 469, 710), QRect(482, 11, 469, 171),
                    QRect(94, 392, 275, 209)};
        g.LineFrom = QPoint(6, 727);
        g.Footer1At = QPoint(7, 728);
        g.DateTimeAt = QPoint(457, 728);
        g.PageNumberAt = QPoint(926, 728);
        return g;
    }
    if (className == u"TfrmRptLotusOrgStyle") {
        // This layout replaces the landscape defaults for the band, header, detail and line sizes;
        // the one above keeps them and leaves GreyBar empty.
        g.Landscape = false;
        g.BandWidth = 720;
        g.HeaderHeight = 48;
        g.HeaderRect = QRect(4, 15, 703, 26);
        g.HeaderAt = {QPoint(10, 18), QPoint(326, 19), QPoint(638, 19)};
        g.DetailHeight = 957;
        g.Images = {QRect(6, 184, 388, 740), QRect(400, 184, 303, 740), QRect(138, 17, 447, 134),
                    QRect(94, 392, 275, 209)};
        g.LineFrom = QPoint(7, 928);
        g.LineWidth = 698;
        g.Footer1At = QPoint(7, 928);
        g.DateTimeAt = QPoint(345, 929);
        g.PageNumberAt = QPoint(680, 928);
        g.GreyBar = QRect(6, 171, 698, 7);
        return g;
    }
    return std::nullopt;
}

QString ReportLabelText(const QString& text, TDateTime today)
{
    // The whole text has to be the keyword. A heading that merely contains LONGDATE is returned
    // unchanged.
    if (text.compare(QLatin1String("LONGDATE"), Qt::CaseInsensitive) == 0)
        return FormatDateTime(FormatProfile().LongDateFormat, today);
    if (text.compare(QLatin1String("SHORTDATE"), Qt::CaseInsensitive) == 0)
        return FormatDateTime(FormatProfile().ShortDateFormat, today);
    return text;
}
