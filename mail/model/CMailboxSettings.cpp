// A mailbox's ".dat" file: view settings, folder password, server binding and
// the counters shown while the index is not loaded; and which folder's view
// settings apply to a sub-folder.
#include "mail/model/CMailbox.h"

#include "foundation/CIniFile32.h"
#include "foundation/CScramble.h"
#include "foundation/CSecretStore.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailboxLevel.h"
#include "platform/CKeyring.h"

#include <QDir>
#include <cmath>

namespace {

// Starting keys of the scrambled fallback form; files written with other keys
// read back garbled, so these never change.
constexpr uint16_t kFolderPasswordKey = 0x2E71;
constexpr uint16_t kFolderServerPasswordKey = 0x6B3D;

const QString kState = QStringLiteral("State");
const QString kPosition = QStringLiteral("Position");
const QString kStore = QStringLiteral("Store");
const QString kProtectionKey = QStringLiteral("Pass");
const QString kServerPasswordKey = QStringLiteral("Password");

// Applies only when the ".dat" file has no Sticky value of its own.
bool StickyByDefault(quint8 type)
{
    return type == mtIn || type == mtOut || type == mtDraft || type == mtSearch || type == mtContacts;
}

// The file holds the time as a whole number of hundred-thousandths of its unit: "4500050000" reads
// as 45000.5. Text that is not a whole number gives 0.
TDateTime ReadHundredThousandths(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? TDateTime(value) / 100000.0 : 0;
}

QString WriteHundredThousandths(TDateTime value)
{
    // A value read back from the file must write the same digits again.
    const double scaled = value * 100000.0;
    // Truncation alone could lose a unit to rounding in the multiplication. A product of
    // 28999.9999999 is pushed to just over 29000 and written as 29000, not 28999. Negative values
    // are pushed the other way, also away from zero.
    return QString::number(qint64(std::trunc(scaled + (scaled >= 0 ? 1e-6 : -1e-6))));
}

QString ColumnKey(int n) { return QStringLiteral("Col%1").arg(n); }

} // namespace

