/*
 * Moves the program's settings between the ini file, two registry values and the section structs
 * in memory. One walk over the keys, VisitKeys, serves both directions: LoadIni repeats it once
 * per read group, so a key's group decides when it is read, while SaveIni walks once and so writes
 * in the order of the visits. Some keys lean on others read earlier, such as the passwords on the
 * store id and the pane sizes on the index layout. Geometry, Today and the callbacks are used
 * during the load, so they have to be set before it. SaveState is consulted while saving, and
 * nothing is saved until a load has succeeded.
 */
#include "shell/CMainSettings.h"

#include "shell/CPrivacyPassword.h"
#include "shell/CSkinIni.h"

#include "foundation/CCodePages.h"
#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "foundation/CScramble.h"
#include "foundation/CSecretStore.h"
#include "foundation/CSettingsKeyIo.h"
#include "platform/CRegistry.h"
#include "platform/CVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cmath>

namespace {

// Section names of the ini file, used by load and save alike. Changing one leaves the values
// already stored under the old name unread.
const QString kMail = QStringLiteral("Mail");
const QString kMessage = QStringLiteral("Message");
const QString kDefaults = QStringLiteral("Defaults");
const QString kCalendar = QStringLiteral("Calendar");
const QString kMarks = QStringLiteral("Marks");
const QString kDragAndDrop = QStringLiteral("DragAndDrop");
const QString kScripts = QStringLiteral("Scripts");
const QString kSync = QStringLiteral("Sync");
const QString kProgram = QStringLiteral("Program");
const QString kPosition = QStringLiteral("Position");
const QString kSkin = QStringLiteral("Skin");
// The console's own window section. Only its Width is looked at here, to learn whether the window
// was ever placed.
const QString kConsoleWindow = QStringLiteral("MiniTavoConsoleWindow");

// Parent of the Mail and Program subkeys; LoadRegistry and SaveRegistry both build their paths
// from it, so they stay in step.
const QString kRegistryKey = QStringLiteral("Software\\Tavo Works Inc\\Sorla");

// Read groups of the load, in the order the debug log reports them; the keys
// after the last numbered group are read last.
constexpr int kNumberedGroups = 14;
// Works out to 15. LoadIni runs passes 1 to 15, and the last one is for keys whose defaults come
// from earlier groups or whose order does not matter.
constexpr int kLastGroup = kNumberedGroups + 1;

// Scramble keys of the four stored passwords; fixed, or stored values are lost.
constexpr quint16 kSmtpKey = 0x5A17;
constexpr quint16 kDialUpKey = 0x3C9E;
// Needed only to read an old PrivacyPass entry. The other three keys also scramble on save, but
// the program password is now stored as a hash.
constexpr quint16 kPrivacyKey = 0x71D2;
constexpr quint16 kProxyKey = 0x4B88;

// The folder ResolveMailFolder falls back to. It is a path below the data folder and not the
// section name kMail.
const QString kDefaultMailFolder = QStringLiteral("Mail\\");

// Range rules for the numeric keys. Some move a bad value to the nearest bound, others replace it
// with a fixed choice; this one is of the second kind, so 0 and 7 both become 3.
int EditorTypeRule(int v) { return v >= 1 && v <= 3 ? v : 3; }
// Anything below 1 becomes 3 and not 1; there is no upper bound, so 50 stays 50.
int ThreadLimitRule(int v) { return v < 1 ? 3 : v; }
// Only the upper end is limited: 25 becomes 10, 4 stays 4.
int ThreadDelayRule(int v) { return std::min(v, 10); }
// Moves to the nearest bound: 0 becomes 1, 14 becomes 10.
int IndexLinesRule(int v) { return std::clamp(v, 1, 10); }
// Keeps the value within 100 to 1000, so 20 becomes 100 and 5000 becomes 1000.
int MailboxDelayRule(int v) { return std::clamp(v, 100, 1000); }
int HorLinesRule(int v) { return std::max(v, 1); }
// A value outside 0 to 6 falls back to 1 and not to the nearest bound, so 9 gives 1.
int SortAddressRule(int v) { return v >= 0 && v <= 6 ? v : 1; }
// A value outside 0 to 3 becomes 3, so -1 gives 3 as well.
int AddressViewRule(int v) { return v >= 0 && v <= 3 ? v : 3; }

// Day fractions are stored times 100000; the small bias keeps a stored value
// from losing one on every save through rounding below it.
int DayFractionToStored(double fraction) { return int(std::floor(fraction * 100000 + 1e-6)); }

// Counts days from 30 December 1899, the day zero of Delphi and OLE dates: 1 January 2000 gives
// 36526. Stored numbers rest on this base, so it must not move.
int DayNumber(const QDate& date) { return int(QDate(1899, 12, 30).daysTo(date)); }

// Makes the id under which the keyring files this data folder's secrets: 16 random bytes written
// as 32 hex digits. A new id would not find secrets stored under the old one, so callers make one
// only while none is set.
QString NewStoreId()
{
    // May start uninitialized because the next line overwrites all 16 bytes.
    QByteArray bytes(16, Qt::Uninitialized);
    // Fills four 32-bit numbers, exactly the 16 bytes of the buffer. The two sizes have to change
    // together.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex());
}

// Scope guard for the closing debug line of the load.
template <class F>
struct TOnExit {
    // Runs once for each guard object destroyed, so a guard must not be copied: the copy would run
    // it again.
    F Fn;
    ~TOnExit() { Fn(); }
};
// Lets a guard be declared from a lambda without naming its type. The struct has no constructor,
// and before C++20 the compiler cannot deduce F for such a type by itself.
template <class F>
TOnExit(F) -> TOnExit<F>;

} // namespace

// Builds the text as name, version and the build in brackets, in the form "Name 1.2 (345)".
// VisitProgram writes it to the ini at each save that gets that far.
QString XMailerText()
{
    return QStringLiteral("%1 %2 (%3)")
        .arg(QLatin1StringView(SorlaVersion::kProductName), QLatin1StringView(SorlaVersion::kVersion))
        .arg(SorlaVersion::kBuild);
}

// Today is a replaceable function so that a caller can supply a fixed date. LoadIni calls it
// without testing it, so it must never be left empty.
TMainSettings::TMainSettings()
{
    Today = [] { return QDate::currentDate(); };
}

// Load and save both take the path from here. The parts are joined without a separator, so
// DataRoot has to end with one.
QString TMainSettings::FileName()
{
    return DataPaths::DataRoot() + QLatin1StringView(SorlaVersion::kProductFile) + QLatin1StringView(".ini");
}

// Passes a line to the log callback, and drops it when none is bound; callers need no check of
// their own.
void TMainSettings::Debug(const QString& line) const
{
    if (OnDebug)
        OnDebug(line);
}

// Lays the computed defaults first, then walks the keys once per group. A key missing from the
// file keeps the value its field already has, so defaults have to be in place before their group
// is read. FLoaded is set only at the very end, which is what later allows SaveIni to write.
void TMainSettings::LoadIni()
{
    // Declared before the ini so that it is destroyed after it: the closing line comes last in the
    // log, on the early return too.
    TOnExit done{[this] { Debug(QStringLiteral("   INI section done")); }};
    Debug(QStringLiteral("   Creating INI and REG"));
    TIniFile32 ini(FileName());
    Debug(QStringLiteral("    Created INI and REG"));
    if (ini.LoadFailed()) {
        // Leave the flag clear: a later save must not replace the unread file.
        FLoadError = ini.LoadError();
        Debug(QStringLiteral("   ") + FLoadError);
        return;
    }

    // These defaults depend on the screen geometry and so cannot be fixed in the struct. They must
    // be set before the passes, or they would overwrite what was read.
    const TLayoutDefaults layout = LayoutDefaultsFor(Geometry);
    Position.IdxWidth = layout.IdxWidth;
    Position.MsgWidth = layout.MsgWidth;
    Position.LeftWidth = layout.LeftWidth;
    Position.RightWidth = layout.RightWidth;
    Position.MbxHeight = layout.MbxHeight;
    Position.AdrHeight = layout.AdrHeight;
    // With no stored day the last update check counts as made today.
    Program.CheckForUpdateLast = DayNumber(Today());

    TSettingsKeyIo io(ini, TSettingsKeyIo::TMode::Load);
    // Every pass walks all the keys, but only those of the current group are read. This lets a key
    // be read late though it is visited early: MainSize_3 is visited before MessageFontSize but
    // needs its value.
    for (int group = 1; group <= kLastGroup; ++group) {
        if (group == kLastGroup) {
            // The message font size, read by now, is the default of these two.
            Defaults.MainSize_3 = Program.MessageFontSize;
            // MessageFontSize sits in group 14. Moving it to the last group would leave these two
            // with the built-in size in place of the stored one.
            Defaults.SigSize_3 = Program.MessageFontSize;
        }
        io.SetPass(group);
        VisitKeys(io);
        // The registry values are not part of the key walk; they are read at this fixed point,
        // after group 2 and before group 3.
        if (group == 2)
            LoadRegistry();
        // The last pass writes no line of its own; the exit guard's closing line follows it.
        if (group <= kNumberedGroups)
            Debug(QStringLiteral("   INI section %1 done").arg(group));
    }
    FLoaded = true;
}

