/*
 * Runs the syncs with the Pocket PC and the player drive, fetching settings, calendar, books, mail
 * export and volumes through the functions in FSources when they are needed. The sync entry points
 * first get their device through EnsureDevices and do nothing while there are no settings or the
 * device is inactive. Pocket PC passes run in one TPocketPcSync made on first use, whose callbacks
 * lead to FDialogs. The player side finds its drive, fills in the target folders, then replaces
 * there what the last sync's manifest names.
 */
#include "exchange/CSyncDevices.h"

#include "contacts/CAddressBooks.h"
#include "platform/CVersion.h"

#include <QDir>
#include <QSet>

// The backend gets its folder as a function, so DeviceFolder is looked up in the current settings
// when asked for and is empty while there are none. FBackend must stay declared before FApi, which
// is built on its address.
TSyncDevices::TSyncDevices(TSyncSources sources, ISyncDialogs* dialogs)
    : FSources(std::move(sources)), FDialogs(dialogs),
      FBackend([this] { return EnsureDevices() ? FSettings->PPC.DeviceFolder : QString(); }), FApi(&FBackend)
{
}

TSyncDevices::~TSyncDevices() = default;

bool TSyncDevices::EnsureDevices()
{
    TSyncSettings* settings = FSources.Settings ? FSources.Settings() : nullptr;
    if (!settings)
        return false;
    // A new settings object means new devices, since each device holds a reference into it.
    // Pointers got earlier from PocketPC() or IPod() dangle after that, so fetch them again for
    // each use.
    if (settings != FSettings) {
        FSettings = settings;
        FPpc = std::make_unique<TtwSyncDevice>(settings->PPC);
        FIpod = std::make_unique<TtwSyncDeviceiPod>(settings->iPod);
    }
    return true;
}

TtwSyncDevice* TSyncDevices::PocketPC()
{
    return EnsureDevices() ? FPpc.get() : nullptr;
}

TtwSyncDeviceiPod* TSyncDevices::IPod()
{
    return EnsureDevices() ? FIpod.get() : nullptr;
}

void TSyncDevices::Report(const QString& line)
{
    if (FDialogs)
        FDialogs->AddSyncLog(line);
}

void TSyncDevices::ShowSyncDevices()
{
    if (FDialogs)
        FDialogs->ShowSyncDialog(*this);
}

// --- Pocket PC ---

TPocketPcSync& TSyncDevices::SyncWindow()
{
    if (!FPocketPcSync) {
        FPocketPcSync = std::make_unique<TPocketPcSync>(FApi);
        FPocketPcSync->OnLog = [this](const QString& line) { Report(line); };
        FPocketPcSync->OnShow = [this](bool shown) {
            if (FDialogs)
                FDialogs->ShowSyncLog(shown);
        };
        FPocketPcSync->OnBusy = [this](bool busy) {
            if (FDialogs)
                FDialogs->SetBusy(busy);
        };
    }
    return *FPocketPcSync;
}

QString TSyncDevices::DockedPocketPCName()
{
    TPocketPcSync& sync = SyncWindow();
    const QString name = sync.GetDeviceName();
    // GetDeviceName connects by itself and leaves the connection open.
    sync.CEDeviceInfo.Disconnect();
    return name;
}

void TSyncDevices::SyncToPocketPC()
{
    TtwSyncDevice* device = PocketPC();
    if (!device || !device->IsActive())
        return;
    TPocketPcSync& sync = SyncWindow();
    if (sync.ConnectDevice(device->Settings.DeviceName)) {
        TFrmCalendarDB* calendar = FSources.Calendar ? FSources.Calendar() : nullptr;
        if (device->HasModule(smCalendar) && calendar)
            sync.SyncCalendarPPC(*calendar, FSources.CalendarFolder ? FSources.CalendarFolder() : QString());
        TAddressBook* book = FSources.ShownBook ? FSources.ShownBook() : nullptr;
        if (device->HasModule(smContacts) && book)
            sync.SyncContactsPPC(*book);
    }
    // Runs after a refused connection too: ConnectDevice may have connected before finding that
    // the name differs.
    sync.CEDeviceInfo.Disconnect();
}

