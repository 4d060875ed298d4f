// The Pocket PC passes timed: a device folder of N appointment and N contact
// records and a desktop of N appointments and N contacts, all different, so a
// first sync sends N each way; then a resync with nothing changed. N = 500
// and 5,000; best of seven rounds each, from fresh copies, the sizes in
// turns: as many rounds at both sizes, since a best of many rounds sits
// lower in the same noise than a best of few and would tilt the ratio, as
// would a burst of load over one size's rounds. Prints the times and the
// 5,000/500 ratios (a linear pass gives about 10; the goal is at most 12).
// No peer tool exists.
// Usage: build/bench/ppc_sync [count ...]
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdClock.h"
#include "contacts/CAddressBook.h"
#include "contacts/CAddressItem.h"
#include "exchange/CCeFolderBackend.h"
#include "exchange/CSyncPocketPc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

class TFolderHost : public ICalendarHost {
public:
    explicit TFolderHost(QString folder) : FFolder(std::move(folder)) {}
    QString CalendarFolder() const override { return FFolder; }
    QString DataFolder() const override { return FFolder; }

private:
    QString FFolder;
};

class TStillClock : public IClock {
public:
    TDateTime Now() const override { return 45292 + 8.0 / 24; }
    qint64 MonotonicMs() const override { return 0; }
};

constexpr TDateTime kFirstDay = 45292;
constexpr int kRounds = 7;

bool Check(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "ppc_sync: %s failed\n", what);
    return ok;
}

bool MakeDevice(const QString& folder, int count)
{
    QDir().mkpath(folder + QStringLiteral("/Storage/mxip_initdb.vol"));
    QFile ini(folder + QStringLiteral("/device.ini"));
    if (!Check(ini.open(QIODevice::WriteOnly), "device.ini"))
        return false;
    ini.write("[HKLM\\Ident]\nName=Pocket_PC\n");
    ini.close();
    for (const char* name : {"Contacts Database", "Appointments Database", "Tasks Database", "\\Categories Database"}) {
        TCeFolderBackend::TDatabase db;
        db.Path = TCeFolderBackend::DatabaseFile(folder, QString::fromLatin1(name));
        if (!Check(TCeFolderBackend::SaveDatabase(db, nullptr), "empty database"))
            return false;
    }
    TCeFolderBackend backend([folder] { return folder; });
    TCeApi api(&backend);
    TCEAppointments appointments(api);
    if (!Check(appointments.Open(), "appointments"))
        return false;
    for (int n = 0; n < count; ++n) {
        appointments.Record = {};
        appointments.Record.Subject = QStringLiteral("Device %1").arg(n);
        appointments.Record.Start = kFirstDay + n % 700 + (9 + n % 8) / 24.0;
        appointments.Record.Duration = 30;
        if (!Check(appointments.Append(), "appointment append"))
            return false;
    }
    appointments.Close();
    TCEContacts contacts(api);
    if (!Check(contacts.Open(), "contacts"))
        return false;
    for (int n = 0; n < count; ++n) {
        contacts.Record = {};
        contacts.Record.FirstName = QStringLiteral("Dev%1").arg(n);
        contacts.Record.LastName = QStringLiteral("Ice");
        contacts.Record.Email = QStringLiteral("dev%1@example.org").arg(n);
        contacts.Record.HomePhone = QStringLiteral("555-%1").arg(n, 4, 10, QChar(u'0'));
        if (!Check(contacts.Append(), "contact append"))
            return false;
    }
    contacts.Close();
    return true;
}

// The desktop calendar: count appointments at 14:00 on different days.
bool MakeCalendar(const QString& folder, int count)
{
    QFile file(folder + QStringLiteral("/Calendar.dat"));
    if (!Check(file.open(QIODevice::WriteOnly), "Calendar.dat"))
        return false;
    for (int n = 0; n < count; ++n) {
        const QByteArray day = QByteArray::number(qint64(kFirstDay + n % 700) * 100000);
        file.write("[" + QByteArray::number(n + 1) + "]\r\nEventID=D" + QByteArray::number(n) +
                   "\r\nResourceID=1\r\nStartDate=" + day + "\r\nSubject=Desktop " + QByteArray::number(n) +
                   "\r\nPrivate=0\r\nEventKind=0\r\nStartTime=2:00 PM\r\nEndDate=" + day +
                   "\r\nEndTime=3:00 PM\r\nAllDay=0\r\nModified=0\r\n");
    }
    return true;
}