// Returns true both when the file was written and when saving was skipped, because a skipped save
// is no error. False comes only from writing the file, with the reason in error.
bool TMainSettings::SaveIni(QString* error)
{
    // A start that failed before reading must never overwrite the file with defaults.
    if (!FLoaded || FFrozen)
        return true;
    // Opened afresh, so that a key the walk leaves out, such as a user script button, stays as the
    // file has it now.
    TIniFile32 ini(FileName());
    // No pass is set for a save: a single walk writes the keys in visit order, whatever their
    // groups.
    TSettingsKeyIo io(ini, TSettingsKeyIo::TMode::Save);
    VisitKeys(io);
    // The registry is written before the file, and its outcome is not part of the result.
    SaveRegistry();
    return ini.UpdateFile(error);
}

// CharSetId is derived from CharSet and is not stored. Call this after each change of CharSet, as
// the load does, or the two disagree.
void TMainSettings::SetupCharSet()
{
    Program.CharSetId = CodePages::CharsetIdOf(Program.CharSet);
}

// The load sets the switch through here too, so the callback runs in the middle of LoadIni, in
// pass 4. A handler must not count on settings of later groups then, such as MailPath in group 7.
// It is also called when the value did not change.
void TMainSettings::SetJunkFilterEnabled(bool enabled)
{
    Program.JunkFilterEnabled = enabled;
    if (OnJunkFilterEnabled)
        OnJunkFilterEnabled(enabled);
}

// Keeps a hash and not the password itself. An empty password clears the hash, which means that no
// password is set. The change reaches the file with the next save.
void TMainSettings::SetPrivacyPassword(const QString& password)
{
    Mail.PrivacyPassHash = password.isEmpty() ? QString() : HashPrivacyPassword(password);
}

// With no password set only an empty text matches, so a caller can pass whatever was typed without
// asking first whether a password exists.
bool TMainSettings::MatchesPrivacyPassword(const QString& text) const
{
    if (Mail.PrivacyPassHash.isEmpty())
        return text.isEmpty();
    return PrivacyPasswordMatches(Mail.PrivacyPassHash, text);
}

// A key that cannot be opened, or a value that is missing, leaves the present setting as it is, so
// the defaults in the struct hold on a first start.
void TMainSettings::LoadRegistry()
{
    TRegistry reg;
    if (reg.OpenKeyReadOnly(kRegistryKey + QStringLiteral("\\Mail")))
        Registry.Prompt = reg.ReadBool(QStringLiteral("Prompt"), Registry.Prompt);
    reg.CloseKey();
    if (reg.OpenKeyReadOnly(kRegistryKey + QStringLiteral("\\Program")))
        Registry.PromptMigrate = reg.ReadBool(QStringLiteral("PromptMigrate"), Registry.PromptMigrate);
    reg.CloseKey();
}

// A key that cannot be opened is passed over without a report. The two keys are handled
// separately, so a failure on one does not keep the other from being written.
void TMainSettings::SaveRegistry() const
{
    TRegistry reg;
    if (reg.OpenKey(kRegistryKey + QStringLiteral("\\Mail"), true))
        reg.WriteBool(QStringLiteral("Prompt"), Registry.Prompt);
    reg.CloseKey();
    if (reg.OpenKey(kRegistryKey + QStringLiteral("\\Program"), true))
        reg.WriteBool(QStringLiteral("PromptMigrate"), Registry.PromptMigrate);
    reg.CloseKey();
}

// The default name is resolved against the data folder first, so that the fallback handed on is a
// usable path and not the bare name, such as Attach\.
QString TMainSettings::ResolveFolder(const QString& value, const QString& defaultName) const
{
    return DataPaths::ResolveFolderSetting(value, DataPaths::ResolveDataPath(defaultName));
}

// Tries the stored folder, then the default one, and creates the default only when neither exists.
// Although const, it can change the disk and call back. A stored folder that cannot be found, say
// on a drive not connected, gives the default path, and a later save can then store that path.
QString TMainSettings::ResolveMailFolder(const QString& value) const
{
    const QString folder = DataPaths::ResolveDataPath(value);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString fallback = DataPaths::ResolveDataPath(kDefaultMailFolder);
    if (QFileInfo(fallback).isDir())
        return fallback;
    DataPaths::ForceDataDirectories(fallback);
    // Reported only when the folder had to be made, not when an existing one was used as the
    // fallback.
    if (OnMailFolderCreated)
        OnMailFolderCreated();
    return fallback;
}

// Chooses what the next start opens, in this order: a protected folder is never named and gives
// In; then the folder last open, if that option is on and one is known; then the configured
// folder. Program.Opened itself is not changed.
QString TMainSettings::OpenedToWrite() const
{
    if (SaveState.OpenFolderProtected)
        return QStringLiteral("In");
    // With the option on but no folder open, the path is empty and the configured folder is
    // written instead.
    if (Program.OpenLastUsed && !SaveState.OpenFolderPath.isEmpty())
        return SaveState.OpenFolderPath;
    return Program.Opened;
}

// Visits one stored password. The work is done by its TStoredPassword, which is kept between load
// and save; this method makes sure that the store id exists first. A data folder that never held a
// password gets no id.
void TMainSettings::SecretKey(TSettingsKeyIo& io, const QString& section, const QString& key, QString& value,
                              quint16 scrambleKey)
{
    // The keyring finds a secret by the data folder's id, made before the
    // first secret can go there.
    const auto ensureStoreId = [this] {
        if (Program.SecretStoreId.isEmpty())
            Program.SecretStoreId = NewStoreId();
    };
    // The entry is made on first use, under a name such as Mail/SMTPPass. StoredOf spells the same
    // names out and has to match them.
    TStoredPassword& stored = FStoredPasswords[section + u'/' + key];
    // Both lambdas hold references to locals of this method, so they are valid only while Custom
    // runs and must not be kept for later.
    io.Custom(
        [&, section, key, scrambleKey] {
            // Looks at the raw entry only to learn whether there is a password at all; Load below
            // does the actual reading.
            if (!io.File().ReadString(section, key, QString()).isEmpty())
                ensureStoreId();
            value = stored.Load(io.File(), section, key, scrambleKey, Program.SecretStoreId);
        },
        [&, section, key, scrambleKey] {
            // An emptied password still goes to Save, so that the stored one can be cleared, but
            // it does not cause an id to be made.
            if (!value.isEmpty())
                ensureStoreId();
            stored.Save(io.File(), section, key, value, scrambleKey, Program.SecretStoreId);
        });
}

// Pairs a password's stored state with the field that holds its text. The names must equal
// section, slash and key as SecretKey joins them; a misspelled one would quietly create a new,
// empty entry.
TStoredPasswordField TMainSettings::StoredOf(TSecret which)
{
    switch (which) {
    case TSecret::Smtp: return {FStoredPasswords[kMail + QStringLiteral("/SMTPPass")], Mail.SMTPPass};
    case TSecret::DialUp: return {FStoredPasswords[kMail + QStringLiteral("/DialUpPass")], Mail.DialUpPass};
    // Leaves the switch for the last return, so that the function returns a value on every path.
    case TSecret::Proxy: break;
    }
    return {FStoredPasswords[kProgram + QStringLiteral("/ProxyPassword")], Program.ProxyPassword};
}

// Returns true when a request was started; its answer comes later through the callback. The
// callback holds this object, so the settings must outlive the request.
bool TMainSettings::ReadSecretLater(TSecret which, std::function<void()> answered)
{
    return StoredOf(which).Ask([this, which, answered = std::move(answered)](const TSecretAnswer& answer) {
        // The pair is looked up again because the one used for asking was a temporary. The answer
        // is stored before answered runs, so that the caller finds the password in its field.
        StoredOf(which).Take(answer);
        if (answered)
            answered();
    }) != nullptr;
}

// The order here is the order of writing, and also the order of reading within one group.
// VisitPreamble must stay first: it shares group 1 with the SMTP and dial-up passwords, which need
// the store id it reads.
void TMainSettings::VisitKeys(TSettingsKeyIo& io)
{
    VisitPreamble(io);
    VisitMail(io);
    VisitMessage(io);
    VisitDefaults(io);
    VisitCalendar(io);
    VisitMarks(io);
    VisitDragAndDrop(io);
    VisitScripts(io);
    VisitSync(io);
    VisitProgram(io);
    VisitPosition(io);
    VisitSkin(io);
    io.Group(8);
    // A missing Width reads as -1 and means that the console window was never placed. Nothing is
    // written here.
    io.Custom([&] { ConsoleNeverPlaced = io.File().ReadInteger(kConsoleWindow, QStringLiteral("Width"), -1) == -1; },
              [] {});
}

