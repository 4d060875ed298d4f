/*
 * Moves one settings value per call between a variable and the settings file, in the direction set
 * by the mode. A load acts on a key only in the pass whose number equals the key's group, so a
 * caller must run a pass for each group in use; a save ignores passes and groups. Outside its pass
 * a key leaves its variable untouched.
 */
#include "foundation/CSettingsKeyIo.h"

#include "foundation/CCommaText.h"
#include "foundation/CIniFile32.h"

namespace {

QString Quote(const QString& value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

void TSettingsKeyIo::Bool(const QString& section, const QString& key, bool& value, unsigned flags)
{
    if (Reads(flags))
        value = Ini.ReadBool(section, key, value);
    else if (Writes(flags))
        Ini.WriteBool(section, key, value);
}

void TSettingsKeyIo::Int(const QString& section, const QString& key, int& value, unsigned flags)
{
    if (Reads(flags))
        value = Ini.ReadInteger(section, key, value);
    else if (Writes(flags))
        Ini.WriteInteger(section, key, value);
}

void TSettingsKeyIo::Text(const QString& section, const QString& key, QString& value, unsigned flags)
{
    if (Reads(flags))
        value = Ini.ReadString(section, key, value);
    else if (Writes(flags))
        Ini.WriteString(section, key, (flags & kfQuoted) ? Quote(value) : value);
}

void TSettingsKeyIo::Lines(const QString& section, const QString& key, QStringList& value)
{
    // The present list goes in as the default, in the same comma text form the file uses.
    if (Reads(kfNone))
        value = CommaTextToList(Ini.ReadString(section, key, ListToCommaText(value)));
    else if (Writes(kfNone))
        Ini.WriteString(section, key, Quote(ListToCommaText(value)));
}

void TSettingsKeyIo::Clamped(const QString& section, const QString& key, int& value, int (*rule)(int), unsigned flags)
{
    Int(section, key, value, flags);
    // Asked again because Int changes nothing in another group's pass, and the rule must then not
    // run either. A save writes the value without the rule.
    if (Reads(flags))
        value = rule(value);
}

void TSettingsKeyIo::AlwaysOne(const QString& section, const QString& key, bool& value)
{
    // In another group's pass of a load this falls through to Bool, which then neither reads nor
    // writes.
    if (Reads(kfNone))
        value = true;
    else
        Bool(section, key, value);
}

void TSettingsKeyIo::Custom(const std::function<void()>& read, const std::function<void()>& write)
{
    if (Reads(kfNone))
        read();
    else if (Writes(kfNone))
        write();
}
