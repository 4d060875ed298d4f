// Date parts, month stepping, rectangles, texts and the time completion of
// the calendar family's time combo boxes.
#pragma once
#include "calendar/model/CvdTypes.h"
#include "foundation/FtwColors.h"
#include "foundation/IUiPrompts.h"

#include <QRect>
#include <QString>

// An empty object the family's controls publish as their About property.
class TvdAboutInfo {};

// Rectangles keep the platform's convention: Right = left + width, Bottom =
// top + height (the far edges are outside).
bool RectIsEmpty(const QRect& rect);
void ClearRect(QRect& rect);
void InflateRectBy(QRect& rect, int n);
bool IsRectValid(const QRect& rect);
bool RectsOverlap(const QRect& a, const QRect& b);
bool PtInRectInclusive(const QRect& rect, const QPoint& point);

// Month + delta; a step from December to 13 or from January to 0 wraps
// into the neighbouring year, any other result stays.
void IncMonthYear(int& month, int& year, int delta);
int DayOfDate(TDateTime date);
int MonthOfDate(TDateTime date);
int YearOfDate(TDateTime date);
TDateTime WeekdayOnOrBefore(int weekday, TDateTime date);
QString PadLeftWithZeros(const QString& text, int length);
QString RepeatText(int n, const QString& text);
QString MakeTimeStampName();
// Erases every section of that settings file; false when it could not be saved.
bool ClearIniFile(const QString& fileName);
void ShowUnderDevelopment();
// The message box; with skipEmpty an empty text shows nothing and answers 0.
int ShowMessageDialog(const QString& text, TMessageKind kind, int buttons, bool skipEmpty, int helpContext = 0);

// What a time combo shows after its text changed to text with the caret at caret.
struct TCompletedTime {
    QString Text;
    int Caret = 0;
};
TCompletedTime CompleteTimeText(const QString& text, int caret);

// Each channel c becomes c - n * (c + 255) / 255, within 0..255.
int ClampByte(int n);
TColor DarkenColor(TColor color, int n);