// Keys of the [Mail] section. Several of them do not map one to one to a field and so carry their
// own read and write steps.
void TMainSettings::VisitMail(TSettingsKeyIo& io)
{
    TMailSettings& m = Mail;
    const auto secret = [&](const QString& key, QString& value, quint16 scrambleKey) {
        SecretKey(io, kMail, key, value, scrambleKey);
    };
    // A group holds for all keys after it until the next Group call. Moving a line across such a
    // call changes when its key is read, even if the file looks the same.
    io.Group(1);
    io.Text(kMail, QStringLiteral("SMTP"), m.SMTP);
    io.Bool(kMail, QStringLiteral("SMTPAuth"), m.SMTPAuth);
    io.Text(kMail, QStringLiteral("SMTPUser"), m.SMTPUser);
    secret(QStringLiteral("SMTPPass"), m.SMTPPass, kSmtpKey);
    // Read as text, so that an entry that is no number can be told apart: "1" gives 1, while "abc"
    // or a missing entry gives 2.
    io.Custom(
        [&] {
            bool ok = false;
            const int type = io.File().ReadString(kMail, QStringLiteral("SMTPAuthType"), QStringLiteral("2")).toInt(&ok);
            m.SMTPAuthType = ok ? type : 2;
        },
        [&] { io.File().WriteInteger(kMail, QStringLiteral("SMTPAuthType"), m.SMTPAuthType); });
    io.Bool(kMail, QStringLiteral("SMTPSSL"), m.SMTPSSL);
    io.Bool(kMail, QStringLiteral("SMTPTLS"), m.SMTPTLS);
    // Memory holds the resolved folder and the file the form ToStored makes of it, so the path has
    // to be converted in both directions.
    io.Custom([&] { m.AttachPath = ResolveFolder(io.File().ReadString(kMail, QStringLiteral("AttachPath"), m.AttachPath),
                                                 QStringLiteral("Attach\\")); },
              [&] { io.File().WriteString(kMail, QStringLiteral("AttachPath"), DataPaths::ToStored(m.AttachPath)); });
    io.Group(3);
    // Two switches in the file stand for three modes: Headers off is None, Headers alone is Short,
    // both on is Full. With Headers off the second switch is not looked at, and with neither entry
    // present the mode is Short.
    io.Custom(
        [&] {
            if (!io.File().ReadBool(kMail, QStringLiteral("Headers"), true))
                m.HeaderMode = THeaderMode::None;
            else
                m.HeaderMode = io.File().ReadBool(kMail, QStringLiteral("FullHeaders"), false) ? THeaderMode::Full
                                                                                             : THeaderMode::Short;
        },
        [&] {
            io.File().WriteBool(kMail, QStringLiteral("Headers"), m.HeaderMode != THeaderMode::None);
            io.File().WriteBool(kMail, QStringLiteral("FullHeaders"), m.HeaderMode == THeaderMode::Full);
        });
    io.Bool(kMail, QStringLiteral("FastRead"), m.FastRead);
    io.Bool(kMail, QStringLiteral("Single"), m.Single);
    io.Group(1);
    io.Bool(kMail, QStringLiteral("SendOnCheck"), m.SendOnCheck);
    // The group changes for a single key and then back. The place in the walk keeps its position
    // in the file, and the group alone decides when it is read.
    io.Group(kLastGroup);
    io.Bool(kMail, QStringLiteral("ViewAttach"), m.ViewAttach);
    io.Group(1);
    io.Bool(kMail, QStringLiteral("AutoDial"), m.AutoDial);
    io.Bool(kMail, QStringLiteral("AutoHangup"), m.AutoHangup);
    io.Text(kMail, QStringLiteral("RAS"), m.RAS);
    secret(QStringLiteral("DialUpPass"), m.DialUpPass, kDialUpKey);
    io.Custom(
        [&] {
            // The old reversible program password becomes a hash once.
            const QString plain =
                UnscrambleText(io.File().ReadString(kMail, QStringLiteral("PrivacyPass"), QString()), kPrivacyKey);
            // Read before the old password is considered: an existing hash wins, so an old entry
            // still in the file cannot replace a newer password.
            m.PrivacyPassHash = io.File().ReadString(kMail, QStringLiteral("PrivacyPassHash"), m.PrivacyPassHash);
            if (!plain.isEmpty() && m.PrivacyPassHash.isEmpty())
                SetPrivacyPassword(plain);
        },
        [&] {
            // Blanks the old entry, so that after the first save the readable form is gone and
            // only the hash is left.
            io.File().WriteString(kMail, QStringLiteral("PrivacyPass"), QString());
            io.File().WriteString(kMail, QStringLiteral("PrivacyPassHash"), m.PrivacyPassHash);
        });
    io.Bool(kMail, QStringLiteral("QueryAttach"), m.QueryAttach);
    io.Bool(kMail, QStringLiteral("QueryDelAttach"), m.QueryDelAttach);
    io.Bool(kMail, QStringLiteral("DelAttachAlways"), m.DelAttachAlways);
    io.Bool(kMail, QStringLiteral("OverwriteAttach"), m.OverwriteAttach);
    io.Text(kMail, QStringLiteral("OverwriteExt"), m.OverwriteExt);
    io.Text(kMail, QStringLiteral("ComposeShowHeaders"), m.ComposeShowHeaders);
    io.Custom([&] { m.DefaultAccount = io.File().ReadString(kMail, QStringLiteral("DefaultAccount"), m.DefaultAccount); },
              [&] {
                  // Written only when the callback is bound and confirms the account. Otherwise
                  // the entry in the file stays as it was.
                  if (VerifyDefaultAccount && VerifyDefaultAccount())
                      io.File().WriteString(kMail, QStringLiteral("DefaultAccount"), m.DefaultAccount);
              });
    io.Custom([&] { m.DefaultNewsAccount = io.File().ReadString(kMail, QStringLiteral("DefaultNewsAccount"),
                                                                m.DefaultNewsAccount); },
              [&] {
                  // An empty name is not written, so the file keeps the last one that was.
                  if (!m.DefaultNewsAccount.isEmpty())
                      io.File().WriteString(kMail, QStringLiteral("DefaultNewsAccount"), m.DefaultNewsAccount);
              });
    io.Group(kLastGroup);
    io.Bool(kMail, QStringLiteral("ShowMonoFont"), m.ShowMonoFont);
}

// Quoting and wrapping are read in the first pass, the reply, forward and bounce texts with their
// footers in the last.
void TMainSettings::VisitMessage(TSettingsKeyIo& io)
{
    TMessageSettings& m = Message;
    io.Group(1);
    io.Text(kMessage, QStringLiteral("QuoteChar"), m.QuoteChar, kfQuoted);
    io.Bool(kMessage, QStringLiteral("UseQuoteChar"), m.UseQuoteChar);
    io.Bool(kMessage, QStringLiteral("QuoteForwards"), m.QuoteForwards);
    io.Bool(kMessage, QStringLiteral("Reflow"), m.Reflow);
    io.Bool(kMessage, QStringLiteral("QuoteWrap"), m.QuoteWrap);
    io.Int(kMessage, QStringLiteral("WrapAt"), m.WrapAt);
    io.Bool(kMessage, QStringLiteral("QuoteSel"), m.QuoteSel);
    io.Bool(kMessage, QStringLiteral("CursorBelow"), m.CursorBelow);
    io.Bool(kMessage, QStringLiteral("QuoteReplies"), m.QuoteReplies);
    io.Bool(kMessage, QStringLiteral("WrapAll"), m.WrapAll);
    io.Int(kMessage, QStringLiteral("WrapAllAt"), m.WrapAllAt);
    io.Group(kLastGroup);
    io.Bool(kMessage, QStringLiteral("AutoCompletePopup"), m.AutoCompletePopup);
    io.Bool(kMessage, QStringLiteral("Spell"), m.Spell);
    io.Bool(kMessage, QStringLiteral("UseReplyHeader"), m.UseReplyHeader);
    io.Lines(kMessage, QStringLiteral("ReplyHeader"), m.ReplyHeader);
    io.Bool(kMessage, QStringLiteral("UseForwardHeader"), m.UseForwardHeader);
    io.Lines(kMessage, QStringLiteral("ForwardHeader"), m.ForwardHeader);
    io.Bool(kMessage, QStringLiteral("UseBounceHeader"), m.UseBounceHeader);
    io.Lines(kMessage, QStringLiteral("BounceHeader"), m.BounceHeader);
    io.Bool(kMessage, QStringLiteral("UseFooterR"), m.UseFooterR);
    io.Bool(kMessage, QStringLiteral("UseFooterF"), m.UseFooterF);
    io.Bool(kMessage, QStringLiteral("UseFooterB"), m.UseFooterB);
    io.Lines(kMessage, QStringLiteral("FooterL"), m.FooterL);
}