void FillBook(TAddressBook& book, int count)
{
    for (int n = 0; n < count; ++n) {
        auto* item = new TAddressItem(&book);
        item->First = QStringLiteral("Desk%1").arg(n);
        item->Last = QStringLiteral("Top");
        item->Name = item->First + QStringLiteral(" Top");
        item->Email = QStringLiteral("desk%1@example.org").arg(n);
        item->NewUid();
        book.AddItem(item, false);
    }
}

void CopyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir())
            CopyTree(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

struct TTimes {
    double First = 1e9, Resync = 1e9;
    int DeviceAfter = 0;
};

// One round from fresh copies of the prepared device and calendar.
bool Round(const QString& prepared, int count, TTimes& best)
{
    QTemporaryDir work;
    CopyTree(prepared, work.path());
    const QString device = work.filePath(QStringLiteral("device"));
    const QString calendarFolder = work.filePath(QStringLiteral("calendar"));
    TFolderHost host(calendarFolder);
    TFrmCalendarDB calendar(host);
    calendar.LoadResources();
    TAddressBook book;
    book.Name = QStringLiteral("Friends");
    book.Folder = work.path() + u'/';
    FillBook(book, count);
    TCeFolderBackend backend([device] { return device; });
    TCeApi api(&backend);
    TPocketPcSync sync(api);
    int lines = 0;
    sync.OnLog = [&lines](const QString&) { ++lines; };
    QElapsedTimer timer;
    timer.start();
    sync.SyncCalendarPPC(calendar, calendarFolder);
    sync.SyncContactsPPC(book);
    best.First = std::min(best.First, timer.nsecsElapsed() / 1e9);
    const int firstLines = lines;
    lines = 0;
    timer.restart();
    sync.SyncCalendarPPC(calendar, calendarFolder);
    sync.SyncContactsPPC(book);
    best.Resync = std::min(best.Resync, timer.nsecsElapsed() / 1e9);
    TCEAppointments check(api);
    best.DeviceAfter = check.Open() ? check.RecordCount() : -1;
    // Two heading lines on a quiet resync; a first sync logs every item.
    return Check(lines == 2 && firstLines > 2 * count, "a quiet resync");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TStillClock clock;
    TCalendarClockBinding binding(clock);
    QList<int> counts{500, 5000};
    if (argc > 1) {
        counts.clear();
        for (int i = 1; i < argc; ++i)
            counts << std::atoi(argv[i]);
    }
    std::map<int, TTimes> times;
    std::map<int, std::unique_ptr<QTemporaryDir>> prepared;
    for (int count : counts) {
        const auto& folder = prepared[count] = std::make_unique<QTemporaryDir>();
        if (!MakeDevice(folder->filePath(QStringLiteral("device")), count))
            return 1;
        QDir().mkpath(folder->filePath(QStringLiteral("calendar")));
        if (!MakeCalendar(folder->filePath(QStringLiteral("calendar")), count))
            return 1;
    }
    // The sizes take turns round by round: a burst of load meets both, not
    // the rounds of one size only.
    for (int round = 0; round < kRounds; ++round)
        for (int count : counts)
            if (!Round(prepared[count]->path(), count, times[count]))
                return 1;
    for (int count : counts) {
        const TTimes& best = times[count];
        std::printf("%6d records and items: first sync %.3f s, resync %.3f s (device appointments after: %d)\n", count,
                    best.First, best.Resync, best.DeviceAfter);
    }
    if (times.size() >= 2) {
        const TTimes& small = times.begin()->second;
        const TTimes& large = times.rbegin()->second;
        const double records = double(times.rbegin()->first) / times.begin()->first;
        const double first = large.First / small.First, resync = large.Resync / small.Resync;
        std::printf("ratio %d/%d: first sync %.2f, resync %.2f\n", times.rbegin()->first, times.begin()->first, first,
                    resync);
        // Linear: at most 1.2 times the growth of the records.
        const bool met = first <= 1.2 * records && resync <= 1.2 * records;
        std::printf("goal %s (each ratio <= %.0f)\n", met ? "met" : "missed", 1.2 * records);
    }
    return 0;
}