bool TtwMailbox::LoadSettings()
{
    // A mailbox that keeps no files, and has no settings file of its own either, succeeds without
    // reading; its fields stay as they are.
    if (NoFiles && !OwnSettingsFile)
        return true;
    if (!Level || Level->GetDirectory().isEmpty() || !QDir(Level->GetDirectory()).exists())
        return false;
    TIniFile32 ini(FilePath(".dat"));

    Expanded = ini.ReadBool(kState, QStringLiteral("Expanded"), false);
    Protected = ini.ReadBool(kState, QStringLiteral("Protected"), false);
    // A value in the file is newer than the secret store's: it is there
    // because the store took no write. Without one, a folder that uses the
    // password may keep it in the store, asked when it is first needed.
    const auto loadPassword = [&ini](const QString& section, const QString& key, uint16_t scrambleKey, bool used) {
        TFolderPassword password;
        password.Value = UnscrambleText(ini.ReadString(section, key, {}), scrambleKey);
        // Unread means that the secret store still has to be asked. A folder that does not use the
        // password gets an empty one at once and so causes no store access.
        password.Unread = used && password.Value.isEmpty();
        return password;
    };
    // Protected must be read first, because it decides whether an empty value is worth asking the
    // store about.
    FProtectionPassword = loadPassword(kState, kProtectionKey, kFolderPasswordKey, Protected);
    Sticky = ini.ReadBool(kState, QStringLiteral("Sticky"), StickyByDefault(MailboxType));
    Favourite = ini.ReadBool(kState, QStringLiteral("Favourite"), false);
    Notify = ini.ReadBool(kState, QStringLiteral("Notify"), true);
    // The current value is the default here, so a file without the key leaves the sort column
    // alone.
    SortCol = ini.ReadInteger(kState, QStringLiteral("SortCol"), SortCol);
    SortCol2 = ini.ReadInteger(kState, QStringLiteral("SortCol2"), SortCol2);
    SortAscend = ini.ReadBool(kState, QStringLiteral("SortAscend"), true);
    CustomParent = ini.ReadBool(kState, QStringLiteral("CustomParent"), false);
    PreviewCustom = ini.ReadBool(kState, QStringLiteral("PreviewCustom"), PreviewCustom);
    PreviewShow = ini.ReadBool(kState, QStringLiteral("PreviewShow"), PreviewShow);
    IndexNarrowCustom = ini.ReadBool(kState, QStringLiteral("IndexNarrowCustom"), false);
    IndexNarrow = ini.ReadBool(kState, QStringLiteral("IndexNarrow"), false);
    IndexSize = ini.ReadInteger(kState, QStringLiteral("IndexSize"), 150);

    // The defaults come from the settings owner, so a sub-folder with no values of its own starts
    // with the inherited ones. CustomParent has to be read before this, since GetSettingsOwner
    // depends on it.
    Custom = ini.ReadBool(kPosition, QStringLiteral("Custom"), GetCustomColumns());
    ColOrder = ini.ReadString(kPosition, QStringLiteral("ColOrder_v3"), GetColOrder());
    for (int i = 0; i < ColumnCount; ++i)
        ColWidths[size_t(i)] = ini.ReadInteger(kPosition, ColumnKey(i), ColWidths[size_t(i)]);
    CustomThreading = ini.ReadBool(kPosition, QStringLiteral("CustomThreading"), GetCustomThreading());
    CustomThreadingOn = ini.ReadBool(kPosition, QStringLiteral("CustomThreadingOn"), GetCustomThreadingOn());

    CachedUnread = ini.ReadInteger(kStore, QStringLiteral("Unread"), 0);
    CachedTotal = ini.ReadInteger(kStore, QStringLiteral("Total"), 0);
    // The default of -1 tells a file without this counter from a folder that has zero indexed
    // messages.
    CachedTotalIndexed = ini.ReadInteger(kStore, QStringLiteral("TotalIndexed"), -1);
    NextIndex = ini.ReadInteger(kStore, QStringLiteral("NextIndex"), -1);
    Server = ini.ReadString(kStore, QStringLiteral("Server"), {});
    Username = ini.ReadString(kStore, QStringLiteral("Username"), {});
    StoreType = quint8(ini.ReadInteger(kStore, QStringLiteral("StoreType"), 0));
    // Read after Server and StoreType, which together tell whether this folder logs in to a server
    // at all.
    FServerPassword = loadPassword(kStore, kServerPasswordKey, kFolderServerPasswordKey,
                                   !Server.isEmpty() || StoreType != stLocal);
    ServerMailbox = ini.ReadString(kStore, QStringLiteral("Mailbox"), {});
    ServerSize = ini.ReadInteger(kStore, QStringLiteral("ServerSize"), 0);
    ServerTotal = ini.ReadInteger(kStore, QStringLiteral("ServerTotal"), 0);
    // Goes through text and an unsigned parse: an id such as 3000000000 is valid but does not fit
    // a signed 32-bit integer. Unreadable text gives 0.
    UIDValidity = ini.ReadString(kStore, QStringLiteral("UIDValidity"), QStringLiteral("0")).toUInt();
    LastChecked = ReadHundredThousandths(ini.ReadString(kStore, QStringLiteral("LastChecked"), QStringLiteral("0")));
    FilterMode = ini.ReadInteger(kStore, QStringLiteral("FilterMode"), 0);
    FilterText = ini.ReadString(kStore, QStringLiteral("FilterText"), {});
    SettingsChanged = false;
    return true;
}

