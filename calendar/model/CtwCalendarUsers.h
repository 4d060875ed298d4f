// The list of calendars: calendar n is shown as resource n, index 0 is the
// main calendar. Each owns its events file and its series file; further
// calendars come from definitions and may be published (saved, then uploaded)
// or subscribed (downloaded and read again when their files change).
#pragma once
#include "calendar/model/CtwFileDataSet.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TvdCustomEvent;

// One remote location; Password is plain, in memory only.
struct TtwNetworkDetails {
    QString Host;
    QString RemoteFile;
    QString UserName;
    QString Password;
    bool UseSSL = false;
};

// One file of a transfer: the local path and the remote name.
struct TCalendarTransferFile {
    QString Local;
    QString Remote;
};

// The controller's file transfers. Each answers whether the transfer
// started; done runs once when it ends, whatever its outcome. A download
// replaces each local file atomically.
class ICalendarTransfers {
public:
    virtual ~ICalendarTransfers() = default;
    virtual bool FtpPut(const TtwNetworkDetails& at, const QList<TCalendarTransferFile>& files,
                        std::function<void()> done) = 0;
    virtual bool FtpGet(const TtwNetworkDetails& at, const QList<TCalendarTransferFile>& files,
                        std::function<void()> done) = 0;
    virtual bool HttpGet(const TtwNetworkDetails& at, const QList<TCalendarTransferFile>& files,
                         std::function<void()> done) = 0;
};

// The starting key of a definition's scrambled passwords.
inline constexpr uint16_t kCalendarPasswordKey = 0x5A17;
// Fields of a definition; shorter ones are padded with empty fields.
inline constexpr int kDefinitionFields = 14;

class TtwCalendarUser {
public:
    TtwCalendarUser(QString name, int index) : Name(std::move(name)), Index(index) {}

    QString Name;
    int Index = 0;
    std::unique_ptr<TtwFileDataSet> EventsFile;
    std::unique_ptr<TtwFileDataSet> RecurrenceFile;
    QString FileName;
    QString EventsPath;
    QString RecurrencePath;
    bool ReadOnly = false;
    bool Visible = true;
    TtwNetworkDetails PublishDetails;
    TtwNetworkDetails SubscribeDetails;
    std::atomic<bool> Published{true};
    std::atomic<bool> TransferBusy{false};
    std::atomic<bool> SubscribeBusy{false};

    // With no events path: FileName when given, else "Remote <n>.pcal" in the
    // calendar folder; the series file is the events path + "r" unless given.
    void OpenFiles(const QString& calendarFolder, const QString& eventsPath = QString(),
                   const QString& recurrencePath = QString());
    void CloseFiles();
    // Both files could be read (or do not exist yet).
    bool Readable() const;
    QString ReadError() const;
    // An editable, readable calendar writes its unsaved files and publishes.
    bool Save(ICalendarTransfers* transfers, QString* error);
    void PublishCalendar(ICalendarTransfers* transfers);
    void DownloadFTP(ICalendarTransfers* transfers);
    void DownloadSubscription(ICalendarTransfers* transfers);
    bool ChangedOnDisk() const;
    // The five files a publish uploads: both record files and the three copies.
    QList<TCalendarTransferFile> PublishFiles() const;

private:
    QList<TCalendarTransferFile> RecordFiles() const;
};

// Fills name, file name, flags and both locations from a definition.
void CalendarUserFromText(TtwCalendarUser& user, const QString& definition);

class TtwCalendarUsers {
public:
    TtwCalendarUser* Add(const QString& name, int index);
    void Clear() { FUsers.clear(); }
    // Keeps the first count calendars.
    void Truncate(int count)
    {
        if (count < Count())
            FUsers.resize(std::max(count, 0));
    }
    int Count() const { return int(FUsers.size()); }
    TtwCalendarUser* At(int index) const;
    // The calendar whose resource has this index; none outside the list.
    TtwCalendarUser* UserAt(int index) const { return At(index); }
    TtwFileDataSet* EventsFileAt(int index) const;
    TtwFileDataSet* RecurrenceFileAt(int index) const;
    // By the index of the item's resource; none without one or outside the list.
    TtwCalendarUser* UserOfEvent(const TvdCustomEvent& item) const;
    TtwFileDataSet* EventsFileOfEvent(const TvdCustomEvent& item) const;
    TtwFileDataSet* RecurrenceFileOfEvent(const TvdCustomEvent& item) const;
    // Re-opens the first read-only calendar whose files changed on disk.
    TtwCalendarUser* ReloadChanged(const QString& calendarFolder);
    // Saves every editable calendar; false with the failures when one failed.
    bool SaveAll(ICalendarTransfers* transfers, QString* error);

private:
    std::vector<std::unique_ptr<TtwCalendarUser>> FUsers;
};
