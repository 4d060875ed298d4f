// The record files timed by calendar_records.sh:
//   calendar_records_tool read FOLDER   loads FOLDER/Calendar.dat and reads every field of every record
//   calendar_records_tool load FOLDER   loads the folder's calendar into its collections, then locates,
//                                       edits and saves 1000 records, then closes it
// Each prints the wall time in seconds and a count.
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <memory>

#include <cstdio>
#include <cstring>

namespace {

// Answers both folder questions with the one folder from the command line.
class TFolderHost : public ICalendarHost {
public:
    explicit TFolderHost(QString folder) : FFolder(std::move(folder)) {}
    QString CalendarFolder() const override { return FFolder; }
    QString DataFolder() const override { return FFolder; }

private:
    QString FFolder;
};

// Time stands still at 08:00 on 1 January 2024 (day 45292 plus 8/24), so a load does not depend on
// the day the tool is run.
class TStillClock : public IClock {
public:
    TDateTime Now() const override { return 45292 + 8.0 / 24; }
    qint64 MonotonicMs() const override { return 0; }
};

// Field names come from the record's raw lines, but each value is fetched through FieldByName, so
// the lookup is part of the time, as is opening the file. The printed sum of characters lets two
// runs be checked for having read the same data.
int ReadEveryField(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    TtwFileDataSet file(QDir(folder).filePath(QStringLiteral("Calendar.dat")));
    qsizetype characters = 0;
    for (file.Rewind(); !file.Eof; file.Next()) {
        // RecordLine is the record's header, so its fields start one line below and end at the
        // next header or at the end of the file.
        for (int line = file.RecordLine + 1; line < file.Lines().size() && !TtwFileDataSet::IsHeader(file.Lines().at(line));
             ++line) {
            const QByteArray& text = file.Lines().at(line);
            const qsizetype equals = text.indexOf('=');
            // Skips lines without an equals sign (-1) and lines with nothing before it (0), as
            // neither gives a field name.
            if (equals > 0)
                characters += file.FieldByName(QString::fromLatin1(text.left(equals))).AsString().size();
        }
    }
    std::printf("%.4f %lld\n", timer.nsecsElapsed() / 1e9, static_cast<long long>(characters));
    return 0;
}

// Prints four values: seconds to load, seconds to edit and save, the number of appointments and
// tasks, and seconds to close. The clock binding and the host are declared before the database, so
// they outlive it.
int LoadAndEdit(const QString& folder)
{
    TStillClock clock;
    TCalendarClockBinding binding(clock);
    TFolderHost host(folder);
    // Held by pointer so that reset() can time the close; db and appointments must not be used
    // after that.
    auto owned = std::make_unique<TFrmCalendarDB>(host);
    TFrmCalendarDB& db = *owned;
    QElapsedTimer timer;
    timer.start();
    db.LoadResources();
    const double load = timer.nsecsElapsed() / 1e9;
    TvdAppointments& appointments = *db.AppointmentsOf(0);
    timer.restart();
    const int edits = std::min(1000, appointments.Count());
    for (int i = 0; i < edits; ++i) {
        // Spreads the edits evenly from the last record towards the first: with 5000 records, step
        // 0 takes index 4999, step 1 takes 4994 and step 999 takes 4. With fewer than 1000 records
        // each is edited once, and with none the loop never divides by zero.
        TvdAppointment* item = appointments.GetItem(appointments.Count() - 1 - i * appointments.Count() / edits);
        item->SetSubject(item->Subject() + QStringLiteral(" (edited)"));
        bool success = false;
        appointments.DoDataAction(item, davUpdate, success);
        // The save sits inside the loop, so the edit time covers one save per record, not one for
        // the whole batch.
        if (!success || !db.SaveResources(nullptr))
            return 1;
    }
    const double edit = timer.nsecsElapsed() / 1e9;
    // Counted before the reset, because the collections are reached through the database.
    const int count = appointments.Count() + db.TasksOf(0)->Count();
    timer.restart();
    owned.reset();
    std::printf("%.4f %.4f %d %.4f\n", load, edit, count, timer.nsecsElapsed() / 1e9);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 || (std::strcmp(argv[1], "read") != 0 && std::strcmp(argv[1], "load") != 0)) {
        std::fprintf(stderr, "usage: calendar_records_tool read|load FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    return std::strcmp(argv[1], "read") == 0 ? ReadEveryField(folder) : LoadAndEdit(folder);
}