bool TtwMailbox::SaveSettings()
{
    if (NoFiles && !OwnSettingsFile)
        return true;
    if (!Level || Level->GetDirectory().isEmpty() || !QDir(Level->GetDirectory()).exists())
        return false;
    TIniFile32 ini(FilePath(".dat"));
    // Stops before anything is written: saving over a file that could not be read might lose the
    // settings it still holds. LastError keeps the reason.
    if (ini.LoadFailed()) {
        LastError = ini.LoadError();
        return false;
    }

    // Without a tree node, the expanded state is not written.
    if (FolderNode)
        ini.WriteBool(kState, QStringLiteral("Expanded"), Expanded);
    ini.WriteBool(kState, QStringLiteral("Protected"), Protected);
    SavePassword(ini, FProtectionPassword, kState, kProtectionKey, kFolderPasswordKey);
    ini.WriteBool(kState, QStringLiteral("Sticky"), Sticky);
    ini.WriteBool(kState, QStringLiteral("Favourite"), Favourite);
    ini.WriteBool(kState, QStringLiteral("Notify"), Notify);
    ini.WriteInteger(kState, QStringLiteral("SortCol"), SortCol);
    ini.WriteInteger(kState, QStringLiteral("SortCol2"), SortCol2);
    ini.WriteBool(kState, QStringLiteral("SortAscend"), SortAscend);
    ini.WriteBool(kState, QStringLiteral("CustomParent"), CustomParent);
    ini.WriteBool(kState, QStringLiteral("PreviewCustom"), PreviewCustom);
    ini.WriteBool(kState, QStringLiteral("PreviewShow"), PreviewShow);
    ini.WriteBool(kState, QStringLiteral("IndexNarrowCustom"), IndexNarrowCustom);
    ini.WriteBool(kState, QStringLiteral("IndexNarrow"), IndexNarrow);
    ini.WriteInteger(kState, QStringLiteral("IndexSize"), IndexSize);

    // The getters ask the settings owner, so a sub-folder's file records the column and threading
    // choices it currently inherits.
    ini.WriteBool(kPosition, QStringLiteral("Custom"), GetCustomColumns());
    ini.WriteString(kPosition, QStringLiteral("ColOrder_v3"), GetColOrder());
    for (int i = 0; i < ColumnCount; ++i)
        ini.WriteInteger(kPosition, ColumnKey(i), ColWidths[size_t(i)]);
    ini.WriteBool(kPosition, QStringLiteral("CustomThreading"), GetCustomThreading());
    ini.WriteBool(kPosition, QStringLiteral("CustomThreadingOn"), GetCustomThreadingOn());

    ini.WriteInteger(kStore, QStringLiteral("Unread"), CountUnread());
    ini.WriteInteger(kStore, QStringLiteral("Total"), CountTotal());
    ini.WriteInteger(kStore, QStringLiteral("TotalIndexed"), CountIndexed());
    // Saving settings never loads (and so never compacts) an index.
    ini.WriteInteger(kStore, QStringLiteral("NextIndex"), IndexLoaded ? GetNextIndex() : NextIndex);
    ini.WriteString(kStore, QStringLiteral("Server"), Server);
    ini.WriteString(kStore, QStringLiteral("Username"), Username);
    SavePassword(ini, FServerPassword, kStore, kServerPasswordKey, kFolderServerPasswordKey);
    ini.WriteString(kStore, QStringLiteral("Mailbox"), ServerMailbox);
    ini.WriteInteger(kStore, QStringLiteral("ServerSize"), ServerSize);
    ini.WriteInteger(kStore, QStringLiteral("ServerTotal"), ServerTotal);
    // Zero is not written; LoadSettings reads a missing key as 0 anyway.
    if (UIDValidity != 0)
        ini.WriteString(kStore, QStringLiteral("UIDValidity"), QString::number(UIDValidity));
    ini.WriteString(kStore, QStringLiteral("LastChecked"), WriteHundredThousandths(LastChecked));
    ini.WriteInteger(kStore, QStringLiteral("StoreType"), StoreType);
    QString error;
    if (!ini.UpdateFile(&error)) {
        LastError = error;
        return false;
    }
    // Cleared only once the file has been written. After a failed save the marks stay set, and the
    // next save writes the passwords again.
    FProtectionPassword.Changed = FServerPassword.Changed = false;
    SettingsChanged = false;
    return true;
}