// --- Player drive ---

QString TSyncDevices::FindIpodDrive() const
{
    const std::optional<TSyncVolume> volume = FindIpodVolume(FSources.Volumes ? FSources.Volumes() : QList<TSyncVolume>());
    return volume ? volume->Label : QString();
}

void TSyncDevices::InitSyncDeviceiPod(bool force)
{
    TtwSyncDeviceiPod* ipod = IPod();
    if (!ipod || !ipod->IsActive())
        return;
    if (ipod->TargetsInOrder() && !force)
        return;
    // Cleared before the search, so with no drive mounted the targets stay empty and SyncToIpod
    // skips its writes instead of using an old path.
    ipod->ClearTargets();
    const std::optional<TSyncVolume> volume = FindIpodVolume(FSources.Volumes ? FSources.Volumes() : QList<TSyncVolume>());
    if (volume)
        ipod->SetTargets(volume->Root, QString::fromLatin1(SorlaVersion::kProductName));
}

bool TSyncDevices::SyncTargetPresent(int module, QString* path)
{
    TtwSyncDeviceiPod* ipod = IPod();
    if (!ipod || !ipod->IsActive())
        return false;
    // An active player's targets are found when they are still unknown.
    if (ipod->ContactsFolder.isEmpty())
        InitSyncDeviceiPod(true);
    return ipod->SyncTargetPresent(module, path);
}

void TSyncDevices::SyncToIpod()
{
    TtwSyncDeviceiPod* ipod = IPod();
    if (!ipod || !ipod->IsActive())
        return;
    if (ipod->ContactsFolder.isEmpty())
        InitSyncDeviceiPod(true);
    // Mail and contacts are tried independently: a failure is reported and the other still runs. A
    // target still empty after the search is passed over without a message.
    if (ipod->HasModule(smEmail) && !ipod->EmailFolder.isEmpty() && !SyncMailToIpod(ipod->EmailFolder))
        Report(QStringLiteral("Error: could not write the mail notes to ") + ipod->EmailFolder);
    if (ipod->HasModule(smContacts) && !ipod->ContactsFolder.isEmpty() && !SyncContactsToIpod(ipod->ContactsFolder))
        Report(QStringLiteral("Error: could not write the contacts to ") + ipod->ContactsFolder);
}

// Only what the last sync wrote is removed; the names written now are kept for the next one.
bool TSyncDevices::SyncMailToIpod(const QString& folder)
{
    if (!FSources.ExportMail || !QDir().mkpath(folder))
        return false;
    RemoveManifestEntries(folder);
    const QStringList before = FolderEntries(folder);
    const bool ok = FSources.ExportMail(folder);
    QStringList written;
    const QSet<QString> old(before.begin(), before.end());
    for (const QString& name : FolderEntries(folder))
        if (!old.contains(name))
            written << name;
    QString error;
    // The manifest is written even when the export failed, so that files from a partial run are
    // removed next time.
    return WriteSyncManifest(folder, written, &error) && ok;
}

bool TSyncDevices::SyncContactsToIpod(const QString& folder)
{
    const TAddressBooks* books = FSources.Books ? FSources.Books() : nullptr;
    if (!books || !QFileInfo(folder).isDir())
        return false;
    RemoveManifestEntries(folder);
    QStringList used;
    QString error;
    bool ok = true;
    // After the first failing book the others are skipped, but the names gathered in used so far
    // still go into the manifest, with the ".vcf" they lack here.
    for (const TAddressBook* book : books->Books)
        ok = ok && book->ExportVCards(folder, &used, &error);
    QStringList written;
    for (const QString& name : std::as_const(used))
        written << name + QStringLiteral(".vcf");
    return WriteSyncManifest(folder, written, &error) && ok;
}

void TSyncDevices::SyncAutomatic()
{
    if (TtwSyncDevice* ppc = PocketPC(); ppc && ppc->IsActive() && ppc->Settings.Auto)
        SyncToPocketPC();
    if (TtwSyncDeviceiPod* ipod = IPod(); ipod && ipod->IsActive() && ipod->Settings.Auto)
        SyncToIpod();
}
