// Stored passwords: kept in the desktop's secret store where one answers, the
// settings key then left empty; without one, the key holds the scrambled form.
// A secret is found by the data folder's id, the settings file's name relative
// to the data folder, the section and the key, so a moved data folder keeps it.
#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

enum class TKeyringResult;

class TCancelToken;
class TIniFile32;

// The secret store's service name.
inline constexpr char kSecretService[] = "Sorla";

// Reads the secret store first, else unscrambles the settings value; empty
// when missing. Writes nothing: a scrambled value moves into the secret store
// when the password is next written.
QString ReadStoredPassword(TIniFile32& ini, const QString& Section, const QString& Key, uint16_t ScrambleKey,
                           const QString& DataFolderId);
// Asks the secret store to keep the password and returns at once; the
// settings value is left empty then. Without a store the value takes the
// scrambled form; a store that refuses the write later (a refused unlock)
// has it written into the settings file by name. An empty password removes
// the secret.
void WriteStoredPassword(TIniFile32& ini, const QString& Section, const QString& Key, const QString& Password,
                         uint16_t ScrambleKey, const QString& DataFolderId);

// The secret store's key of one settings value.
QString StoredPasswordKey(const TIniFile32& ini, const QString& Section, const QString& Key,
                          const QString& DataFolderId);

// A secret store's answer to one read, shared between the store's job and
// whoever waits for it: a worker waits off the main thread, so no window
// waits while the store holds an unlock prompt.
class TSecretAnswer {
public:
    TSecretAnswer();
    ~TSecretAnswer();
    // Any thread but the main one: returns true once the store answered, false
    // as soon as one of the tokens is cancelled first (null ones are skipped).
    bool Wait(TCancelToken* stop, TCancelToken* alsoStop = nullptr);
    // The store's answer (main thread).
    void Give(bool found, bool available, const QString& secret);
    bool Found() const;
    bool Available() const;
    QString Secret() const;

private:
    struct TState;
    std::shared_ptr<TState> FState;
};

// Reads the secret kept under name (StoredPasswordKey), waiting as
// Keyring::ReadSecret does. A secret kept while the data folder had no id yet
// (a data folder gets its id with its first program-wide password) is looked
// up under no id when the id's key holds none, and copied under the id.
TKeyringResult ReadStoredSecret(const QString& name, QString& secret);
// ReadStoredSecret's question without its wait (main thread): answered, when
// given, hears the answer on the main thread.
std::shared_ptr<TSecretAnswer> AskStoredSecret(const QString& name,
                                               std::function<void(const TSecretAnswer&)> answered = {});

// Settles every password write the secret store has not answered yet: its
// settings file keeps the scrambled form, as for a refused write, so that the
// password is not lost when the program ends first. The next start moves it
// into the store. Called at the end of the program's close.
void KeepUnansweredPasswordWrites();

// One stored password whose secret-store answer is asked for when the
// password is first needed, never at load: the store may wait on the user (an
// unlock prompt). Written into the stores only when it changed.
class TStoredPassword {
public:
    // The settings value, unscrambled, without asking the secret store; empty
    // when the store may hold the password (Read asks it then).
    QString Load(const TIniFile32& ini, const QString& Section, const QString& Key, uint16_t ScrambleKey,
                 const QString& DataFolderId);
    // Fills an empty value from the secret store the first time it is needed.
    // A store that does not answer (none, refused, given up on) leaves it
    // empty, and is asked again at the next need.
    void Read(QString& value);
    // Read's question without its wait (main thread): null when there is
    // nothing to ask. Take then fills value as Read does; answered, when
    // given, hears the answer on the main thread.
    std::shared_ptr<TSecretAnswer> Ask(const QString& value,
                                       std::function<void(const TSecretAnswer&)> answered = {}) const;
    void Take(const TSecretAnswer& answer, QString& value);
    bool Unread() const { return FUnread; }
    // Writes value when it differs from what the stores hold; an unread
    // password nobody set keeps its secret. Under a new key (a settings file
    // or section of another name) an unread secret is copied there once the
    // store gives it; nothing waits for that.
    void Save(TIniFile32& ini, const QString& Section, const QString& Key, QString& value, uint16_t ScrambleKey,
              const QString& DataFolderId);

private:
    QString FName;       // the secret store's key, from Load
    QString FKept;       // what the stores hold, as far as known
    bool FUnread = false;
    bool FInSettings = false; // kept in the settings file's scrambled form
};

// One password of an owner's table: its stored form and the field it fills.
struct TStoredPasswordField {
    TStoredPassword& Stored;
    QString& Value;

    void Read() const { Stored.Read(Value); }
    std::shared_ptr<TSecretAnswer> Ask(std::function<void(const TSecretAnswer&)> answered = {}) const
    {
        return Stored.Ask(Value, std::move(answered));
    }
    void Take(const TSecretAnswer& answer) const { Stored.Take(answer, Value); }
};