// --- passwords ---

QString TtwMailbox::StoredPasswordName(TFolderSecret which) const
{
    // The ".dat" file is opened on each call, because the name under which the store keeps the
    // password is worked out with its help.
    const TIniFile32 ini(FilePath(".dat"));
    return which == TFolderSecret::Protection
               ? StoredPasswordKey(ini, kState, kProtectionKey, MailStoreHost().SecretStoreId())
               : StoredPasswordKey(ini, kStore, kServerPasswordKey, MailStoreHost().SecretStoreId());
}

// Hands out a writable reference from a const method: the const readers fill in a password the
// first time it is needed.
TtwMailbox::TFolderPassword& TtwMailbox::PasswordOf(TFolderSecret which) const
{
    return which == TFolderSecret::Protection ? FProtectionPassword : FServerPassword;
}

const QString& TtwMailbox::ReadPassword(TFolderPassword& password, const QString& section, const QString& key) const
{
    // A password already read or set is returned without opening the file or asking the store.
    if (!password.Unread)
        return password.Value;
    const TIniFile32 ini(FilePath(".dat"));
    QString secret;
    const TKeyringResult found =
        ReadStoredSecret(StoredPasswordKey(ini, section, key, MailStoreHost().SecretStoreId()), secret);
    // Any answer but Unavailable settles the matter, and the store is not asked again. While it is
    // unavailable the password stays unread, so the caller gets the value held so far and the next
    // call tries once more.
    if (found != TKeyringResult::Unavailable) {
        password.Unread = false;
        password.Value = secret;
    }
    return password.Value;
}

// Known does not mean non-empty: a folder that needs no password, or whose password was set to
// nothing, is known too.
bool TtwMailbox::PasswordKnown(TFolderSecret which) const
{
    return !PasswordOf(which).Unread;
}

// Does not ask the store. While the password is unread the value says nothing about what is
// stored, so check PasswordKnown first, as AddServerFolder does.
const QString& TtwMailbox::KnownPassword(TFolderSecret which) const
{
    return PasswordOf(which).Value;
}

std::shared_ptr<TSecretAnswer> TtwMailbox::AskPassword(TFolderSecret which,
                                                       std::function<void(const TSecretAnswer&)> answered) const
{
    // Null means that the password is already known; the callback is then dropped without being
    // called. Otherwise the request goes to the store, and TakePassword is what puts an answer
    // into the mailbox.
    if (!PasswordOf(which).Unread)
        return nullptr;
    return AskStoredSecret(StoredPasswordName(which), std::move(answered));
}

void TtwMailbox::TakePassword(TFolderSecret which, const TSecretAnswer& answer) const
{
    // A password set meanwhile stays; a store that gave no answer is asked
    // again at the next need.
    TFolderPassword& password = PasswordOf(which);
    if (!password.Unread || !answer.Available())
        return;
    password.Unread = false;
    password.Value = answer.Secret();
}

void TtwMailbox::SetPassword(TFolderPassword& password, const QString& value)
{
    // Only a known password can be compared. Setting an empty value while the stored one is unread
    // is therefore a real change, and it replaces whatever the store holds.
    if (!password.Unread && password.Value == value)
        return;
    // No longer unread, so a late answer from the store is ignored by TakePassword, and marked as
    // changed, so SavePassword writes it.
    password = {value, false, true};
    SettingsChanged = true;
}

void TtwMailbox::SavePassword(TIniFile32& ini, TFolderPassword& password, const QString& section, const QString& key,
                              uint16_t scrambleKey)
{
    // An unread password is not marked as changed, so saving other settings does not overwrite the
    // stored secret with an empty value.
    if (password.Changed)
        WriteStoredPassword(ini, section, key, password.Value, scrambleKey, MailStoreHost().SecretStoreId());
}

