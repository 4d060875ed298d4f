// The storage over a copy of a data folder: a fixed clock on Monday 1
// January 2024, a format profile, recording dialogs, prompts and host.
#pragma once
#include "../TestSupport.h"
#include "CalendarStandIns.h"
#include "RecordingCalendarHost.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdRecurrences.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "foundation/tests/support/TestFileBytes.h"

#include "SorlaTestPaths.h"

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

// A day count from 30 December 1899, the base StoredMoment uses; the fraction is the time of day,
// so the clock's 8.0 / 24 below means 08:00.
constexpr TDateTime kStorageMonday = 45292;

// Rounds to whole seconds before splitting, so a fraction stored slightly under a minute does not
// show the minute before; leftover seconds are cut. 45292 + 8.5 / 24 gives "2024-01-01 08:30". The
// value must not lie before the base day, as the division and remainder assume a count from zero
// up.
inline QString StoredMoment(TDateTime value)
{
    const qint64 seconds = std::llround(value * 86400);
    const QDate date = QDate(1899, 12, 30).addDays(seconds / 86400);
    const int s = int(seconds % 86400);
    return date.toString(Qt::ISODate) + QStringLiteral(" %1:%2").arg(s / 3600, 2, 10, QChar(u'0')).arg(s / 60 % 60, 2, 10, QChar(u'0'));
}

inline void CopyFolder(const QString& from, const QString& to)
{
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        // QFile::copy does not overwrite, so a file of the same name has to go first.
        QFile::remove(QDir(to).filePath(name));
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
    }
}

struct TCalendarStorageWorld {
    explicit TCalendarStorageWorld(const TFormatProfile& profile = UsProfile(),
                                   const QString& fixture = QStringLiteral("calendar_folder"))
        : Profile(profile)
    {
        // An empty fixture name leaves the folder empty.
        if (!fixture.isEmpty())
            CopyFolder(QString(SORLA_TEST_DATA) + u'/' + fixture, Dir.path());
    }

    QString Path(const QString& name) const { return Dir.filePath(name); }
    TFrmCalendarDB& Db()
    {
        // Made at first use, so a test can change files, Host or Clock before the storage exists.
        if (!FDb)
            FDb = std::make_unique<TFrmCalendarDB>(Host);
        return *FDb;
    }
    TFrmCalendarDB& Loaded()
    {
        Db().LoadResources();
        return *FDb;
    }
    TvdAppointments& Appointments(int n = 0) { return *Db().AppointmentsOf(n); }
    TvdTasks& Tasks(int n = 0) { return *Db().TasksOf(n); }
    TvdAppointment* BySubject(const QString& subject, TDateTime day = 0)
    {
        for (int i = 0; i < Appointments().Count(); ++i) {
            TvdAppointment* item = Appointments().GetItem(i);
            // Day 0 matches any day; otherwise only the whole day counts, so 45292.354 matches
            // 45292.
            if (item->Subject() == subject && (day == 0 || std::floor(item->StartDate()) == day))
                return item;
        }
        return nullptr;
    }
    TvdRecurrence* Rule(const QString& id)
    {
        return static_cast<TvdRecurrences*>(Appointments().Recurrences())->FindByRecurrenceID(id);
    }
    void Request(TvdCustomEvent* item, TvdDataActionVerb verb, bool& success)
    {
        item->Collection().DoDataAction(item, verb, success);
    }

    // Declared before Host, which takes its path while being constructed. Likewise each bound
    // object stands before its binding.
    QTemporaryDir Dir;
    TFixedClock Clock{kStorageMonday + 8.0 / 24};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile;
    TRecordingDialogs Dialogs;
    TCalendarDialogsBinding DialogsBinding{Dialogs};
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
    TRecordingCalendarHost Host{Dir.path()};

private:
    // Last member, so destroyed first, while Host, clock and bindings still exist.
    std::unique_ptr<TFrmCalendarDB> FDb;
};
