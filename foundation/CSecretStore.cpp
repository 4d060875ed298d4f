#include "foundation/CSecretStore.h"

#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"
#include "foundation/CScramble.h"
#include "foundation/CWorkerThread.h"
#include "platform/CKeyring.h"

#include <QDir>
#include <QTimer>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

struct TSecretAnswer::TState {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Answered = false;
    bool Stopped = false;
    bool Found = false;
    bool Available = false;
    QString Secret;
};

TSecretAnswer::TSecretAnswer() : FState(std::make_shared<TState>()) {}

TSecretAnswer::~TSecretAnswer() = default;

bool TSecretAnswer::Wait(TCancelToken* stop, TCancelToken* alsoStop)
{
    // The callbacks run at once on a token cancelled already, so they are
    // registered before the lock is taken.
    std::vector<std::pair<TCancelToken*, int>> watched;
    for (TCancelToken* token : {stop, alsoStop})
        if (token)
            watched.emplace_back(token, token->OnCancel([state = FState] {
                {
                    std::lock_guard<std::mutex> hold(state->Lock);
                    state->Stopped = true;
                }
                state->Changed.notify_all();
            }));
    bool answered = false;
    {
        std::unique_lock<std::mutex> hold(FState->Lock);
        FState->Changed.wait(hold, [this] { return FState->Answered || FState->Stopped; });
        answered = FState->Answered;
    }
    for (const auto& [token, id] : watched)
        token->RemoveOnCancel(id);
    return answered;
}

void TSecretAnswer::Give(bool found, bool available, const QString& secret)
{
    {
        std::lock_guard<std::mutex> hold(FState->Lock);
        FState->Answered = true;
        FState->Found = found;
        FState->Available = available;
        FState->Secret = secret;
    }
    FState->Changed.notify_all();
}

bool TSecretAnswer::Found() const
{
    std::lock_guard<std::mutex> hold(FState->Lock);
    return FState->Found;
}

bool TSecretAnswer::Available() const
{
    std::lock_guard<std::mutex> hold(FState->Lock);
    return FState->Available;
}

QString TSecretAnswer::Secret() const
{
    std::lock_guard<std::mutex> hold(FState->Lock);
    return FState->Secret;
}

QString StoredPasswordKey(const TIniFile32& ini, const QString& Section, const QString& Key,
                          const QString& DataFolderId)
{
    const QString root = DataPaths::DataRoot();
    const QString file = root.isEmpty() ? QFileInfo(ini.FileName()).fileName()
                                        : QDir(root).relativeFilePath(ini.FileName());
    return DataFolderId + u'/' + file + u'/' + Section + u'/' + Key;
}

QString ReadStoredPassword(TIniFile32& ini, const QString& Section, const QString& Key, uint16_t ScrambleKey,
                           const QString& DataFolderId)
{
    const QString service = QString::fromLatin1(kSecretService);
    const QString name = StoredPasswordKey(ini, Section, Key, DataFolderId);
    QString secret;
    const TKeyringResult found = Keyring::ReadSecret(service, name, secret);
    if (found == TKeyringResult::Ok)
        return secret;
    return UnscrambleText(ini.ReadString(Section, Key, QString()), ScrambleKey);
}