void TMainSettings::VisitDefaults(TSettingsKeyIo& io)
{
    TDefaultsSettings& d = Defaults;
    // Must stay in the last group: MainSize_3 and SigSize_3 take the message font size as their
    // default. With a stored MessageFontSize of 12 and no MainSize_3, the new-message size becomes
    // 12.
    io.Group(kLastGroup);
    io.Bool(kDefaults, QStringLiteral("BackColour"), d.BackColour);
    io.Int(kDefaults, QStringLiteral("BackCol"), d.BackCol);
    io.Bool(kDefaults, QStringLiteral("FontBody"), d.FontBody);
    io.Text(kDefaults, QStringLiteral("MainFont"), d.MainFont);
    io.Int(kDefaults, QStringLiteral("MainSize_3"), d.MainSize_3);
    io.Int(kDefaults, QStringLiteral("MainStyle"), d.MainStyle);
    io.Int(kDefaults, QStringLiteral("MainCol"), d.MainCol);
    io.Bool(kDefaults, QStringLiteral("FontSig"), d.FontSig);
    io.Text(kDefaults, QStringLiteral("SigFont"), d.SigFont);
    io.Int(kDefaults, QStringLiteral("SigSize_3"), d.SigSize_3);
    io.Int(kDefaults, QStringLiteral("SigStyle"), d.SigStyle);
    io.Int(kDefaults, QStringLiteral("SigCol"), d.SigCol);
    io.Bool(kDefaults, QStringLiteral("DefFormat"), d.DefFormat);
    io.Int(kDefaults, QStringLiteral("Format"), d.Format);
    io.Int(kDefaults, QStringLiteral("FormatLast"), d.FormatLast);
    io.Bool(kDefaults, QStringLiteral("DefSig"), d.DefSig);
    io.Bool(kDefaults, QStringLiteral("DefSigOn"), d.DefSigOn);
    io.Bool(kDefaults, QStringLiteral("SigLast"), d.SigLast);
}

void TMainSettings::VisitCalendar(TSettingsKeyIo& io)
{
    TCalendarSettings& c = Calendar;
    // Visits a time of day held as a fraction of a day and stored as a whole number. 9:00 is
    // 0.375, is stored as 37500 and reads back as 0.375. 8:00 is a third, is stored as 33333 and
    // reads back as 0.33333, which the next save again stores as 33333.
    const auto fraction = [&](const QString& key, double& value) {
        io.Custom([&, key] { value = io.File().ReadInteger(kCalendar, key, DayFractionToStored(value)) / 100000.0; },
                  [&, key] { io.File().WriteInteger(kCalendar, key, DayFractionToStored(value)); });
    };
    io.Group(3);
    io.Int(kCalendar, QStringLiteral("TodayLayout"), c.TodayLayout);
    io.Int(kCalendar, QStringLiteral("TodayDays"), c.TodayDays);
    io.Int(kCalendar, QStringLiteral("TodayTasks"), c.TodayTasks);
    io.Int(kCalendar, QStringLiteral("StartOfWeek"), c.StartOfWeek);
    fraction(QStringLiteral("DayBegins"), c.DayBegins);
    fraction(QStringLiteral("DayEnds"), c.DayEnds);
    io.Text(kCalendar, QStringLiteral("WorkDays"), c.WorkDays);
    io.Bool(kCalendar, QStringLiteral("WeekNumbers"), c.WeekNumbers);
    io.Bool(kCalendar, QStringLiteral("ExportUTC"), c.ExportUTC);
}

void TMainSettings::VisitMarks(TSettingsKeyIo& io)
{
    io.Group(kLastGroup);
    // Keys count from 1 and the array from 0, so Desc1 is Desc[0]. Names and colours have separate
    // loops so that the file lists the names first and then the colours.
    for (int n = 0; n < kMarkCount; ++n) {
        const QString key = QStringLiteral("Desc%1").arg(n + 1);
        QString& desc = Marks.Desc[size_t(n)];
        // A name longer than the limit is cut while reading; the save writes the name as it stands
        // in memory.
        io.Custom([&, key] { desc = io.File().ReadString(kMarks, key, desc).left(kMarkNameLength); },
                  [&, key] { io.File().WriteString(kMarks, key, desc); });
    }
    for (int n = 0; n < kMarkCount; ++n)
        io.Int(kMarks, QStringLiteral("Col%1").arg(n + 1), Marks.Col[size_t(n)]);
}

void TMainSettings::VisitDragAndDrop(TSettingsKeyIo& io)
{
    TDragAndDropSettings& d = DragAndDrop;
    io.Group(kLastGroup);
    io.Bool(kDragAndDrop, QStringLiteral("AutoScript"), d.AutoScript);
    io.Bool(kDragAndDrop, QStringLiteral("AutoCopy"), d.AutoCopy);
    io.Bool(kDragAndDrop, QStringLiteral("AutoIn"), d.AutoIn);
    io.Bool(kDragAndDrop, QStringLiteral("AutoOut"), d.AutoOut);
    io.Bool(kDragAndDrop, QStringLiteral("Forward"), d.Forward);
}

void TMainSettings::VisitScripts(TSettingsKeyIo& io)
{
    TScriptsSettings& s = Scripts;
    io.Group(2);
    // The two old script entries are read but not written by the save.
    io.Text(kScripts, QStringLiteral("Incoming"), s.Incoming, kfReadOnly);
    io.Text(kScripts, QStringLiteral("Outgoing"), s.Outgoing, kfReadOnly);
    // Derived from the two entries above and not stored. It has to follow them in the same group,
    // or it would test empty texts.
    io.Custom([&] { s.ConvertScripts = !s.Incoming.isEmpty() || !s.Outgoing.isEmpty(); }, [] {});
    // The scripts window writes the user buttons; here they are only read.
    io.Group(kLastGroup);
    // These keys count from 0, unlike the marks and user mailboxes, so Button0Script belongs to
    // the first slot.
    for (int digit = 0; digit < kUserScriptButtons; ++digit) {
        io.Text(kScripts, QStringLiteral("Button%1Script").arg(digit), s.ButtonScript[size_t(digit)], kfReadOnly);
        io.Text(kScripts, QStringLiteral("Button%1Desc").arg(digit), s.ButtonDesc[size_t(digit)], kfReadOnly);
    }
}

void TMainSettings::VisitSync(TSettingsKeyIo& io)
{
    io.Group(3);
    // Visits one device, with its prefix in front of each key, as in PPC_Days. Both devices share
    // the same set of keys but for the folder.
    const auto device = [&](const QString& prefix, TSyncDeviceSettings& d) {
        const QString enabledKey = prefix + QStringLiteral("_Enabled");
        // Every device starts disabled, whatever was stored.
        io.Custom([&] { d.Enabled = false; }, [&, enabledKey] { io.File().WriteBool(kSync, enabledKey, d.Enabled); });
        io.Text(kSync, prefix + QStringLiteral("_DeviceName"), d.DeviceName);
        io.Bool(kSync, prefix + QStringLiteral("_Auto"), d.Auto);
        io.Text(kSync, prefix + QStringLiteral("_Modules"), d.Modules);
        io.Int(kSync, prefix + QStringLiteral("_Days"), d.Days);
        // Only this device has a folder entry; for the other one DeviceFolder is neither read nor
        // written.
        if (prefix == QStringLiteral("PPC"))
            io.Text(kSync, QStringLiteral("PPC_DeviceFolder"), d.DeviceFolder);
    };
    device(QStringLiteral("PPC"), Sync.PPC);
    device(QStringLiteral("iPod"), Sync.iPod);
}

