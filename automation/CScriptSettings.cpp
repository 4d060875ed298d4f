/*
 * Moves script variables between memory and the UserVars section of an INI file. A variable's
 * sigil becomes a key prefix on the way out and is rebuilt from the prefix on the way in. File
 * names are split into folder and file, the folder is resolved, and a script name turns into the
 * name of its settings file. Import and load read from the file into TScriptVariables, while save
 * changes one key and updates the file before it returns.
 */
#include "automation/CScriptSettings.h"

#include "automation/CScriptText.h"
#include "automation/CScriptVariables.h"
#include "foundation/CDataPaths.h"
#include "foundation/CIniFile32.h"

#include <QStringList>

namespace ScriptSettings {

const QString kUserVars = QStringLiteral("UserVars");

namespace {

// Folder part with its separator, and the file name, of a name written with
// either separator.
void SplitName(const QString& name, QString& folder, QString& file)
{
    const QString native = DataPaths::ToNative(name);
    // Without a separator this is -1, so the folder becomes empty and the file is the whole name;
    // "a/b.tav" gives "a/" and "b.tav".
    const qsizetype slash = native.lastIndexOf(u'/');
    folder = native.left(slash + 1);
    file = native.mid(slash + 1);
}

QString FolderOf(const QString& folderPart, const QString& scriptsFolder)
{
    // The scripts folder is returned as given and the file name is appended directly, so it must
    // already end with its separator.
    if (folderPart.isEmpty())
        return scriptsFolder;
    QString folder = DataPaths::ResolveDataPath(folderPart);
    // An empty result stays empty, as a lone "/" would point at the root.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

bool IgnoredPath(const QByteArray& name, const QString& path)
{
    // A bare ".ini" is what GetIniFilename yields when both the name and the script name are
    // empty, so there is no settings file to use.
    return name.isEmpty() || path.mid(path.lastIndexOf(u'/') + 1) == QLatin1String(".ini");
}

// The key as the file spells it, so that a rewrite replaces it.
QString KeyInFile(const TIniFile32& ini, const QString& key)
{
    QStringList keys;
    ini.ReadSection(kUserVars, keys);
    for (const QString& k : keys)
        if (ScriptText::SameText(k.toUtf8(), key.toUtf8()))
            return k;
    return key;
}

} // namespace

QByteArray GetVarIniName(const QByteArray& name)
{
    const char sigil = name.isEmpty() ? '\0' : name[0];
    const QByteArray rest = name.mid(1);
    switch (sigil) {
    case '#':
        return "int_" + rest;
    case '$':
        return "str_" + rest;
    case '&':
        return "bool_" + rest;
    default:
        return "unk_" + rest;
    }
}

QByteArray GetVarRealName(const QByteArray& key)
{
    // Only the first underscore separates the prefix: "str_my_name" gives "$my_name". The prefix
    // is matched in any case, and an unknown one counts as a string, so "unk_x" comes back as
    // "$x".
    const qsizetype underscore = key.indexOf('_');
    if (underscore < 0)
        return key;
    const QByteArray prefix = key.left(underscore + 1).toLower();
    const QByteArray rest = key.mid(underscore + 1);
    if (prefix == "int_")
        return '#' + rest;
    if (prefix == "bool_")
        return '&' + rest;
    return '$' + rest;
}

QString GetIniFilename(const QString& name, const QString& scriptName, const QString& scriptsFolder)
{
    QString folder, file;
    SplitName(name.isEmpty() ? scriptName : name, folder, file);
    const qsizetype dot = file.lastIndexOf(u'.');
    QString extension = dot < 0 ? QString() : file.mid(dot);
    const QString base = dot < 0 ? file : file.left(dot);
    // "rules.tav" and "rules" both give "rules.ini", while "rules.cfg" keeps its extension.
    if (extension.isEmpty() || extension == QLatin1String(".tav"))
        extension = QStringLiteral(".ini");
    return FolderOf(folder, scriptsFolder) + base + extension;
}

QString RelToAbsFilename(const QString& name, const QString& scriptsFolder)
{
    QString folder, file;
    SplitName(name, folder, file);
    return FolderOf(folder, scriptsFolder) + file;
}

void ImportINIFile(const QString& path, TScriptVariables& variables)
{
    if (!QFileInfo(path).isFile())
        return;
    const TIniFile32 ini(path);
    QStringList keys;
    ini.ReadSection(kUserVars, keys);
    for (const QString& key : keys)
        variables.DirectSet(GetVarRealName(key.toUtf8()), ini.ReadString(kUserVars, key, QString()).toUtf8());
}

void LoadVarFromIni(const QByteArray& name, const QString& path, TScriptVariables& variables)
{
    if (IgnoredPath(name, path))
        return;
    // Created before the file is looked for, so the variable exists even when there is no file to
    // read.
    const int index = variables.CreateVar(name);
    if (!QFileInfo(path).isFile())
        return;
    const TIniFile32 ini(path);
    const QString current = QString::fromUtf8(variables.VarValues[index]);
    variables.VarValues[index] = ini.ReadString(kUserVars, QString::fromUtf8(GetVarIniName(name)), current).toUtf8();
}

bool SaveVarToIni(const QByteArray& name, const QByteArray& value, const QString& path, QString* error)
{
    // Counts as success: nothing is written and error is left untouched.
    if (IgnoredPath(name, path))
        return true;
    TIniFile32 ini(path);
    // A new key is written in lower case; a key already in the file keeps its spelling.
    ini.WriteString(kUserVars, KeyInFile(ini, QString::fromUtf8(GetVarIniName(name)).toLower()),
                    QString::fromUtf8(value));
    return ini.UpdateFile(error);
}

} // namespace ScriptSettings
