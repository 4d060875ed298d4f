/*
 * Fills combo boxes with month names, weekday names or painted brush patterns and maps the
 * selection back to a value. The month and weekday boxes take their names from the format profile,
 * keep the number as item data and select by looking up the name. The brush box has no texts and
 * relies on the item index being the style's number.
 */
#include "calendar/views/forms/FvdComboBoxes.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdUtils.h"
#include "shell/forms/FSkinColours.h"

#include <QPainter>

// --- months

TvdMonthComboBox::TvdMonthComboBox(QWidget* parent) : TvdCustomItemsComboBox(parent)
{
    TvdMonthComboBox::FillItems();
}

void TvdMonthComboBox::FillItems()
{
    const TFormatProfile profile = FormatProfile();
    const QStringList& names = FFormat == vmfLong ? profile.LongMonthNames : profile.ShortMonthNames;
    clear();
    // Months count from 1 but the name list from 0: item data 3 goes with names.value(2).
    for (int m = 1; m <= 12; ++m)
        addItem(names.value(m - 1), m);
    SetSelectedMonth(MonthOfDate(CalendarToday()));
}

void TvdMonthComboBox::SetSelectedMonth(int month)
{
    const TFormatProfile profile = FormatProfile();
    const QStringList& names = FFormat == vmfLong ? profile.LongMonthNames : profile.ShortMonthNames;
    // Searched by name, so FFormat must be the one the items were filled with. A month outside
    // 1..12 gives an empty name, which matches no month, and the selection is cleared.
    setCurrentIndex(findText(names.value(month - 1)));
}

void TvdMonthComboBox::SetMonthFormat(TvdMonthFormat value)
{
    FFormat = value;
    FillItems();
}

void TvdMonthComboBox::SetDefaultToCurrentMonth(bool value)
{
    FDefaultToCurrent = value;
    if (value)
        SetSelectedMonth(MonthOfDate(CalendarToday()));
}

// --- weekdays

TvdDayComboBox::TvdDayComboBox(QWidget* parent) : TvdCustomItemsComboBox(parent)
{
    FillWeekdays();
    SelectToday();
}

void TvdDayComboBox::FillWeekdays()
{
    const TFormatProfile profile = FormatProfile();
    const QStringList& names = FFormat == vdfLong ? profile.LongDayNames : profile.ShortDayNames;
    for (int d = 1; d <= 7; ++d)
        addItem(names.value(d - 1), d);
}

void TvdDayComboBox::SelectToday()
{
    SetSelectedDay(DayOfWeek(CalendarToday()));
}

void TvdDayComboBox::FillItems()
{
    clear();
    FillWeekdays();
    SelectToday();
}

void TvdDayComboBox::SetSelectedDay(int day)
{
    const TFormatProfile profile = FormatProfile();
    const QStringList& names = FFormat == vdfLong ? profile.LongDayNames : profile.ShortDayNames;
    // Searching by name rather than by index keeps this right in the extended box, where three
    // entries stand before the weekdays and day 1 sits at index 3.
    setCurrentIndex(findText(names.value(day - 1)));
}

void TvdDayComboBox::SetDayFormat(TvdDayFormat value)
{
    FFormat = value;
    FillItems();
}

void TvdDayComboBox::SetDefaultToCurrentDay(bool value)
{
    FDefaultToCurrent = value;
    if (value)
        SelectToday();
}

TvdDayComboBoxEx::TvdDayComboBoxEx(QWidget* parent) : TvdDayComboBox(parent)
{
    // The base constructor has already put in the seven weekdays; this call clears them and fills
    // again, so they do not appear twice.
    TvdDayComboBoxEx::FillItems();
}

void TvdDayComboBoxEx::FillItems()
{
    TvdDayComboBox::FillItems();
    const QStringList kinds{QStringLiteral("day"), QStringLiteral("weekday"), QStringLiteral("weekend day")};
    // Put in front of the weekdays with data 0, so SelectedDay tells them from a real day. The box
    // follows its current item as rows go in before it, so today stays selected.
    for (int i = 0; i < kinds.size(); ++i)
        insertItem(i, kinds.at(i), 0);
}

// --- brush styles

Qt::BrushStyle TvdComboBrushStyle::ToQt(TBrushStyle style)
{
    // Indexed by TBrushStyle, so the order must match that enum: bsClear is 1 and finds
    // Qt::NoBrush.
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,  Qt::VerPattern,
                                            Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return styles[style];
}

TvdComboBrushStyle::TvdComboBrushStyle(QWidget* parent) : TvdCustomComboBox(parent)
{
    // Items are added in enum order, which makes the item index equal to the style.
    for (int s = bsSolid; s <= bsDiagCross; ++s) {
        QPixmap pattern(48, ItemHeight - 4);
        pattern.fill(Qt::white);
        QPainter painter(&pattern);
        painter.fillRect(pattern.rect(), QBrush(ToQColor(Color), ToQt(TBrushStyle(s))));
        painter.setPen(Qt::black);
        painter.drawRect(pattern.rect().adjusted(0, 0, -1, -1));
        painter.end();
        AddItem(QString(), clWindow, clWindowText, -1, pattern);
    }
    setCurrentIndex(0);
}

TBrushStyle TvdComboBrushStyle::GetBrushStyle()
{
    // With nothing selected the last known style is kept.
    if (currentIndex() >= 0)
        FStyle = TBrushStyle(currentIndex());
    return FStyle;
}

void TvdComboBrushStyle::SetBrushStyle(TBrushStyle style)
{
    FStyle = style;
    setCurrentIndex(int(style));
}
