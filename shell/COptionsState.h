// What the options dialog's controls show, apart from the widgets: filled
// from the settings, kept consistent as the user clicks, and written back on
// OK in one step that either applies everything it may or nothing at all.
#pragma once
#include "shell/COptionsControls.h"

#include <QHash>
#include <QSet>

// What the windows must do after a successful write.
struct TOptionsOutcome {
    // Set when nothing was written: the error to show; the dialog stays open.
    QString Error;
    // Shown one by one after the write (privacy boxes, folders not created).
    QStringList Warnings;
    bool RestartNeeded = false;     // the mail or users folder changed
    bool MailFolderChanged = false;
    bool ScriptFolderChanged = false;
    QString OldAddressFolder;       // set when the address-book folder changed
    bool AddToTopChanged = false;
};

class TOptionsState {
public:
    void Load(const TMainSettings& settings, const TOptionsContext& context);

    QVariant Value(const QString& key) const { return FValues.value(key); }
    // A user's change, with the rules that follow a click (the server port).
    void SetValue(const QString& key, const QVariant& value);
    // A value the settings learned after Load (a password the secret store
    // answered late): taken as loaded while the user has not touched the
    // control; true when taken.
    bool TakeLoaded(const QString& key, const QVariant& value);
    QStringList Items(const QString& key) const { return FItems.value(key); }
    bool Enabled(const QString& key) const;

    // OK: writes the values into the settings and the context's run-time
    // values. A time of day that is no time changes nothing.
    TOptionsOutcome Save(TMainSettings& settings, TOptionsContext& context) const;

private:
    void SavePrivacy(TMainSettings& settings, TOptionsOutcome& outcome) const;
    void SaveColumns(TMainSettings& settings, const TOptionsContext& context) const;
    void SaveFolders(TMainSettings& settings, const TOptionsContext& context, TOptionsOutcome& outcome) const;
    bool SaveFolder(const QString& key, QString& setting, const QString& defaultName,
                    const TOptionsContext& context, TOptionsOutcome& outcome) const;

    // A control whose value is what the settings gave it writes nothing
    // back (nor does one whose group box kept its value): a setting the user
    // did not change keeps what was read, in the form it was read.
    bool Changed(const QString& key) const;
    bool ControlChanged(const TOptionControl& control) const;

    QHash<QString, QVariant> FValues;
    QHash<QString, QVariant> FLoaded;
    QHash<QString, QStringList> FItems;
    QSet<QString> FTouched;
    bool FDefaultUser = true;
    bool FShowingBackedUpFolders = false;
};
