// A calendar host that records what the storage asks of the controller and
// the windows, and transfers that record their files and end when told.
#pragma once
#include "calendar/model/ICalendarHost.h"

#include <QDir>
#include <QStringList>

class TRecordingTransfers : public ICalendarTransfers {
public:
    // One request as it was made. Done is kept and not called: the transfer ends when the test
    // runs it.
    struct TCall {
        QString Kind;
        TtwNetworkDetails At;
        QList<TCalendarTransferFile> Files;
        std::function<void()> Done;
    };
    bool FtpPut(const TtwNetworkDetails& at, const QList<TCalendarTransferFile>& files,
                std::function<void()> done) override
    {
        Calls.append({QStringLiteral("FtpPut"), at, files, std::move(done)});
        return true;
    }
    // No file is fetched, so a test that needs the result on disk must put it there before it runs
    // Done.
    bool FtpGet(const TtwNetworkDetails& at, const QList<TCalendarTransferFile>& files,
                std::function<void()> done) override
    {
        Calls.append({QStringLiteral("FtpGet"), at, files, std::move(done)});
        return true;
    }
    bool HttpGet(const TtwNetworkDetails& at, const QList<TCalendarTransferFile>& files,
                 std::function<void()> done) override
    {
        Calls.append({QStringLiteral("HttpGet"), at, files, std::move(done)});
        return true;
    }
    // In the order of the requests, whatever their kind.
    QList<TCall> Calls;
};

// Answers from public fields that a test can set at any time, and writes invitations, exports and
// loading switches into one Log, so their order relative to each other can be checked. Month
// refreshes are only counted and leave no entry there.
class TRecordingCalendarHost : public ICalendarHost {
public:
    explicit TRecordingCalendarHost(QString folder) : Folder(std::move(folder))
    {
        Font.SetName(QStringLiteral("Segoe UI"));
        Font.SetSize(9);
    }
    QString CalendarFolder() const override { return Folder; }
    QString DataFolder() const override { return Folder; }
    TvdFont DefaultFont() const override { return Font; }
    TColor SkinTextColor() const override { return 0x202020; }
    QString DefaultAccountAddress() const override { return Account; }
    TSharedCalendarSettings SharedCalendars() const override { return Shared; }
    ICalendarTransfers* Transfers() override { return &Transfer; }
    void SendInvitation(TvdCustomEvent& item) override { Log.append(QStringLiteral("invite ") + item.Subject()); }
    bool ExportCalendar(int calendar, const QString& path, bool tasks) override
    {
        // The path is logged relative to Folder, which keeps the changing temporary folder out of
        // the expected text. The bool is written as 1 or 0: calendar 0, "a.ics" in Folder and
        // tasks true give "export 0 a.ics 1". No file is written.
        Log.append(QStringLiteral("export %1 %2 %3").arg(calendar).arg(QDir(Folder).relativeFilePath(path)).arg(tasks));
        return true;
    }
    bool ExportCalendarHTML(int calendar, const QString& path) override
    {
        Log.append(QStringLiteral("html %1 %2").arg(calendar).arg(QDir(Folder).relativeFilePath(path)));
        return true;
    }
    bool ExportCalendarRSS(int calendar, const QString& path) override
    {
        Log.append(QStringLiteral("rss %1 %2").arg(calendar).arg(QDir(Folder).relativeFilePath(path)));
        return true;
    }
    void RefreshMonth() override { ++MonthRefreshes; }
    // Gives "loading 1" and "loading 0", so a test can see which entries fall between the two.
    void SetManagerLoading(bool value) override { Log.append(QStringLiteral("loading %1").arg(value)); }

    QString Folder;
    TvdFont Font;
    // Empty until a test sets it.
    QString Account;
    TSharedCalendarSettings Shared;
    // Transfers() hands out this member's address, valid as long as the host lives.
    TRecordingTransfers Transfer;
    QStringList Log;
    int MonthRefreshes = 0;
};
