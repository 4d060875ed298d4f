// One pass over a settings model's keys: reading them from a settings file
// or writing them into it. Reading runs the keys group by group, so the model
// lists each key once, in the order it is written.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TIniFile32;

enum TKeyFlag : unsigned {
    kfNone = 0,
    kfReadOnly = 1,  // read, never written
    kfWriteOnly = 2, // written, never read
    kfQuoted = 4,    // written in double quotes so outer blanks survive
};

class TSettingsKeyIo {
public:
    enum class TMode { Load, Save };

    TSettingsKeyIo(TIniFile32& ini, TMode mode) : Ini(ini), Mode(mode) {}

    TIniFile32& File() { return Ini; }
    bool Loading() const { return Mode == TMode::Load; }

    // Loading: only keys of this group are read in the current pass.
    void SetPass(int group) { Pass = group; }
    // The read group of the keys that follow.
    void Group(int group) { CurrentGroup = group; }

    void Bool(const QString& section, const QString& key, bool& value, unsigned flags = kfNone);
    void Int(const QString& section, const QString& key, int& value, unsigned flags = kfNone);
    void Text(const QString& section, const QString& key, QString& value, unsigned flags = kfNone);
    // Several lines as one quoted comma text.
    void Lines(const QString& section, const QString& key, QStringList& value);
    // Integer key read with a rule that corrects stored values.
    void Clamped(const QString& section, const QString& key, int& value, int (*rule)(int), unsigned flags = kfNone);
    // A key set to true on every read and written as it is.
    void AlwaysOne(const QString& section, const QString& key, bool& value);
    // Keys with their own rules.
    void Custom(const std::function<void()>& read, const std::function<void()>& write);

private:
    bool Reads(unsigned flags) const { return Mode == TMode::Load && Pass == CurrentGroup && !(flags & kfWriteOnly); }
    bool Writes(unsigned flags) const { return Mode == TMode::Save && !(flags & kfReadOnly); }

    TIniFile32& Ini;
    TMode Mode;
    int Pass = 0;
    int CurrentGroup = 0;
};