const QString& TtwMailbox::GetProtectionPassword() const
{
    // May have to ask the secret store and wait for it; use AskPassword where waiting is not
    // acceptable.
    return ReadPassword(FProtectionPassword, kState, kProtectionKey);
}

void TtwMailbox::SetProtectionPassword(const QString& value) { SetPassword(FProtectionPassword, value); }

const QString& TtwMailbox::GetServerPassword() const
{
    return ReadPassword(FServerPassword, kStore, kServerPasswordKey);
}

void TtwMailbox::SetServerPassword(const QString& value) { SetPassword(FServerPassword, value); }

// --- setters ---

void TtwMailbox::SetSortCol(int value) { SortCol = value; SettingsChanged = true; }
// Like the setters around it, this changes memory only; the file follows at the next SaveSettings.
void TtwMailbox::SetSortCol2(int value) { SortCol2 = value; SettingsChanged = true; }
void TtwMailbox::SetFavourite(bool value) { Favourite = value; SettingsChanged = true; }
void TtwMailbox::SetNotify(bool value) { Notify = value; SettingsChanged = true; }
void TtwMailbox::SetIndexNarrowCustom(bool value) { IndexNarrowCustom = value; SettingsChanged = true; }
void TtwMailbox::SetIndexNarrow(bool value) { IndexNarrow = value; SettingsChanged = true; }
void TtwMailbox::SetIndexSize(int value) { IndexSize = value; SettingsChanged = true; }
// Sets this mailbox's own field, whereas GetPreviewCustom reads the settings owner's. The two can
// differ for a folder that takes its settings from one above it.
void TtwMailbox::SetPreviewCustom(bool value) { PreviewCustom = value; SettingsChanged = true; }
void TtwMailbox::SetPreviewShow(bool value) { PreviewShow = value; SettingsChanged = true; }

// --- inheritance ---

TtwMailbox* TtwMailbox::GetSettingsOwner()
{
    // Climbs from this mailbox through the owners of its levels to the nearest one with
    // CustomParent set. If A sets it and holds B, which holds C, then C uses A's settings; if B
    // sets it too, C uses B's. With none set, each mailbox is its own owner, so the result is not
    // null and the getters below need no check.
    for (TtwMailbox* m = this; m; m = m->Level ? m->Level->OwnerMailbox() : nullptr)
        if (m->CustomParent)
            return m;
    return this;
}

bool TtwMailbox::GetNotify() { return GetSettingsOwner()->Notify; }
bool TtwMailbox::GetPreviewCustom() { return GetSettingsOwner()->PreviewCustom; }
bool TtwMailbox::GetPreviewShow() { return GetSettingsOwner()->PreviewShow; }
bool TtwMailbox::GetCustomThreading() { return GetSettingsOwner()->CustomThreading; }
bool TtwMailbox::GetCustomThreadingOn() { return GetSettingsOwner()->CustomThreadingOn; }
bool TtwMailbox::GetCustomColumns() { return GetSettingsOwner()->Custom; }
QString TtwMailbox::GetColOrder() { return GetSettingsOwner()->ColOrder; }

int TtwMailbox::GetColWidth(int n)
{
    // A column number out of range gives width 0 and does not reach the array.
    return n >= 0 && n < ColumnCount ? GetSettingsOwner()->ColWidths[size_t(n)] : 0;
}

void TtwMailbox::SetColWidth(int n, int width)
{
    if (n < 0 || n >= ColumnCount)
        return;
    // The width goes to the settings owner, so it changes for the folders that inherit from it as
    // well. It is the owner that gets marked as changed, since its file has to be saved.
    TtwMailbox* owner = GetSettingsOwner();
    owner->ColWidths[size_t(n)] = width;
    owner->SettingsChanged = true;
}