// Visits the [Program] section, with the larger blocks in methods of their own. Each of those
// starts by setting its group, so it does not depend on the group in force at the call.
void TMainSettings::VisitProgram(TSettingsKeyIo& io)
{
    TProgramSettings& p = Program;
    io.Group(2);
    io.Bool(kProgram, QStringLiteral("PassStart"), p.PassStart);
    io.Bool(kProgram, QStringLiteral("PassOptions"), p.PassOptions);
    io.Bool(kProgram, QStringLiteral("PassAccounts"), p.PassAccounts);
    io.Bool(kProgram, QStringLiteral("PassRemote"), p.PassRemote);
    io.Bool(kProgram, QStringLiteral("PassFilters"), p.PassFilters);
    io.Bool(kProgram, QStringLiteral("PassScripts"), p.PassScripts);
    io.Bool(kProgram, QStringLiteral("PassSheet"), p.PassSheet);
    io.Bool(kProgram, QStringLiteral("PassSecurity"), p.PassSecurity);

    io.Group(kLastGroup);
    // The two belong together and are written only when a login name is set. Without one, the save
    // leaves both entries as the file has them.
    io.Custom(
        [&] {
            p.AutoLogin = io.File().ReadBool(kProgram, QStringLiteral("AutoLogin"), p.AutoLogin);
            p.LoginAs = io.File().ReadString(kProgram, QStringLiteral("LoginAs"), p.LoginAs);
        },
        [&] {
            if (p.LoginAs.isEmpty())
                return;
            io.File().WriteBool(kProgram, QStringLiteral("AutoLogin"), p.AutoLogin);
            io.File().WriteString(kProgram, QStringLiteral("LoginAs"), p.LoginAs);
        });
    io.Group(2);
    io.Bool(kProgram, QStringLiteral("OnStartHelpFly"), p.OnStartHelpFly);
    io.Bool(kProgram, QStringLiteral("CheckOnStart"), p.CheckOnStart);
    io.Group(6);
    io.Bool(kProgram, QStringLiteral("OpenLastUsed"), p.OpenLastUsed);
    // An empty entry reads as In, so that Opened always names a folder after the load. The save
    // writes the choice of OpenedToWrite and not the field.
    io.Custom(
        [&] {
            p.Opened = io.File().ReadString(kProgram, QStringLiteral("Opened"), p.Opened);
            if (p.Opened.isEmpty())
                p.Opened = QStringLiteral("In");
        },
        [&] { io.File().WriteString(kProgram, QStringLiteral("Opened"), OpenedToWrite()); });
    io.Text(kProgram, QStringLiteral("DefaultMailbox"), p.DefaultMailbox);
    io.Group(2);
    io.Bool(kProgram, QStringLiteral("CheckForUpdateAuto"), p.CheckForUpdateAuto);
    // A day number as DayNumber counts it; LoadIni has put today's there in case the entry is
    // missing.
    io.Int(kProgram, QStringLiteral("CheckForUpdateLast"), p.CheckForUpdateLast);
    io.Text(kProgram, QStringLiteral("CheckForUpdateURL"), p.CheckForUpdateURL);
    // Stamps the file with the program version that saved it last. Neither entry is read back
    // here.
    io.Custom([] {}, [&] {
        io.File().WriteString(kProgram, QStringLiteral("Version"), QLatin1StringView(SorlaVersion::kVersion));
        io.File().WriteString(kProgram, QStringLiteral("XMailer"), XMailerText());
    });

    io.Bool(kProgram, QStringLiteral("HideForm"), p.HideForm);
    io.Bool(kProgram, QStringLiteral("MinToTray"), p.MinToTray);
    io.Bool(kProgram, QStringLiteral("ShowHints"), p.ShowHints);
    io.Bool(kProgram, QStringLiteral("ErrorsToFront"), p.ErrorsToFront);
    io.Bool(kProgram, QStringLiteral("ErrorsWhileOnline"), p.ErrorsWhileOnline);
    // The field tells how the window was at the last exit and is not kept up to date. The save
    // therefore takes the state from SaveState.
    io.Custom([&] { p.RemoteVisible = io.File().ReadBool(kProgram, QStringLiteral("RemoteVisible"), p.RemoteVisible); },
              [&] { io.File().WriteBool(kProgram, QStringLiteral("RemoteVisible"), SaveState.RemoteWindowVisible); });
    io.Bool(kProgram, QStringLiteral("ErrorVisible"), p.ErrorVisible);
    io.Bool(kProgram, QStringLiteral("ErrorDocked"), p.ErrorDocked);
    io.Bool(kProgram, QStringLiteral("ActiveFocus"), p.ActiveFocus);
    io.Group(4);
    io.Text(kProgram, QStringLiteral("FocusHistory"), p.FocusHistory);
    io.Text(kProgram, QStringLiteral("SearchHistory"), p.SearchHistory);
    io.Group(11);
    io.Bool(kProgram, QStringLiteral("CloseOnReply"), p.CloseOnReply);
    io.Bool(kProgram, QStringLiteral("ConfirmClose"), p.ConfirmClose);
    io.Bool(kProgram, QStringLiteral("EmptyTrash"), p.EmptyTrash);
    io.Group(3);
    io.Bool(kProgram, QStringLiteral("OnLine"), p.OnLine);

    VisitProgramLists(io);
    VisitProgramDisplay(io);
    VisitProgramContacts(io);
    VisitProgramNetwork(io);
    VisitProgramFolders(io);

    // Written last because a save can still make the store id while it handles a password, up to
    // ProxyPassword. Written earlier, a new id would be missing from the file and the next start
    // could not find the secrets.
    io.Custom([] {}, [&] {
        io.File().WriteString(kProgram, QStringLiteral("CryptDefaultPassword"), p.CryptDefaultPassword);
        io.File().WriteString(kProgram, QStringLiteral("SecretStoreId"), p.SecretStoreId);
        io.File().WriteString(kProgram, QStringLiteral("CryptKeySalt"), p.CryptKeySalt);
        io.File().WriteInteger(kProgram, QStringLiteral("SystemCodePage"), p.SystemCodePage);
    });
}

void TMainSettings::VisitPreamble(TSettingsKeyIo& io)
{
    // Read first: the code page decodes old texts, the store id finds the
    // passwords; they are written at the end of [Program].
    TProgramSettings& p = Program;
    io.Group(1);
    io.Custom(
        [&] {
            TIniFile32& ini = io.File();
            p.SystemCodePage = ini.ReadInteger(kProgram, QStringLiteral("SystemCodePage"), p.SystemCodePage);
            // Takes effect at once and for the whole program, so it comes before the first text is
            // read.
            CodePages::SetSystemCodePage(p.SystemCodePage);
            p.CryptDefaultPassword = ini.ReadString(kProgram, QStringLiteral("CryptDefaultPassword"), p.CryptDefaultPassword);
            p.SecretStoreId = ini.ReadString(kProgram, QStringLiteral("SecretStoreId"), p.SecretStoreId);
            p.CryptKeySalt = ini.ReadString(kProgram, QStringLiteral("CryptKeySalt"), p.CryptKeySalt);
        },
        [] {});
}

// Settings of the toolbar, the folder tree and the message index. The groups change often because
// the read order and the order in the file differ.
void TMainSettings::VisitProgramLists(TSettingsKeyIo& io)
{
    TProgramSettings& p = Program;
    io.Group(kLastGroup);
    io.Bool(kProgram, QStringLiteral("ShowToolbar"), p.ShowToolbar);
    io.Group(3);
    io.Text(kProgram, QStringLiteral("ToolbarOrder2"), p.ToolbarOrder2);
    io.Bool(kProgram, QStringLiteral("ToolbarSmall"), p.ToolbarSmall);
    io.Bool(kProgram, QStringLiteral("ToolbarText"), p.ToolbarText);
    io.Bool(kProgram, QStringLiteral("ToolbarWin"), p.ToolbarWin);
    io.AlwaysOne(kProgram, QStringLiteral("UseSimpleTabs"), p.UseSimpleTabs);
    io.Group(12);
    io.Bool(kProgram, QStringLiteral("LockSectionsL"), p.LockSectionsL);
    io.Bool(kProgram, QStringLiteral("LockSectionsR"), p.LockSectionsR);
    io.Group(4);
    io.Text(kProgram, QStringLiteral("MailboxShortcuts"), p.MailboxShortcuts);
    io.Group(8);
    // UserMbx1 belongs to the first array element, since the keys count from 1.
    for (int n = 0; n < kUserMailboxes; ++n)
        io.Text(kProgram, QStringLiteral("UserMbx%1").arg(n + 1), p.UserMbx[size_t(n)]);
    io.Bool(kProgram, QStringLiteral("UseAltForMbx"), p.UseAltForMbx);

    io.Group(7);
    // Visits the open or closed state of a branch of the folder tree. It is written only while the
    // tree has nodes; without them the value would say nothing, so the file keeps the last real
    // state.
    const auto expanded = [&](const QString& key, bool& value) {
        io.Custom([&, key] { value = io.File().ReadBool(kProgram, key, value); },
                  [&, key] {
                      if (SaveState.FolderTreeNodesExist)
                          io.File().WriteBool(kProgram, key, value);
                  });
    };
    expanded(QStringLiteral("MailboxLocalExpanded"), p.MailboxLocalExpanded);
    expanded(QStringLiteral("MailboxSystemExpanded"), p.MailboxSystemExpanded);
    expanded(QStringLiteral("MailboxAccountsExpanded"), p.MailboxAccountsExpanded);
    io.Bool(kProgram, QStringLiteral("GroupLocals"), p.GroupLocals);
    io.AlwaysOne(kProgram, QStringLiteral("ShowAccountsOnline"), p.ShowAccountsOnline);
    io.Bool(kProgram, QStringLiteral("ShowSpecialMailboxes"), p.ShowSpecialMailboxes);
    io.Bool(kProgram, QStringLiteral("ShowOnlineFoldersOnTop"), p.ShowOnlineFoldersOnTop);
    io.Bool(kProgram, QStringLiteral("ShowOnlineFolders"), p.ShowOnlineFolders);
    io.Bool(kProgram, QStringLiteral("ShowChildrenTotals"), p.ShowChildrenTotals);
    io.Bool(kProgram, QStringLiteral("ShowTabs"), p.ShowTabs);
    io.Bool(kProgram, QStringLiteral("ShowShowOnly"), p.ShowShowOnly);
    io.Bool(kProgram, QStringLiteral("IncludeTrashInNewMail"), p.IncludeTrashInNewMail);
    io.Group(9);
    // Read and limited to 100 to 1000 but not written by the save, so the entry stays just as it
    // was put in the file.
    io.Clamped(kProgram, QStringLiteral("MailboxDelay"), p.MailboxDelay, MailboxDelayRule, kfReadOnly);

    io.Group(3);
    io.Bool(kProgram, QStringLiteral("ThreadMessages"), p.ThreadMessages);
    io.Bool(kProgram, QStringLiteral("ThreadBy1"), p.ThreadBy1);
    io.Bool(kProgram, QStringLiteral("ThreadBy2"), p.ThreadBy2);
    io.Bool(kProgram, QStringLiteral("ThreadBy3"), p.ThreadBy3);
    io.Bool(kProgram, QStringLiteral("IndexOnlyNames"), p.IndexOnlyNames);
    // Has to be read before group 12, where VisitPosition uses it to choose between widths and
    // heights.
    io.Bool(kProgram, QStringLiteral("IndexNarrow"), p.IndexNarrow);
    io.Bool(kProgram, QStringLiteral("ItalicizeSent"), p.ItalicizeSent);
    io.Bool(kProgram, QStringLiteral("DisplayLocalTime"), p.DisplayLocalTime);
    io.Bool(kProgram, QStringLiteral("DisplayShortTime"), p.DisplayShortTime);
    io.Bool(kProgram, QStringLiteral("DisplayShadeTime"), p.DisplayShadeTime);
    io.Group(7);
    io.Int(kProgram, QStringLiteral("Sort"), p.Sort);
    io.Int(kProgram, QStringLiteral("Sort2"), p.Sort2);
    io.Bool(kProgram, QStringLiteral("SortDir"), p.SortDir);
    io.AlwaysOne(kProgram, QStringLiteral("PersistentSorting"), p.PersistentSorting);
    io.Bool(kProgram, QStringLiteral("UnderlineSenders"), p.UnderlineSenders);
    io.Bool(kProgram, QStringLiteral("IndexStatus"), p.IndexStatus);
    io.Bool(kProgram, QStringLiteral("IndexOnlineToolbar"), p.IndexOnlineToolbar);
    io.Group(4);
    io.Text(kProgram, QStringLiteral("IndexTabs"), p.IndexTabs);
    io.Group(3);
    io.Bool(kProgram, QStringLiteral("AddToTop"), p.AddToTop);
    io.Bool(kProgram, QStringLiteral("Grid"), p.Grid);
    io.Clamped(kProgram, QStringLiteral("IndexLines"), p.IndexLines, IndexLinesRule);
    io.Group(8);
    io.Bool(kProgram, QStringLiteral("ShadeCols"), p.ShadeCols);
    io.Int(kProgram, QStringLiteral("VertShade"), p.VertShade);
    io.Bool(kProgram, QStringLiteral("HorShade"), p.HorShade);
    io.Clamped(kProgram, QStringLiteral("HorLines"), p.HorLines, HorLinesRule);
    io.Text(kProgram, QStringLiteral("ColOrder_v3"), p.ColOrder_v3);
    for (int n = 0; n < kUserColumns; ++n)
        io.Text(kProgram, QStringLiteral("UserCol%1").arg(n + 1), p.UserCol[size_t(n)]);
    io.Group(9);
    io.Bool(kProgram, QStringLiteral("DragSelectInIndex"), p.DragSelectInIndex);
    io.Bool(kProgram, QStringLiteral("CourierCompatibility"), p.CourierCompatibility, kfReadOnly);
    io.Group(3);
    io.Bool(kProgram, QStringLiteral("MarkReadAuto"), p.MarkReadAuto);
    io.Int(kProgram, QStringLiteral("MarkReadTime"), p.MarkReadTime);
    io.Group(9);
    io.Text(kProgram, QStringLiteral("IndexFont"), p.IndexFont);
    io.Int(kProgram, QStringLiteral("IndexFontSize"), p.IndexFontSize);
}

