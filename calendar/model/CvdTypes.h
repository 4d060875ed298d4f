// Value types the calendar family shares.
#pragma once
#include "foundation/CDateTime.h"

#include <QList>
#include <QString>

using TvdIntArray = QList<int>;
using TvdStringArray = QList<QString>;
using TvdDateArray = QList<TDateTime>;

enum TStartOfWeek { swSun, swMon, swTue, swWed, swThu, swFri, swSat };
enum TvdWeekDay { wdSun, wdMon, wdTue, wdWed, wdThu, wdFri, wdSat };
// A set of TvdWeekDay, bit N for day N.
using TvdWeekDays = unsigned char;
inline TvdWeekDays WeekDayBit(TvdWeekDay day) { return static_cast<TvdWeekDays>(1u << day); }

enum TConflictingAppt { caAllowed, caDisAllowed, caWarning };
// The day grid's slot lengths.
enum TIntervals { Min60, Min30, Min20, Min15, Min10, Min6, Min5, Min4, Min3, Min2, Min1 };

// Font styles as the settings files spell them.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
