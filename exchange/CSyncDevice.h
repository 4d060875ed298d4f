// The two sync devices over their settings ([Sync] "PPC_*" and "iPod_*"),
// the player drive's detection and its targets, and the manifest that keeps
// a sync to the files it wrote itself.
#pragma once
#include "shell/CSettingsSections.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Module bits, in the order of the modules text.
enum TSyncModule : int { smCalendar = 1, smTasks = 2, smContacts = 4, smNotes = 8, smEmail = 16 };
constexpr int kSyncModuleCount = 5;

class TtwSyncDevice {
public:
    explicit TtwSyncDevice(TSyncDeviceSettings& settings) : Settings(settings) {}
    virtual ~TtwSyncDevice() = default;

    // Read at load and written at save by the settings' own visitor.
    TSyncDeviceSettings& Settings;

    bool IsActive() const { return Settings.Enabled && !Settings.DeviceName.isEmpty(); }
    int Modules() const { return ModulesFromText(Settings.Modules); }
    void SetModules(int modules) { Settings.Modules = ModulesToText(modules); }
    bool HasModule(int module) const { return Modules() & module; }

    static QString ModulesToText(int modules);
    // Padded with "0" to five; any character but "1" is off.
    static int ModulesFromText(const QString& text);
};

// One mounted volume: its root folder and its label.
struct TSyncVolume {
    QString Root;
    QString Label;
};

class TtwSyncDeviceiPod final : public TtwSyncDevice {
public:
    using TtwSyncDevice::TtwSyncDevice;

    // The targets, empty until computed.
    QString CalendarFile, TasksFile, NotesFolder, ContactsFolder, EmailFolder;

    // Module 0 calendar, 1 tasks, 2 contacts, 3 notes, 4 e-mail.
    bool SyncTargetPresent(int module, QString* path = nullptr) const;
    // Every enabled module's target is an existing folder.
    bool TargetsInOrder() const;
    void ClearTargets();
    // The targets on a drive root, for the product name.
    void SetTargets(const QString& root, const QString& product);
};

// The mounted volumes in mount order; tests hand their own.
QList<TSyncVolume> MountedVolumes();
// A volume root showing the player's four folders; never "/".
bool IsIpodDrive(const QString& root);
// The first volume IsIpodDrive takes, or none.
std::optional<TSyncVolume> FindIpodVolume(const QList<TSyncVolume>& volumes);

// The names a sync wrote into a folder, kept in ".sorla-sync" there.
QStringList ReadSyncManifest(const QString& folder);
bool WriteSyncManifest(const QString& folder, const QStringList& names, QString* error);
// Removes the manifest's entries (plain names only, links themselves, never their targets).
void RemoveManifestEntries(const QString& folder);
// The entries of a folder, without the manifest.
QStringList FolderEntries(const QString& folder);