namespace {

// The latest write asked for each secret, and those the store refused: only
// the latest write's refusal keeps the password in the settings file.
std::map<QString, quint64>& LatestWrites()
{
    static std::map<QString, quint64> writes;
    return writes;
}

// A refused password as the settings file keeps it. Passwords loaded before
// the refusal still see an empty key: they take it from here, so neither a
// read asks the user for it nor a save empties the key again.
struct TRefusedWrite {
    QString Scrambled;
    uint16_t ScrambleKey = 0;
};

std::map<QString, TRefusedWrite>& RefusedWrites()
{
    static std::map<QString, TRefusedWrite> refused;
    return refused;
}

// A write the store has not answered: where its fallback goes.
struct TUnansweredWrite {
    quint64 Turn = 0;
    QString File, FilePassword, Section, Key, Scrambled;
    uint16_t ScrambleKey = 0;
};

std::map<QString, TUnansweredWrite>& UnansweredWrites()
{
    static std::map<QString, TUnansweredWrite> writes;
    return writes;
}

// The store refused the password: the settings file keeps its scrambled
// form, as where no store runs, unless the section went meanwhile or the key
// took another value.
void KeepInSettings(const QString& fileName, const QString& filePassword, const QString& Section,
                    const QString& Key, const QString& scrambled)
{
    TIniFile32 ini(fileName, filePassword);
    QStringList keys;
    ini.ReadSection(Section, keys);
    if (ini.LoadFailed() || keys.isEmpty() || !ini.ReadString(Section, Key, QString()).isEmpty())
        return;
    ini.WriteString(Section, Key, scrambled);
    QString error;
    if (!ini.UpdateFile(&error))
        qWarning("Secret store: a password of [%s] could not be kept in %s: %s", qUtf8Printable(Section),
                 qUtf8Printable(fileName), qUtf8Printable(error));
}

// Copies a secret to another key once the store gives it.
void FollowSecret(const QString& from, const QString& to)
{
    const QString service = QString::fromLatin1(kSecretService);
    Keyring::ReadSecretLater(service, from, [service, to](TKeyringResult found, const QString& secret) {
        if (found == TKeyringResult::Ok)
            Keyring::WriteSecret(service, to, secret);
    });
}

// Where a secret went while the data folder had no id yet: a data folder's id
// is made when its first program-wide password is kept, and passwords kept
// before it (an account's, a folder's) stay under no id. Empty when the name
// has no id either.
QString WithoutStoreId(const QString& name)
{
    const qsizetype slash = name.indexOf(u'/');
    return slash > 0 ? name.mid(slash) : QString();
}

// A secret found only under no id is copied under the id, once; nothing waits.
void CopyUnderId(const QString& name, const QString& secret)
{
    Keyring::WriteSecret(QString::fromLatin1(kSecretService), name, secret);
}

bool RefusedByStore(const QString& name)
{
    return RefusedWrites().count(name) != 0;
}

// The password a refused write kept in the settings file; empty when none.
QString KeptAfterRefusal(const QString& name)
{
    const auto refused = RefusedWrites().find(name);
    return refused == RefusedWrites().end() ? QString()
                                            : UnscrambleText(refused->second.Scrambled, refused->second.ScrambleKey);
}

} // namespace

TKeyringResult ReadStoredSecret(const QString& name, QString& secret)
{
    const QString service = QString::fromLatin1(kSecretService);
    TKeyringResult found = Keyring::ReadSecret(service, name, secret);
    if (found == TKeyringResult::NotFound && !WithoutStoreId(name).isEmpty()) {
        found = Keyring::ReadSecret(service, WithoutStoreId(name), secret);
        if (found == TKeyringResult::Ok)
            CopyUnderId(name, secret);
    }
    return found;
}

std::shared_ptr<TSecretAnswer> AskStoredSecret(const QString& name, std::function<void(const TSecretAnswer&)> answered)
{
    auto answer = std::make_shared<TSecretAnswer>();
    const auto give = [answer, answered = std::move(answered)](TKeyringResult found, const QString& secret) {
        answer->Give(found == TKeyringResult::Ok, found != TKeyringResult::Unavailable, secret);
        if (answered)
            answered(*answer);
    };
    const QString service = QString::fromLatin1(kSecretService);
    Keyring::ReadSecretLater(service, name, [service, name, give](TKeyringResult found, const QString& secret) {
        const QString before = WithoutStoreId(name);
        if (found != TKeyringResult::NotFound || before.isEmpty()) {
            give(found, secret);
            return;
        }
        Keyring::ReadSecretLater(service, before, [name, give](TKeyringResult found, const QString& secret) {
            if (found == TKeyringResult::Ok)
                CopyUnderId(name, secret);
            give(found, secret);
        });
    });
    return answer;
}

void WriteStoredPassword(TIniFile32& ini, const QString& Section, const QString& Key, const QString& Password,
                         uint16_t ScrambleKey, const QString& DataFolderId)
{
    const QString service = QString::fromLatin1(kSecretService);
    const QString name = StoredPasswordKey(ini, Section, Key, DataFolderId);
    const quint64 turn = ++LatestWrites()[name];
    RefusedWrites().erase(name);
    UnansweredWrites().erase(name);
    if (Password.isEmpty()) {
        Keyring::DeleteSecret(service, name);
        ini.WriteString(Section, Key, QString());
        return;
    }
    const QString scrambled = ScrambleText(Password, ScrambleKey);
    if (!Keyring::Available()) {
        ini.WriteString(Section, Key, scrambled);
        return;
    }
    // Where a store runs the file keeps no form of the password, and nobody
    // waits for the store: it may hold the write behind a prompt for long.
    ini.WriteString(Section, Key, QString());
    UnansweredWrites()[name] = {turn, ini.FileName(), ini.Password(), Section, Key, scrambled, ScrambleKey};
    Keyring::WriteSecret(service, name, Password,
                         [name, turn, file = ini.FileName(), filePassword = ini.Password(), Section, Key,
                          scrambled, ScrambleKey](TKeyringResult written) {
                             const auto unanswered = UnansweredWrites().find(name);
                             if (unanswered != UnansweredWrites().end() && unanswered->second.Turn == turn)
                                 UnansweredWrites().erase(unanswered);
                             if (written == TKeyringResult::Ok || LatestWrites()[name] != turn)
                                 return;
                             qWarning("Secret store: the keyring refused a password of [%s]; kept in %s",
                                      qUtf8Printable(Section), qUtf8Printable(file));
                             RefusedWrites()[name] = {scrambled, ScrambleKey};
                             KeepInSettings(file, filePassword, Section, Key, scrambled);
                         });
}

