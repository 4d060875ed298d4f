// The controller's device syncs: the Pocket PC and the player drive over the
// [Sync] settings, their sync entry points, the automatic runs after a save
// of the databases, and the settings dialog through ISyncDialogs.
#pragma once
#include "exchange/CCeFolderBackend.h"
#include "exchange/CSyncDevice.h"
#include "exchange/CSyncPocketPc.h"
#include "shell/IPimServices.h"

#include <memory>

class TAddressBook;
class TAddressBooks;
class TFrmCalendarDB;
class TSyncDevices;

// The windows of the device syncs: the settings dialog, and the log window of
// the Pocket PC passes (shown while a pass runs).
class ISyncDialogs {
public:
    virtual ~ISyncDialogs() = default;
    virtual void ShowSyncDialog(TSyncDevices& devices) = 0;
    virtual void ShowSyncLog(bool shown) = 0;
    virtual void AddSyncLog(const QString& line) = 0;
    virtual void SetBusy(bool busy) = 0;
};

// What the device syncs read of the rest of the program, bound in app/.
struct TSyncSources {
    std::function<TSyncSettings*()> Settings;
    std::function<TFrmCalendarDB*()> Calendar;
    std::function<QString()> CalendarFolder;
    std::function<TAddressBook*()> ShownBook;
    std::function<const TAddressBooks*()> Books;
    // Writes the local mail folders as text notes into a folder.
    std::function<bool(const QString& folder)> ExportMail;
    // The mounted volumes in mount order.
    std::function<QList<TSyncVolume>()> Volumes = MountedVolumes;
};

class TSyncDevices final : public ISyncDevices {
public:
    TSyncDevices(TSyncSources sources, ISyncDialogs* dialogs);
    ~TSyncDevices() override;

    // The devices over the program's settings; null before settings exist.
    TtwSyncDevice* PocketPC();
    TtwSyncDeviceiPod* IPod();
    TCeApi& CeApi() { return FApi; }
    ISyncDialogs* Dialogs() const { return FDialogs; }
    void SetVolumes(std::function<QList<TSyncVolume>()> volumes) { FSources.Volumes = std::move(volumes); }

    void ShowSyncDevices();
    void SyncToPocketPC();
    // The Pocket PC sync window's passes, made on first use.
    TPocketPcSync& SyncWindow();
    void InitSyncDeviceiPod(bool force);
    void SyncToIpod();
    // The label of the first player drive; empty when there is none.
    QString FindIpodDrive() const;
    // The name of the Pocket PC now connected; empty when none.
    QString DockedPocketPCName();
    bool SyncTargetPresent(int module, QString* path);

    // --- ISyncDevices ---
    void SyncAutomatic() override;

private:
    bool SyncContactsToIpod(const QString& folder);
    bool SyncMailToIpod(const QString& folder);
    void Report(const QString& line);
    bool EnsureDevices();

    TSyncSources FSources;
    ISyncDialogs* FDialogs;
    TCeFolderBackend FBackend;
    TCeApi FApi;
    std::unique_ptr<TPocketPcSync> FPocketPcSync;
    std::unique_ptr<TtwSyncDevice> FPpc;
    std::unique_ptr<TtwSyncDeviceiPod> FIpod;
    TSyncSettings* FSettings = nullptr;
};