// Settings for showing and composing messages: headers, fonts, quote colours, editor and
// shortcuts.
void TMainSettings::VisitProgramDisplay(TSettingsKeyIo& io)
{
    TProgramSettings& p = Program;
    io.Group(4);
    io.Bool(kProgram, QStringLiteral("ShowInLine"), p.ShowInLine);
    io.Bool(kProgram, QStringLiteral("ShowAttOnTop"), p.ShowAttOnTop);
    io.Bool(kProgram, QStringLiteral("DisplayHeadersSubject"), p.DisplayHeadersSubject);
    io.Bool(kProgram, QStringLiteral("DisplayHeadersDate"), p.DisplayHeadersDate);
    io.Bool(kProgram, QStringLiteral("DisplayHeadersDivider"), p.DisplayHeadersDivider);
    io.Bool(kProgram, QStringLiteral("DisplayHeadersTitle"), p.DisplayHeadersTitle);
    io.Group(9);
    io.Text(kProgram, QStringLiteral("HeaderDivider"), p.HeaderDivider, kfReadOnly);
    io.Group(3);
    io.Bool(kProgram, QStringLiteral("ShowPreview"), p.ShowPreview);
    io.Bool(kProgram, QStringLiteral("ShowPreviewToolbar"), p.ShowPreviewToolbar);
    io.Bool(kProgram, QStringLiteral("ShowInstantReply"), p.ShowInstantReply);
    io.Bool(kProgram, QStringLiteral("DisableInstantReplySig"), p.DisableInstantReplySig);
    io.Group(4);
    io.Bool(kProgram, QStringLiteral("ShowImages"), p.ShowImages);
    io.Bool(kProgram, QStringLiteral("SanitizeHTML"), p.SanitizeHTML);
    io.Bool(kProgram, QStringLiteral("StripHTML"), p.StripHTML);
    io.Group(11);
    io.Bool(kProgram, QStringLiteral("ColourQuoted"), p.ColourQuoted);
    io.Bool(kProgram, QStringLiteral("ItalicizeQuoted"), p.ItalicizeQuoted);
    for (int n = 0; n < kQuoteColours; ++n)
        io.Int(kProgram, QStringLiteral("ColQuote%1").arg(n + 1), p.ColQuote[size_t(n)]);
    io.Group(14);
    io.Text(kProgram, QStringLiteral("MessageFont"), p.MessageFont);
    // Stays in a group before the last, because LoadIni copies it as the default of two compose
    // sizes before the last pass.
    io.Int(kProgram, QStringLiteral("MessageFontSize"), p.MessageFontSize);
    io.Group(9);
    io.Text(kProgram, QStringLiteral("MessageMonoFont"), p.MessageMonoFont);
    io.Int(kProgram, QStringLiteral("MessageMonoFontSize"), p.MessageMonoFontSize);
    io.Text(kProgram, QStringLiteral("NoteFont"), p.NoteFont);
    io.Int(kProgram, QStringLiteral("NoteFontSize"), p.NoteFontSize);
    io.Int(kProgram, QStringLiteral("FontSizeBias"), p.FontSizeBias, kfReadOnly);
    io.Group(4);
    // The derived id is set in the same step, so that later groups already find CharSetId matching
    // CharSet.
    io.Custom(
        [&] {
            p.CharSet = io.File().ReadString(kProgram, QStringLiteral("CharSet"), p.CharSet);
            SetupCharSet();
        },
        [&] { io.File().WriteString(kProgram, QStringLiteral("CharSet"), p.CharSet); });

    io.Group(3);
    io.Clamped(kProgram, QStringLiteral("EditorType"), p.EditorType, EditorTypeRule);
    io.Bool(kProgram, QStringLiteral("ComposeRuler"), p.ComposeRuler);
    io.Bool(kProgram, QStringLiteral("ComposeLineNumbers"), p.ComposeLineNumbers);
    io.Bool(kProgram, QStringLiteral("UseSignaturePane"), p.UseSignaturePane);
    io.Bool(kProgram, QStringLiteral("SendWithAltN"), p.SendWithAltN);
    io.Bool(kProgram, QStringLiteral("StripSigdash"), p.StripSigdash);
    io.Group(11);
    io.Bool(kProgram, QStringLiteral("ConfirmEmptySubject"), p.ConfirmEmptySubject);
    io.Bool(kProgram, QStringLiteral("SpellCheck"), p.SpellCheck);
    io.Bool(kProgram, QStringLiteral("SpellProceed"), p.SpellProceed);
    io.Bool(kProgram, QStringLiteral("AskSpell"), p.AskSpell);
    io.Int(kProgram, QStringLiteral("SMTPThreshold"), p.SMTPThreshold);
    io.Bool(kProgram, QStringLiteral("QPOff"), p.QPOff);
    io.Bool(kProgram, QStringLiteral("QPHeaders"), p.QPHeaders);
    // The field has another name than its key because a C++ name cannot begin with a digit.
    io.Bool(kProgram, QStringLiteral("8bit"), p.EightBit);
    io.Bool(kProgram, QStringLiteral("EncodeAttIn"), p.EncodeAttIn);
    io.Bool(kProgram, QStringLiteral("EncodeAttOut"), p.EncodeAttOut);
    io.Group(4);
    io.Bool(kProgram, QStringLiteral("ShortcutsEnabled"), p.ShortcutsEnabled);
    // An empty entry stands for a space, so that after the load there is always a shortcut
    // character.
    io.Custom(
        [&] {
            p.ShortcutsChar = io.File().ReadString(kProgram, QStringLiteral("ShortcutsChar"), p.ShortcutsChar);
            if (p.ShortcutsChar.isEmpty())
                p.ShortcutsChar = QStringLiteral(" ");
        },
        [&] { io.File().WriteString(kProgram, QStringLiteral("ShortcutsChar"), p.ShortcutsChar); });
    io.Int(kProgram, QStringLiteral("EmailHistoryMax"), p.EmailHistoryMax);
    io.Bool(kProgram, QStringLiteral("EmailHistoryEnc"), p.EmailHistoryEnc);
    io.Bool(kProgram, QStringLiteral("UseWindowsSelection"), p.UseWindowsSelection);
}

