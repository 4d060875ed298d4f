// GetDate, GetTime and SubDays.
#include "automation/CScriptArgs.h"
#include "automation/CScriptDates.h"
#include "automation/FParser.h"
#include "foundation/CDateTime.h"
#include "mail/model/CmsMailDate.h"

#include <QLocale>
#include <cmath>

using namespace ScriptArgs;

namespace {

// A date of SubDays as days; none when it cannot be read.
std::optional<double> DaysOf(const QByteArray& text)
{
    // The system's short date form is tried first, so a text that fits both readings is taken as a
    // local date. Only what fails there is read as a mail date.
    const QDate date = ReadSystemShortDate(QString::fromUtf8(text));
    if (date.isValid())
        return DateTimeUtil::EncodeDate(date.year(), date.month(), date.day());
    TDateTime mailDate = 0;
    QString zone;
    ParseMailDate(QString::fromUtf8(text), mailDate, zone);
    // Zero is the start value and stands for "not read", so a date that falls exactly on day zero
    // counts as unreadable too.
    if (mailDate == 0)
        return std::nullopt;
    return mailDate;
}

} // namespace

void TFrmParser::GetDate(const QByteArrayList& tokens, int&)
{
    NeedRange(tokens, 1, 2, "GetDate needs 1 or 2 parameters");
    const int v = Target(tokens, '$', "Parameter for GetDate has to be a string variable ($var)");
    // The clock is read once, so all parts of the formatted text belong to the same moment, even
    // around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QString text = tokens.size() == 3
                             ? FormatScriptDate(QString::fromUtf8(GetValue(tokens.at(2))), now)
                             : QLocale::system().toString(now.date(), QLocale::ShortFormat);
    Variables.VarValues[v] = text.toUtf8();
}

// Takes no format, unlike GetDate; the system locale's long form decides the look.
void TFrmParser::GetTime(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "GetTime needs 1 parameter");
    const int v = Target(tokens, '$', "Parameter for GetTime has to be a string variable ($var)");
    Variables.VarValues[v] = QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat).toUtf8();
}

void TFrmParser::SubDays(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "SubDays needs 3 parameter");
    const int v = Target(tokens, '#', "First parameter for SubDays has to be an integer variable (#var)");
    const std::optional<double> first = DaysOf(GetValue(tokens.at(2)));
    // The second date is evaluated only when the first could be read.
    const std::optional<double> second = first ? DaysOf(GetValue(tokens.at(3))) : std::nullopt;
    if (!first || !second) {
        // Real results are never negative, so -1 cannot be mistaken for a difference.
        Variables.VarValues[v] = "-1";
        SetError("1220", "Invalid date parameter");
        return;
    }
    // The order of the dates does not matter and part days are dropped: 10.75 and 8.25 differ by
    // 2.5, which gives 2.
    Variables.VarValues[v] = QByteArray::number(qint64(std::trunc(std::abs(*first - *second))));
}
