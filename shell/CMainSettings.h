// The main settings file "sorla.ini" and the two key-store Booleans as one
// model: every key with its default, read and write rules, and nothing that
// needs a window.
#pragma once
#include "shell/CPaneLayout.h"
#include "shell/CSettingsSections.h"
#include "shell/CSkin.h"
#include "foundation/CSecretStore.h"

#include <QDate>
#include <QString>
#include <functional>
#include <map>

class TIniFile32;
class TSettingsKeyIo;

// The program's mailer text: product, version and build in parentheses.
QString XMailerText();

class TMainSettings {
public:
    TMailSettings Mail;
    TMessageSettings Message;
    TDefaultsSettings Defaults;
    TCalendarSettings Calendar;
    TMarksSettings Marks;
    TDragAndDropSettings DragAndDrop;
    TScriptsSettings Scripts;
    TSyncSettings Sync;
    TProgramSettings Program;
    TPositionSettings Position;
    TRegistrySettings Registry;
    TSkin Skin;
    // [MiniTavoConsoleWindow] Width was -1: the console has never been placed.
    bool ConsoleNeverPlaced = true;

    // The frame's panels, for the [Position] defaults; set before LoadIni.
    TFrameGeometry Geometry;
    // What the windows report for SaveIni; set before each save.
    TSaveState SaveState;

    // Debug-log lines of the load ("   INI section 1 done" ...).
    std::function<void(const QString&)> OnDebug;
    // The mail folder was missing and has been created: the caller sets up
    // the default junk-mail files in it.
    std::function<void()> OnMailFolderCreated;
    // The junk-scoring filter's enabled flag follows JunkFilterEnabled.
    std::function<void(bool)> OnJunkFilterEnabled;
    // TFrmMain.VerifyDefaultAccount: true when a default account is confirmed.
    std::function<bool()> VerifyDefaultAccount;
    // Today, for the default of CheckForUpdateLast; tests fix it.
    std::function<QDate()> Today;

    TMainSettings();

    // The settings file: "sorla.ini" in the data folder.
    static QString FileName();

    // Fills a password the keyring holds (SMTP, dial-up, proxy) the first
    // time it is needed, without a wait: the store is asked, and answered
    // hears when its answer is in the settings; a keyring that does not
    // answer is asked again at the next need. False when nothing was to be
    // asked (answered is not called then).
    enum class TSecret { Smtp, DialUp, Proxy };
    bool ReadSecretLater(TSecret which, std::function<void()> answered);

    // Reads the file and the key store. Sets the settings-loaded flag last;
    // an existing file that cannot be read leaves it clear (see LoadError).
    void LoadIni();
    QString LoadError() const { return FLoadError; }
    // Writes every key back; does nothing before LoadIni has finished. On a
    // failed write the file keeps its old content and error tells why.
    bool SaveIni(QString* error = nullptr);
    bool Loaded() const { return FLoaded; }
    // From now on SaveIni writes nothing for the rest of the run: a restore
    // has staged the file the next start will find.
    void Freeze() { FFrozen = true; }
    // A restore that failed staged nothing: the run's settings are saved again.
    void Thaw() { FFrozen = false; }
    bool Frozen() const { return FFrozen; }

    void SetJunkFilterEnabled(bool enabled);
    // The character set number of CharSet looked up again; that is all it
    // does, since Qt fonts carry no character set.
    void SetupCharSet();
    // The read-mark timer's interval in milliseconds.
    int ReadMarkInterval() const { return Program.MarkReadTime * 1000 + 1; }

    // The program password: stored only as a salted hash.
    void SetPrivacyPassword(const QString& password);
    bool MatchesPrivacyPassword(const QString& text) const;
    bool HasPrivacyPassword() const { return !Mail.PrivacyPassHash.isEmpty(); }

private:
    TStoredPasswordField StoredOf(TSecret which);
    void VisitKeys(TSettingsKeyIo& io);
    void VisitPreamble(TSettingsKeyIo& io);
    void VisitMail(TSettingsKeyIo& io);
    void VisitMessage(TSettingsKeyIo& io);
    void VisitDefaults(TSettingsKeyIo& io);
    void VisitCalendar(TSettingsKeyIo& io);
    void VisitMarks(TSettingsKeyIo& io);
    void VisitDragAndDrop(TSettingsKeyIo& io);
    void VisitScripts(TSettingsKeyIo& io);
    void VisitSync(TSettingsKeyIo& io);
    void VisitProgram(TSettingsKeyIo& io);
    void VisitProgramLists(TSettingsKeyIo& io);
    void VisitProgramDisplay(TSettingsKeyIo& io);
    void VisitProgramContacts(TSettingsKeyIo& io);
    void VisitProgramNetwork(TSettingsKeyIo& io);
    void VisitProgramFolders(TSettingsKeyIo& io);
    void VisitPosition(TSettingsKeyIo& io);
    void VisitSkin(TSettingsKeyIo& io);

    // A password kept in the keyring, or scrambled in the file without one;
    // the keyring is asked by ReadSecretLater, not at load.
    void SecretKey(TSettingsKeyIo& io, const QString& section, const QString& key, QString& value,
                   quint16 scrambleKey);
    void Debug(const QString& line) const;
    void LoadRegistry();
    void SaveRegistry() const;
    QString ResolveFolder(const QString& value, const QString& defaultName) const;
    QString ResolveMailFolder(const QString& value) const;
    QString OpenedToWrite() const;

    std::map<QString, TStoredPassword> FStoredPasswords; // by section and key
    bool FLoaded = false;
    bool FFrozen = false;
    QString FLoadError;
};
