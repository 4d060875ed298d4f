/*
 * Works out the geometry of the hour column and the label and separator line of each slot row, and
 * holds the settings behind them. Most setters store a changed value and ask the owner grid to
 * repaint. An interval change goes through the control instead, which may refuse it and otherwise
 * rebuilds its grids' slots. Positions come from the owner grid, so without one the rectangles are
 * null and the draw width is 0.
 */
#include "calendar/views/CvdTimeBar.h"

#include "calendar/views/CvdStyles.h"

namespace {

// Indexed by the TIntervals value, so the order must follow that enum. Each entry divides 60,
// which keeps MinutesPerSlot exact: 4 slots give 15 minutes.
constexpr int kSlotsPerHour[] = {1, 2, 3, 4, 6, 10, 12, 15, 20, 30, 60};

// The digits right after the first time separator: "15" of "9:15 am".
QString MinutePart(const QString& text, QChar separator, QString* hourPart)
{
    const qsizetype at = text.indexOf(separator);
    // Without a separator the whole text counts as the hour and the minutes stay empty, so
    // RowLabels does not take the row for a full hour.
    if (at < 0) {
        *hourPart = text;
        return {};
    }
    *hourPart = text.left(at).trimmed();
    qsizetype end = at + 1;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.mid(at + 1, end - at - 1);
}

} // namespace

TvdTimeBar::TvdTimeBar()
{
    FFont.OnChange = [this] { Repaint(); };
}

int TvdTimeBar::SlotsPerHour(TIntervals intervals)
{
    return kSlotsPerHour[qBound(0, int(intervals), int(Min1))];
}

double TvdTimeBar::SlotCountAsMinutes(TIntervals intervals)
{
    // With 4 slots an hour this is 4/1440, four minutes of a day, not the 15-minute slot length.
    return SlotsPerHour(intervals) * (1.0 / 1440);
}

bool TvdTimeBar::SetIntervals(TIntervals value)
{
    if (value == FIntervals)
        return true;
    bool canChange = true;
    if (Control)
        Control->DoBeforeIntervalsChange(FIntervals, value, canChange);
    if (!canChange)
        return false;
    // Stored before the control is called, so code that reads the bar while the grids are rebuilt
    // finds the new interval.
    FIntervals = value;
    if (Control) {
        Control->ReslotGrids(value);
        if (Control->WantsAllTimeBars())
            Control->SetShowAllTimeBars(true);
        Control->DoAfterIntervalsChange(value);
    }
    return true;
}

void TvdTimeBar::SetWidth(int value)
{
    if (value <= 0 || value == FWidth)
        return;
    FWidth = value;
    Repaint();
}

void TvdTimeBar::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    Repaint();
}

void TvdTimeBar::SetLineColor(TColor value)
{
    if (value == FLineColor)
        return;
    FLineColor = value;
    Repaint();
}

void TvdTimeBar::SetFont(const TvdFont& value)
{
    if (FFont.SameValues(value))
        return;
    // The assignment may replace OnChange, so the bar's own handler is put back and later font
    // edits still repaint.
    auto onChange = FFont.OnChange;
    FFont = value;
    FFont.OnChange = onChange;
    Repaint();
}

void TvdTimeBar::SetVisible(bool value)
{
    const bool hides = FVisible && !value;
    FVisible = value;
    if (hides)
        Repaint();
}

void TvdTimeBar::SetShowMinutes(bool value)
{
    if (value == FShowMinutes)
        return;
    FShowMinutes = value;
    Repaint();
}

void TvdTimeBar::SetHourStyle(THourStyle value)
{
    if (value == FHourStyle)
        return;
    FHourStyle = value;
    Repaint();
}

void TvdTimeBar::Repaint() const
{
    if (FOwnerGrid)
        FOwnerGrid->Repaint();
}

int TvdTimeBar::GetDrawWidth() const
{
    if (!FOwnerGrid || !FOwnerGrid->IsTimeSlotLayout())
        return 0;
    const bool drawn = FOwnerGrid->Printing() || FOwnerGrid->ShowAllTimeBars() || FOwnerGrid->IsTimeBarGrid();
    return drawn ? FWidth : 0;
}

QRect TvdTimeBar::GetBarRect() const
{
    if (!FOwnerGrid)
        return {};
    const int left = FOwnerGrid->Left();
    const int top = FOwnerGrid->HeaderHeight();
    // This QRect form includes its bottom-right point, hence the -1: with left 0 and a width of 56
    // the bar covers x 0 to 55.
    return QRect(QPoint(left, top), QPoint(FOwnerGrid->TimeBarWidth() - 1, FOwnerGrid->ClientBottom() - 1));
}

QRect TvdTimeBar::GetSelectedTimeRect() const
{
    if (!FOwnerGrid || SelectedStartTime.isEmpty() || SelectedEndTime.isEmpty())
        return {};
    const int top = FOwnerGrid->TimeTextToY(SelectedStartTime);
    const int bottom = FOwnerGrid->TimeTextToY(SelectedEndTime);
    return QRect(QPoint(4, top), QPoint(FOwnerGrid->TimeBarWidth() - 4 - 1, bottom - 1));
}

TColor TvdTimeBar::GetColor() const
{
    if (FOwnerGrid)
        if (TvdStyle* style = FOwnerGrid->CurrentStyle())
            return style->DayViewStyle().TimeBarCanvasStyle().BackColor();
    return FColor;
}

QList<TvdTimeBarRow> TvdTimeBar::RowLabels(const QStringList& slotTexts, const TFormatProfile& profile) const
{
    const bool ampm = profile.ShortTimeFormat.contains(QStringLiteral("ampm"), Qt::CaseInsensitive);
    const QString am = profile.TimeAMString.toLower();
    const QString pm = profile.TimePMString.toLower();
    // At 60 minutes the rows keep their whole time text, even in the Outlook style.
    const bool outlook = FHourStyle == hsOutlook && FIntervals != Min60;
    QList<TvdTimeBarRow> rows;
    rows.reserve(slotTexts.size());
    for (const QString& slotText : slotTexts) {
        const QString text = slotText.toLower();
        QString hour;
        const QString minutes = MinutePart(text, profile.TimeSeparator, &hour);
        TvdTimeBarRow row;
        row.Line = !rows.isEmpty();
        row.FullHour = minutes == QLatin1String("00");
        if (!row.FullHour) {
            // With a width of 56, "9:15 am" gets the label ":15" and a line from x 33.
            row.LineLeft = FWidth - 23;
            if (FShowMinutes)
                row.Label = profile.TimeSeparator + minutes;
        } else {
            row.LineLeft = 5;
            row.Label = text;
            if (outlook) {
                // With an am/pm format "9:00 am" gives the hour "9" and the label "am"; a 24-hour
                // "14:00" gives "14" and "00".
                row.Label = !ampm ? QStringLiteral("00") : (!am.isEmpty() && text.contains(am)) ? am : pm;
                row.HourText = hour;
            }
        }
        rows.append(row);
    }
    return rows;
}
