/*
 * Stateless helpers for rectangles, date parts, texts, message boxes and colours, plus the
 * completion of times while they are typed. The functions work on their arguments; the time stamp
 * also reads the calendar clock, the time completion reads the format profile, and the messages go
 * out through UiPrompts.
 */
#include "calendar/model/CvdCommon.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "foundation/CIniFile32.h"
#include "foundation/IUiPrompts.h"

#include <algorithm>
#include <cmath>

namespace {

// Stricter than toInt, which also takes a sign and surrounding blanks. Empty text is refused
// explicitly because all_of is true for it.
bool IsDigitText(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

// A negative width or height does not count as empty here, while IsRectValid refuses it.
bool RectIsEmpty(const QRect& rect)
{
    return (rect.x() == 0 && rect.y() == 0 && rect.width() == 0 && rect.height() == 0) || rect.width() == 0
        || rect.height() == 0;
}

void ClearRect(QRect& rect)
{
    rect = QRect(0, 0, 0, 0);
}

// Each edge moves by n, so a width of 10 becomes 14 with n = 2; a negative n shrinks the
// rectangle.
void InflateRectBy(QRect& rect, int n)
{
    rect.adjust(-n, -n, n, n);
}

bool IsRectValid(const QRect& rect)
{
    return rect.width() > 0 && rect.height() > 0;
}

bool RectsOverlap(const QRect& a, const QRect& b)
{
    // The equality test makes two identical null rectangles overlap, which intersects alone
    // denies.
    return a == b || a.intersects(b);
}

// The far edges count as inside: with x = 0 and width 10, x = 10 is accepted, where
// QRect::contains stops at 9.
bool PtInRectInclusive(const QRect& rect, const QPoint& point)
{
    return point.x() >= rect.x() && point.x() <= rect.x() + rect.width() && point.y() >= rect.y()
        && point.y() <= rect.y() + rect.height();
}

// Only a step off the end of the year wraps; a longer step is left to the caller.
void IncMonthYear(int& month, int& year, int delta)
{
    // The starting month tells a single step from a longer one: 12 + 1 wraps to 1 of the next
    // year, but 11 + 2 stays 13.
    const int from = month;
    month += delta;
    if (month == 0 && from == 1) {
        month = 12;
        --year;
    } else if (month == 13 && from == 12) {
        month = 1;
        ++year;
    }
}

int DayOfDate(TDateTime date)
{
    return DateOfDateTime(date).day();
}

int MonthOfDate(TDateTime date)
{
    return DateOfDateTime(date).month();
}

int YearOfDate(TDateTime date)
{
    return DateOfDateTime(date).year();
}

TDateTime WeekdayOnOrBefore(int weekday, TDateTime date)
{
    // Adding 7 keeps the remainder between 0 and 6: from day 2 back to weekday 6 is (2 - 6 + 7) %
    // 7 = 3 days. Whole days are subtracted, so the time of day stays.
    const int back = (DayOfWeek(date) - weekday + 7) % 7;
    return date - back;
}

QString PadLeftWithZeros(const QString& text, int length)
{
    return text.size() >= length ? text : QString(length - text.size(), u'0') + text;
}

QString RepeatText(int n, const QString& text)
{
    return n > 0 ? text.repeated(n) : QString();
}

QString MakeTimeStampName()
{
    const TDateTime now = CalendarNow();
    const QString date = QString::number(std::floor(now), 'g', 15);
    const QString time = QString::number(now - std::floor(now), 'g', 15);
    // The name is the day number, a hyphen and the decimals of the day's fraction: 45000.25 gives
    // "45000-25". At exact midnight there is no dot and nothing follows the hyphen.
    const qsizetype dot = time.indexOf(u'.');
    const QString digits = dot < 0 ? QString() : time.mid(dot + 1, 20).trimmed();
    return date + u'-' + digits;
}

bool ClearIniFile(const QString& fileName)
{
    TIniFile32 ini(fileName);
    QStringList sections;
    ini.ReadSections(sections);
    for (const QString& section : sections)
        ini.EraseSection(section);
    return ini.UpdateFile();
}

void ShowUnderDevelopment()
{
    UiPrompts().ShowMessage(QStringLiteral("This feature is under development!"), TMessageKind::Information);
}

int ShowMessageDialog(const QString& text, TMessageKind kind, int buttons, bool skipEmpty, int)
{
    if (skipEmpty && text.isEmpty())
        return 0;
    if (buttons == pbOK || buttons == pbNone) {
        UiPrompts().ShowMessage(text, kind);
        return pbOK;
    }
    // Isolates the lowest set bit, so buttons = 6 gives 2.
    const int first = buttons & -buttons;
    return UiPrompts().Ask(text, kind, buttons, first);
}

// Tries the AM/PM letter, then a doubled separator, then an hour that needs its separator, and
// returns at the first that applies. Otherwise text and caret come back unchanged.
TCompletedTime CompleteTimeText(const QString& text, int caret)
{
    const TFormatProfile profile = FormatProfile();
    // Both letters stay empty without an AM/PM format, which makes the loop below skip them.
    QString amLetter, pmLetter;
    if (IsAmPmTimeFormat()) {
        amLetter = profile.TimeAMString.left(1).toUpper();
        pmLetter = profile.TimePMString.left(1).toUpper();
    }
    const QString upper = text.toUpper();
    const QString blank = upper.contains(u' ') ? QString() : QStringLiteral(" ");
    for (const auto& [letter, designator] : {std::pair{pmLetter, profile.TimePMString},
                                              std::pair{amLetter, profile.TimeAMString}}) {
        const qsizetype at = letter.isEmpty() ? -1 : upper.indexOf(letter);
        if (at >= 0) {
            // Everything from the letter on is replaced: with the designator "PM", "9p" becomes "9
            // PM". Completing "9 PM" again changes nothing, since its blank is already there.
            const QString result = upper.left(at) + blank + designator;
            return {result, int(result.size())};
        }
    }
    // The separator the box put in, typed once more: kept once.
    const QString doubled(2, profile.TimeSeparator);
    if (const qsizetype at = text.indexOf(doubled); at >= 0) {
        // "10::" with the caret at 4 becomes "10:" with the caret at 3; a caret at or before the
        // pair stays.
        const QString result = text.left(at) + text.mid(at + 1);
        return {result, caret > at ? caret - 1 : caret};
    }
    bool whole = false;
    const int number = upper.toInt(&whole);
    // A lone 1 waits because it may become 10, 11 or 12, while 2 becomes "2:" at once.
    if (whole && number > 1 && !upper.contains(profile.TimeSeparator) && IsDigitText(upper)) {
        const QString result = upper + profile.TimeSeparator;
        return {result, int(result.size())};
    }
    return {text, caret};
}

int ClampByte(int n)
{
    return qBound(0, n, 255);
}

TColor DarkenColor(TColor color, int n)
{
    int r, g, b;
    SplitColor(ColorToRGB(color), r, g, b);
    // Channel 200 with n = 50 loses 50 * 455 / 255 = 89 and becomes 111. Dark channels would fall
    // below 0, hence the clamp; a negative n lightens.
    auto darken = [n](int c) { return ClampByte(c - n * (c + 255) / 255); };
    return MakeColor(darken(r), darken(g), darken(b));
}