void TMainSettings::VisitProgramContacts(TSettingsKeyIo& io)
{
    TProgramSettings& p = Program;
    io.Group(7);
    io.Text(kProgram, QStringLiteral("Addresses"), p.Addresses, kfQuoted);
    // The save takes the open address book from SaveState and also updates the two fields. With no
    // book open it returns early, and both entries keep the book used last.
    io.Custom(
        [&] {
            p.DefaultBook = io.File().ReadString(kProgram, QStringLiteral("DefaultBook"), p.DefaultBook);
            p.CurrentAddress = io.File().ReadString(kProgram, QStringLiteral("CurrentAddress"), p.CurrentAddress);
        },
        [&] {
            if (SaveState.CurrentBookName.isEmpty())
                return;
            p.DefaultBook = SaveState.CurrentBookName;
            p.CurrentAddress = SaveState.CurrentBookFolder + SaveState.CurrentBookName;
            io.File().WriteString(kProgram, QStringLiteral("DefaultBook"), p.DefaultBook);
            io.File().WriteString(kProgram, QStringLiteral("CurrentAddress"), p.CurrentAddress);
        });
    io.Group(3);
    io.Int(kProgram, QStringLiteral("ContactLookupFields"), p.ContactLookupFields);
    io.Bool(kProgram, QStringLiteral("HistoryLookup"), p.HistoryLookup);
    io.Group(6);
    io.Int(kProgram, QStringLiteral("ContactsSort"), p.ContactsSort);
    io.Clamped(kProgram, QStringLiteral("SortAddress"), p.SortAddress, SortAddressRule);
    io.Clamped(kProgram, QStringLiteral("AddressView"), p.AddressView, AddressViewRule);
    io.Bool(kProgram, QStringLiteral("AddressViewName"), p.AddressViewName);
    io.Bool(kProgram, QStringLiteral("AddressViewNamePhone"), p.AddressViewNamePhone);
    io.Bool(kProgram, QStringLiteral("AddressViewNameEmail"), p.AddressViewNameEmail);
    io.Bool(kProgram, QStringLiteral("AddressViewAll"), p.AddressViewAll);
}

// Settings of the connections, the proxy, the junk filter and the console.
void TMainSettings::VisitProgramNetwork(TSettingsKeyIo& io)
{
    TProgramSettings& p = Program;
    io.Group(9);
    io.Int(kProgram, QStringLiteral("TimeOut"), p.TimeOut);
    io.Clamped(kProgram, QStringLiteral("ThreadLimit"), p.ThreadLimit, ThreadLimitRule);
    // Read and capped at 10 but not written by the save, unlike ThreadLimit above it.
    io.Clamped(kProgram, QStringLiteral("ThreadDelay"), p.ThreadDelay, ThreadDelayRule, kfReadOnly);
    io.Group(4);
    io.Int(kProgram, QStringLiteral("TopLines"), p.TopLines);
    io.Bool(kProgram, QStringLiteral("SaveSkipped"), p.SaveSkipped);
    io.Text(kProgram, QStringLiteral("ProxyHost"), p.ProxyHost);
    io.Int(kProgram, QStringLiteral("ProxyPort"), p.ProxyPort);
    io.Text(kProgram, QStringLiteral("ProxyUsername"), p.ProxyUsername);
    // Read in group 4, well after the store id of group 1 that it needs.
    SecretKey(io, kProgram, QStringLiteral("ProxyPassword"), p.ProxyPassword, kProxyKey);
    io.Text(kProgram, QStringLiteral("RemoteDefault"), p.RemoteDefault);
    io.Int(kProgram, QStringLiteral("CacheSize"), p.CacheSize);

    // Goes through the setter and not straight to the field, so that the junk filter's callback
    // learns of the stored state.
    io.Custom([&] { SetJunkFilterEnabled(io.File().ReadBool(kProgram, QStringLiteral("JunkFilterEnabled"),
                                                            p.JunkFilterEnabled)); },
              [&] { io.File().WriteBool(kProgram, QStringLiteral("JunkFilterEnabled"), p.JunkFilterEnabled); });
    io.Int(kProgram, QStringLiteral("JunkSensitivity"), p.JunkSensitivity);
    io.Bool(kProgram, QStringLiteral("JunkPreFetch"), p.JunkPreFetch);
    io.Bool(kProgram, QStringLiteral("JunkDelete"), p.JunkDelete);
    io.Bool(kProgram, QStringLiteral("JunkBayesOn"), p.JunkBayesOn);
    io.Bool(kProgram, QStringLiteral("JunkNonBayesOn"), p.JunkNonBayesOn);
    io.Int(kProgram, QStringLiteral("JunkBayesThreshold"), p.JunkBayesThreshold);
    // Stored in tenths. The added 0.001 keeps the cut to a whole number from losing one: 29 reads
    // as 2.901, times ten is 29.01 and is stored as 29 again. A missing entry gives 20, thus
    // 2.001, whatever the field held before.
    io.Custom(
        [&] { p.JunkBayesBias = io.File().ReadInteger(kProgram, QStringLiteral("JunkBayesBias"), 20) / 10.0 + 0.001; },
        [&] { io.File().WriteInteger(kProgram, QStringLiteral("JunkBayesBias"), int(p.JunkBayesBias * 10)); });
    io.Int(kProgram, QStringLiteral("JunkBayesGScore"), p.JunkBayesGScore);
    io.Int(kProgram, QStringLiteral("JunkBayesSScore"), p.JunkBayesSScore);
    io.Int(kProgram, QStringLiteral("JunkFiltered"), p.JunkFiltered);
    io.Int(kProgram, QStringLiteral("JunkUnfiltered"), p.JunkUnfiltered);
    io.Int(kProgram, QStringLiteral("JunkFalsePos"), p.JunkFalsePos);
    io.Int(kProgram, QStringLiteral("JunkFalseNeg"), p.JunkFalseNeg);

    io.Group(8);
    io.Bool(kProgram, QStringLiteral("UseTavoConsole"), p.UseTavoConsole);
    io.Bool(kProgram, QStringLiteral("TavoConsoleVisible"), p.TavoConsoleVisible);
    io.Bool(kProgram, QStringLiteral("TavoConsoleForce"), p.TavoConsoleForce);
    io.Bool(kProgram, QStringLiteral("TavoConsoleExpanded2"), p.TavoConsoleExpanded2);
    io.Bool(kProgram, QStringLiteral("TavoConsoleEffects"), p.TavoConsoleEffects);
    io.Bool(kProgram, QStringLiteral("TavoConsoleAutoClose"), p.TavoConsoleAutoClose);
    io.Int(kProgram, QStringLiteral("TavoConsoleTransparency"), p.TavoConsoleTransparency);
    io.Bool(kProgram, QStringLiteral("TavoConsoleOnlyLast"), p.TavoConsoleOnlyLast);
    io.Text(kProgram, QStringLiteral("TavoConsoleBGImage"), p.TavoConsoleBGImage);
    io.Int(kProgram, QStringLiteral("TavoConsoleBGMode"), p.TavoConsoleBGMode);
    io.Bool(kProgram, QStringLiteral("TavoConsoleAccounts"), p.TavoConsoleAccounts);
    io.Bool(kProgram, QStringLiteral("TavoConsoleExtraButtons"), p.TavoConsoleExtraButtons);
}