void KeepUnansweredPasswordWrites()
{
    std::map<QString, TUnansweredWrite> writes;
    writes.swap(UnansweredWrites());
    for (const auto& [name, write] : writes) {
        qWarning("Secret store: the keyring has not answered for a password of [%s]; kept in %s",
                 qUtf8Printable(write.Section), qUtf8Printable(write.File));
        RefusedWrites()[name] = {write.Scrambled, write.ScrambleKey};
        KeepInSettings(write.File, write.FilePassword, write.Section, write.Key, write.Scrambled);
    }
}

QString TStoredPassword::Load(const TIniFile32& ini, const QString& Section, const QString& Key, uint16_t ScrambleKey,
                              const QString& DataFolderId)
{
    FName = StoredPasswordKey(ini, Section, Key, DataFolderId);
    // A value in the file is newer than the store's: it is there because the
    // store took no write.
    FKept = UnscrambleText(ini.ReadString(Section, Key, QString()), ScrambleKey);
    FInSettings = !FKept.isEmpty();
    // Without a store nothing can hold it: known empty.
    FUnread = !FInSettings && Keyring::Available();
    return FKept;
}

void TStoredPassword::Read(QString& value)
{
    if (!FUnread || !value.isEmpty())
        return;
    if (RefusedByStore(FName)) {
        FUnread = false;
        FInSettings = true;
        FKept = value = KeptAfterRefusal(FName);
        return;
    }
    QString secret;
    if (ReadStoredSecret(FName, secret) == TKeyringResult::Unavailable)
        return;
    FUnread = false;
    FKept = value = secret;
}

std::shared_ptr<TSecretAnswer> TStoredPassword::Ask(const QString& value,
                                                    std::function<void(const TSecretAnswer&)> answered) const
{
    if (!FUnread || !value.isEmpty())
        return nullptr;
    if (RefusedByStore(FName)) {
        // The settings file holds it: answered at once, heard as a store's answer is.
        auto answer = std::make_shared<TSecretAnswer>();
        answer->Give(true, true, KeptAfterRefusal(FName));
        if (answered)
            QTimer::singleShot(0, [answer, answered = std::move(answered)] { answered(*answer); });
        return answer;
    }
    return AskStoredSecret(FName, std::move(answered));
}

void TStoredPassword::Take(const TSecretAnswer& answer, QString& value)
{
    // A value set meanwhile (typed into a prompt or an editor) stays.
    if (!FUnread || !value.isEmpty() || !answer.Available())
        return;
    FUnread = false;
    FKept = value = answer.Secret();
}

void TStoredPassword::Save(TIniFile32& ini, const QString& Section, const QString& Key, QString& value,
                           uint16_t ScrambleKey, const QString& DataFolderId)
{
    const QString name = StoredPasswordKey(ini, Section, Key, DataFolderId);
    const bool moved = !FName.isEmpty() && name != FName;
    // A settings file or section of another name: the secret follows it,
    // without waiting on the store.
    if (moved && FUnread && value.isEmpty()) {
        FollowSecret(FName, name);
        ini.WriteString(Section, Key, QString());
        FName = name;
        return;
    }
    // Loaded before the store refused a write of it: the settings file keeps it.
    if (FUnread && value.isEmpty() && RefusedByStore(FName) && !moved) {
        FUnread = false;
        FKept = value = KeptAfterRefusal(FName);
    }
    if (RefusedByStore(FName) && !FUnread)
        FInSettings = true;
    const bool changed = FUnread ? !value.isEmpty() : moved || value != FKept;
    if (!changed) {
        ini.WriteString(Section, Key, FInSettings ? ScrambleText(value, ScrambleKey) : QString());
        return;
    }
    WriteStoredPassword(ini, Section, Key, value, ScrambleKey, DataFolderId);
    FName = name;
    FKept = value;
    FUnread = false;
    FInSettings = !ini.ReadString(Section, Key, QString()).isEmpty();
}
