// Fixed clocks and format profiles for the calendar model tests.
#pragma once
#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"

class TFixedClock : public IClock {
public:
    explicit TFixedClock(TDateTime now) : FNow(now) {}
    TDateTime Now() const override { return FNow; }
    qint64 MonotonicMs() const override { return 0; }
    TDateTime FNow;
};

inline TFormatProfile ProfileWith(const QString& timeFormat, const QString& dateFormat, QChar dateSeparator,
                                  const QString& am, const QString& pm)
{
    TFormatProfile p = TFormatProfile::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    p.ShortTimeFormat = timeFormat;
    p.LongTimeFormat = timeFormat;
    p.ShortDateFormat = dateFormat;
    p.DateSeparator = dateSeparator;
    p.TimeSeparator = u':';
    p.TimeAMString = am;
    p.TimePMString = pm;
    return p;
}

// A 12-hour profile as on an American machine, a 24-hour one as on a German
// one, and one that keeps seconds.
inline TFormatProfile UsProfile()
{
    return ProfileWith(QStringLiteral("h:nn ampm"), QStringLiteral("m/d/yyyy"), u'/', QStringLiteral("AM"),
                       QStringLiteral("PM"));
}
inline TFormatProfile GermanProfile()
{
    return ProfileWith(QStringLiteral("hh:nn"), QStringLiteral("dd.mm.yyyy"), u'.', QString(), QString());
}
inline TFormatProfile SecondsProfile()
{
    return ProfileWith(QStringLiteral("hh:nn:ss"), QStringLiteral("yyyy-mm-dd"), u'-', QString(), QString());
}
