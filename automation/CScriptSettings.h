// A script's settings file: section UserVars, one key per variable ("str_",
// "int_", "bool_" or "unk_" and the name), and the names of such files.
#pragma once
#include <QByteArray>
#include <QString>

class TScriptVariables;

namespace ScriptSettings {

extern const QString kUserVars;

// "$a" gives "str_a", "#a" "int_a", "&a" "bool_a", anything else "unk_" and
// the name without its first character.
QByteArray GetVarIniName(const QByteArray& name);
// The variable a key stands for; a key without "_" is the name itself.
QByteArray GetVarRealName(const QByteArray& key);

// The settings file of name (its folder, else scriptsFolder; ".tav" or no
// extension becomes ".ini"); of scriptName when name is empty.
QString GetIniFilename(const QString& name, const QString& scriptName, const QString& scriptsFolder);
// The file resolved against its own folder, else against scriptsFolder.
QString RelToAbsFilename(const QString& name, const QString& scriptsFolder);

// Declares every variable of the file's UserVars section in file order.
void ImportINIFile(const QString& path, TScriptVariables& variables);
// One variable from the file; its current value is the default.
void LoadVarFromIni(const QByteArray& name, const QString& path, TScriptVariables& variables);
// One variable written into the file at once; false with error when the file
// could not be written (it is left as it was).
bool SaveVarToIni(const QByteArray& name, const QByteArray& value, const QString& path, QString* error);

} // namespace ScriptSettings