void TMainSettings::VisitProgramFolders(TSettingsKeyIo& io)
{
    TProgramSettings& p = Program;
    io.Group(7);
    // Has its own resolver, unlike the folders below, because the mail folder must exist after the
    // load and is created if need be.
    io.Custom([&] { p.MailPath = ResolveMailFolder(io.File().ReadString(kProgram, QStringLiteral("MailPath"), p.MailPath)); },
              [&] {
                  // While backed-up folders are shown MailPath names the backup.
                  if (!SaveState.ShowingBackedUpFolders)
                      io.File().WriteString(kProgram, QStringLiteral("MailPath"), DataPaths::ToStored(p.MailPath));
              });
    // Visits one data folder: resolved when read, converted back by ToStored when written. The
    // read-only flag is tested here because Custom is given no flags.
    const auto folder = [&](const QString& key, QString& value, const QString& defaultName, unsigned flags) {
        io.Custom([&, key, defaultName] { value = ResolveFolder(io.File().ReadString(kProgram, key, value), defaultName); },
                  [&, key, flags] {
                      if (!(flags & kfReadOnly))
                          io.File().WriteString(kProgram, key, DataPaths::ToStored(value));
                  });
    };
    folder(QStringLiteral("AddressPath"), p.AddressPath, QStringLiteral("Address\\"), kfNone);
    folder(QStringLiteral("ScriptPath"), p.ScriptPath, QStringLiteral("Scripts\\"), kfNone);
    folder(QStringLiteral("SigPath"), p.SigPath, QStringLiteral("Signatures\\"), kfNone);
    folder(QStringLiteral("TemplatePath"), p.TemplatePath, QStringLiteral("Templates\\"), kfNone);
    folder(QStringLiteral("SkinPath"), p.SkinPath, QStringLiteral("Skins\\"), kfNone);
    // Read but not written, so a save does not put the resolved default into the file.
    folder(QStringLiteral("CachePath"), p.CachePath, QStringLiteral("Cache\\"), kfReadOnly);
    // The opposite of CachePath: written by the save and not read back.
    io.Text(kProgram, QStringLiteral("UsersPath"), p.UsersPath, kfWriteOnly);

    io.Group(11);
    io.Bool(kProgram, QStringLiteral("AutoBackup"), p.AutoBackup);
    io.Int(kProgram, QStringLiteral("BackupFreq"), p.BackupFreq);
    io.Int(kProgram, QStringLiteral("BackupEvery"), p.BackupEvery);
    io.Text(kProgram, QStringLiteral("BackupDir"), p.BackupDir);
    io.Bool(kProgram, QStringLiteral("BackupSkins"), p.BackupSkins);
    io.Int(kProgram, QStringLiteral("BackupCounter"), p.BackupCounter);
    io.Text(kProgram, QStringLiteral("BackupSections"), p.BackupSections);
    io.Text(kProgram, QStringLiteral("RestoreSections"), p.RestoreSections);
    io.Bool(kProgram, QStringLiteral("BackupOnCompress"), p.BackupOnCompress);
    io.Bool(kProgram, QStringLiteral("VirusScan"), p.VirusScan);
    io.Text(kProgram, QStringLiteral("VirusScanner"), p.VirusScanner);
    io.Text(kProgram, QStringLiteral("VirusParam"), p.VirusParam);
    io.Text(kProgram, QStringLiteral("VirusExt"), p.VirusExt);

    io.Group(7);
    io.Bool(kProgram, QStringLiteral("UserSound"), p.UserSound);
    io.Text(kProgram, QStringLiteral("SoundFile"), p.SoundFile);
}

// Window and pane sizes. Most are in group 12, read after the index layout of group 3 is known,
// because that layout decides which sizes count.
void TMainSettings::VisitPosition(TSettingsKeyIo& io)
{
    TPositionSettings& s = Position;
    io.Group(12);
    io.Text(kPosition, QStringLiteral("SidebarSectionAlign"), s.SidebarSectionAlign);
    io.Text(kPosition, QStringLiteral("SidebarSizesLB"), s.SidebarSizesLB);
    io.Text(kPosition, QStringLiteral("SidebarSizesRB"), s.SidebarSizesRB);
    io.Bool(kPosition, QStringLiteral("Maximized"), s.Maximized);
    // The side-by-side layout reads widths, the stacked one heights.
    const auto sized = [&](const QString& key, int& value, bool narrowKey) {
        // Read only if the stored layout matches the key. With the stacked index, IdxHeight is
        // read while IdxWidth keeps the default from LoadIni. The save writes all four, whichever
        // layout is in use.
        io.Custom([&, key, narrowKey] {
                      if (Program.IndexNarrow == narrowKey)
                          value = io.File().ReadInteger(kPosition, key, value);
                  },
                  [&, key] { io.File().WriteInteger(kPosition, key, value); });
    };
    sized(QStringLiteral("IdxWidth"), s.IdxWidth, true);
    sized(QStringLiteral("MsgWidth"), s.MsgWidth, true);
    sized(QStringLiteral("IdxHeight"), s.IdxHeight, false);
    sized(QStringLiteral("MsgHeight"), s.MsgHeight, false);
    // The default differs between the layouts, so it is worked out here, once IndexNarrow has been
    // read, and not with the other defaults at the start of LoadIni.
    io.Custom(
        [&] {
            const TLayoutDefaults layout = LayoutDefaultsFor(Geometry);
            const int fallback = Program.IndexNarrow ? layout.IndexSizeNarrow : layout.IndexSizeStacked;
            s.IndexSize = io.File().ReadInteger(kPosition, QStringLiteral("IndexSize"), fallback);
        },
        [&] { io.File().WriteInteger(kPosition, QStringLiteral("IndexSize"), s.IndexSize); });
    io.Bool(kPosition, QStringLiteral("IdxSnap"), s.IdxSnap);
    io.Bool(kPosition, QStringLiteral("MsgSnap"), s.MsgSnap);
    io.Int(kPosition, QStringLiteral("LeftWidth"), s.LeftWidth);
    io.Int(kPosition, QStringLiteral("RightWidth"), s.RightWidth);
    io.Bool(kPosition, QStringLiteral("LeftSnap"), s.LeftSnap);
    io.Bool(kPosition, QStringLiteral("RightSnap"), s.RightSnap);
    io.Bool(kPosition, QStringLiteral("MbxShowTotal"), s.MbxShowTotal);
    io.Bool(kPosition, QStringLiteral("MbxShowUnread"), s.MbxShowUnread);
    io.Group(13);
    // The four sizes are read but not written by the save. The heights have defaults from the
    // screen geometry.
    io.Int(kPosition, QStringLiteral("MbxHeight"), s.MbxHeight, kfReadOnly);
    io.Int(kPosition, QStringLiteral("MbxWidth"), s.MbxWidth, kfReadOnly);
    io.Int(kPosition, QStringLiteral("AdrHeight"), s.AdrHeight, kfReadOnly);
    io.Int(kPosition, QStringLiteral("AdrWidth"), s.AdrWidth, kfReadOnly);
    io.Int(kPosition, QStringLiteral("ContactsNavSize"), s.ContactsNavSize);
    io.Group(kLastGroup);
    io.Int(kPosition, QStringLiteral("AttWidth"), s.AttWidth);
    io.Bool(kPosition, QStringLiteral("AttSnap"), s.AttSnap);
    io.Int(kPosition, QStringLiteral("QuotePaneSize"), s.QuotePaneSize);
    io.Bool(kPosition, QStringLiteral("QuotePaneSnap"), s.QuotePaneSnap);
    io.Bool(kPosition, QStringLiteral("QuoteInsertQuoted"), s.QuoteInsertQuoted);
    io.Bool(kPosition, QStringLiteral("Toolbar1"), s.Toolbar1);
    io.Bool(kPosition, QStringLiteral("Toolbar2"), s.Toolbar2);
    io.Bool(kPosition, QStringLiteral("StatusBar"), s.StatusBar);
    io.Int(kPosition, QStringLiteral("SigHeight"), s.SigHeight);
    io.Group(8);
    // These columns count from 0, so Col0 is the first. The [Marks] section also has Col keys, but
    // those are colours and count from 1.
    for (int n = 0; n < kListColumns; ++n)
        io.Int(kPosition, QStringLiteral("Col%1").arg(n), s.Col[size_t(n)]);

    // Written for the file only; the load does not restore these fields from here.
    io.Custom([] {}, [&] {
        TIniFile32& ini = io.File();
        ini.WriteInteger(kPosition, QStringLiteral("IndexHeight"), s.IndexHeight);
        ini.WriteInteger(kPosition, QStringLiteral("Toolbar"), s.MainToolbarShown ? 2 : 5);
        ini.WriteInteger(kPosition, QStringLiteral("ErrHeight"), s.ErrHeight);
        ini.WriteInteger(kPosition, QStringLiteral("ErrWidth"), s.ErrWidth);
        ini.WriteBool(kPosition, QStringLiteral("IndexMin"), s.IndexMin);
        ini.WriteBool(kPosition, QStringLiteral("MessageMin"), s.MessageMin);
        ini.WriteBool(kPosition, QStringLiteral("MsgShowFind"), s.MsgShowFind);
        // Optional: with no alignment known the entry in the file is left alone.
        if (s.DockAlign)
            ini.WriteInteger(kPosition, QStringLiteral("DockAlign"), *s.DockAlign);
        if (s.IndexMin)
            ini.WriteInteger(kPosition, QStringLiteral("Restore"), s.RememberedIndexHeight);
        // Shares the Restore key with the index height above. If both panes are minimized, the
        // message height is written last and is the one that stays.
        if (s.MessageMin)
            ini.WriteInteger(kPosition, QStringLiteral("Restore"), s.RememberedMessageHeight);
    });
}

// The skin lies in the same ini file, but its own functions read and write all of it except the
// name.
void TMainSettings::VisitSkin(TSettingsKeyIo& io)
{
    io.Group(10);
    io.Text(kSkin, QStringLiteral("Name"), Skin.Name);
    // Comes after the name in the same group, so Skin.Name is already filled in when the rest of
    // the skin is loaded.
    io.Custom([&] { LoadSkinFromINI(Skin, io.File(), false); }, [&] { SaveSkinToINI(Skin, io.File()); });
}
