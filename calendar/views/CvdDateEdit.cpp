/*
 * Holds the date behind a date edit box and turns typed text into it. CommitText reads the text,
 * and each change it accepts passes through SetCurDate, which writes a bound field before it tells
 * the listeners. With a field link the field supplies the shown text, and DataChanged takes in
 * changes from the dataset. A date of 0 means no date.
 */
#include "calendar/views/CvdDateEdit.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/views/CvdDayGrid.h"
#include "foundation/IUiPrompts.h"

#include <QRegularExpression>
#include <cmath>

TvdDateEditModel::TvdDateEditModel()
{
    SetUseRegistryFormat(true);
}

// True copies the profile's short date once, so a later profile change needs another call. False
// leaves both formats empty, and DisplayText and EditText then read the profile each time.
void TvdDateEditModel::SetUseRegistryFormat(bool value)
{
    FUseRegistryFormat = value;
    if (value) {
        const QString shortDate = FormatProfile().ShortDateFormat;
        DisplayFormat = QStringLiteral("ddd, ") + shortDate;
        EditFormat = shortDate;
    } else {
        DisplayFormat.clear();
        EditFormat.clear();
    }
}

void TvdDateEditModel::SetCurDate(TDateTime value, bool typedTwoDigitYear)
{
    // A typed 49 that was read as 1949 becomes 2049, while 1950 stays. The test for 0 keeps "no
    // date" from being moved a century on.
    if (typedTwoDigitYear && value != 0 && YearOfDate(value) < 1950)
        value = AddYears(100, std::floor(value));
    if (value == FCurDate)
        return;
    const TDateTime old = FCurDate;
    if (FieldLink) {
        FieldLink->Edit();
        FieldLink->Write(value);
    }
    FCurDate = value;
    if (!FieldLink && ShowText)
        ShowText(DisplayText());
    if (OnDateChanged)
        OnDateChanged(old, value);
}

QString TvdDateEditModel::FormatDate(const QString& format, TDateTime date)
{
    if (date == 0)
        return QStringLiteral("None");
    return FormatDateTime(format, date);
}

QString TvdDateEditModel::DisplayText() const
{
    if (FieldLink)
        return FieldLink->DisplayText();
    return FormatDate(DisplayFormat.isEmpty() ? FormatProfile().ShortDateFormat : DisplayFormat, FCurDate);
}

QString TvdDateEditModel::EditText() const
{
    return FormatDate(EditFormat.isEmpty() ? FormatProfile().ShortDateFormat : EditFormat, FCurDate);
}

bool TvdDateEditModel::TypedTwoDigitYear(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QStringList runs;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        runs << it.next().captured();
    // Fewer than three digit runs count as no typed year. With the year last, "3/4" answers false,
    // "3/4/49" true and "3/4/2049" false.
    if (runs.size() < 3)
        return false;
    const QString year = IsYearFirstDateFormat() ? runs.first() : runs.last();
    return year.size() <= 2;
}

QString TvdDateEditModel::CommitText(const QString& text, bool force)
{
    if (text != FormatDate(DisplayFormat, FCurDate) && !ReadOnly) {
        const QString t = text.trimmed();
        if (t.isEmpty() || t.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
            SetCurDate(0);
        else if (!Picked || force)
            ReadTypedText(t);
    }
    if (FieldLink) {
        FieldLink->Edit();
        FieldLink->Write(FCurDate);
    }
    return DisplayText();
}

// Text that does not read leaves the date as it was, and the user is told.
void TvdDateEditModel::ReadTypedText(const QString& text)
{
    if (const std::optional<TDateTime> date = ParseDateText(text))
        SetCurDate(std::floor(*date), TypedTwoDigitYear(text));
    else
        UiPrompts().ShowMessage(
            QStringLiteral("'%1' is not a valid date; the date stays %2.").arg(text, EditText()), TMessageKind::Error);
}

void TvdDateEditModel::StepDays(int days)
{
    // With no date set, a step of 1 gives tomorrow.
    if (!ReadOnly)
        SetCurDate((FCurDate != 0 ? FCurDate : CalendarToday()) + days);
}

void TvdDateEditModel::DataChanged()
{
    if (!FieldLink)
        return;
    // Assigned directly, because SetCurDate would write the value back into the field and fire
    // OnDateChanged.
    FCurDate = FieldLink->IsNull() ? CalendarToday() : FieldLink->Read();
    if (ShowText)
        ShowText(FieldLink->DisplayText());
}

QPoint TvdDateEditModel::PopupPlacement(const QRect& field, QSize popup, bool alignRight, int topOffset,
                                        const QRect& screen)
{
    int x = alignRight ? RightOf(field) + 2 - popup.width() : field.left() - 3;
    if (x + popup.width() > RightOf(screen) - 5)
        x = RightOf(screen) - 5 - popup.width();
    // Checked after the right edge, so a pop-up wider than the screen starts 5 pixels in from the
    // left.
    if (x < screen.left())
        x = screen.left() + 5;
    int y = BottomOf(field) + topOffset;
    if (y + popup.height() > BottomOf(screen))
        y = field.top() - topOffset - popup.height();
    return {x, y};
}
