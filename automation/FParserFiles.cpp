// ConvertPath and the file statements: DirList, DeleteFile, FileExists,
// FileSize, AppendToFile, OpenBody, SaveBody, and Embed, which reads the
// script's own lines.
#include "automation/CScriptArgs.h"
#include "automation/CScriptErrors.h"
#include "automation/CScriptText.h"
#include "automation/FParser.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FMailboxFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace ScriptArgs;
using namespace ScriptText;

namespace {

// The bits add up to the third parameter of DirList: 1 + 32 lists all files without a leading dot,
// and adding 16 brings in the folders.
enum TDirListBits : int { dlReadOnly = 1, dlDotNames = 2, dlFolders = 16, dlOtherFiles = 32 };
// 47 is 32 + 8 + 4 + 2 + 1: read-only files, dot names and other files, but no folders, since 16
// is not in it. The bits 4 and 8 are not tested here.
constexpr int kDefaultDirListBits = 47;

QByteArray Quoted(const QString& path)
{
    return '"' + path.toUtf8() + '"';
}

bool WantedEntry(const QFileInfo& entry, int bits)
{
    const QString name = entry.fileName();
    const bool selfOrParent = name == u'.' || name == QLatin1String("..");
    // Folders need bit 16, and those with a leading dot need bit 2 as well, except "." and "..".
    // With 16 alone "docs" and ".." are listed and ".git" is not; with 18 all three are.
    if (entry.isDir())
        return (bits & dlFolders) && (selfOrParent || !name.startsWith(u'.') || (bits & dlDotNames));
    // For a file with a leading dot bit 2 alone decides; whether it is read-only plays no part.
    if (name.startsWith(u'.'))
        return bits & dlDotNames;
    // The owner's write bit stands for the read-only attribute, whoever runs us.
    const bool readOnly = !(entry.permissions() & QFileDevice::WriteOwner);
    // A file belongs to exactly one of the two kinds, so bit 1 alone lists only the read-only
    // files, and 32 alone only the writable ones.
    return (bits & (readOnly ? dlReadOnly : dlOtherFiles)) != 0;
}

// "*.*" matches every name, dots or none, as the old masks did.
QRegularExpression MaskPattern(const QString& mask)
{
    // Converted like other masks, "*.*" would demand a dot and miss a name such as "README".
    if (mask == QLatin1String("*.*"))
        return QRegularExpression(QStringLiteral(".*"), QRegularExpression::DotMatchesEverythingOption);
    // The unanchored conversion leaves the ends open, so ^ and $ are added; otherwise "*.txt"
    // would also match "a.txt.bak". Case is ignored on every platform.
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask, QRegularExpression::UnanchoredWildcardConversion)
                                  .prepend(u'^')
                                  .append(u'$'),
                              QRegularExpression::CaseInsensitiveOption);
}

QStringList MatchingEntries(const QString& folder, const QString& mask, int bits)
{
    const QRegularExpression pattern = MaskPattern(mask);
    QDir dir(folder);
    // The filter is kept wide, with hidden and system entries, so that WantedEntry alone decides.
    // Without Hidden the dot names would never reach it on Unix.
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::DirsFirst);
    QStringList names;
    for (const QFileInfo& entry : dir.entryInfoList())
        if (pattern.match(entry.fileName()).hasMatch() && WantedEntry(entry, bits))
            names.append(entry.fileName());
    // These are bare names without the folder, folders first and each group sorted by name;
    // FileSize relies on that order when it takes the first match.
    return names;
}

bool HasWildcard(const QString& path)
{
    // Only * and ? make a pattern, so a name with square brackets is still taken literally.
    return path.contains(u'*') || path.contains(u'?');
}

} // namespace

// Returns false for paths with a drive letter or a leading double backslash, which have no place
// here. The path is filled in even then, so callers can name it in their error messages.
bool TFrmParser::ConvertPath(const QByteArray& value, QString& path) const
{
    path = QString::fromUtf8(value);
    const bool drive = path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter();
    if (drive || path.startsWith(QLatin1String("\\\\")))
        return false;
    // An absolute path is used unchanged, backslashes included.
    if (path.startsWith(u'/'))
        return true;
    // No separator is added, so BaseFolder has to end with its own slash: "/home/u/" and
    // "out\a.txt" give "/home/u/out/a.txt". An empty value gives the base folder itself.
    path = BaseFolder + path.replace(u'\\', u'/');
    return true;
}

void TFrmParser::PDirList(const QByteArrayList& tokens, int&)
{
    if (tokens.size() < 3)
        Fail("DirList needs at least 2 parameters");
    const int v = Target(tokens, '$', "First parameter for DirList has to be a string variable ($var)");
    // Emptied first, so a folder that cannot be converted leaves an empty list rather than an old
    // one.
    Variables.VarValues[v].clear();
    QString folder;
    if (!ConvertPath(GetValue(tokens.at(2)), folder))
        return;
    const QString mask = tokens.size() > 3 ? QString::fromUtf8(GetValue(tokens.at(3))) : QStringLiteral("*.*");
    const int bits = tokens.size() > 4 ? IntegerOr(GetValue(tokens.at(4)), kDefaultDirListBits) : kDefaultDirListBits;
    QByteArrayList names;
    for (const QString& name : MatchingEntries(folder, mask, bits))
        names.append(name.toUtf8());
    Variables.VarValues[v] = JoinLines(names);
}

void TFrmParser::PDeleteFile(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "DeleteFile only needs one string parameter ($var)");
    QString path;
    // ConvertPath has to run first because it fills the path that the file test and the message
    // use. A folder is reported as not found too.
    if (!ConvertPath(GetValue(tokens.at(1)), path) || !QFileInfo(path).isFile())
        SetError("1025", "File not found: " + Quoted(path));
    else
        QFile::remove(path);
}

// A missing file, a folder and an unusable path all give false, and none of them sets an error.
void TFrmParser::PFileExists(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "FileExists needs 2 parameters");
    const int v = Target(tokens, '&', "First parameter for FileExists has to be a boolean variable (&var)");
    QString path;
    const bool exists = ConvertPath(GetValue(tokens.at(2)), path) && QFileInfo(path).isFile();
    Variables.VarValues[v] = BoolToStr(exists);
}

void TFrmParser::PFileSize(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "FileSize needs 2 parameters");
    const int v = Target(tokens, '#', "First parameter for FileSize has to be an integer variable (#var)");
    Variables.VarValues[v] = "0";
    QString path;
    // A pattern stands for its first match, without folders. Only the last part of the path is
    // matched; wildcards in the folder part are taken literally.
    if (ConvertPath(GetValue(tokens.at(2)), path) && HasWildcard(path)) {
        const QFileInfo pattern(path);
        const QStringList found = MatchingEntries(pattern.path(), pattern.fileName(), dlReadOnly | dlOtherFiles | dlDotNames);
        // Without a match the pattern stays as the path, fails the file test below and so appears
        // in the error message.
        path = found.isEmpty() ? path : pattern.path() + u'/' + found.first();
    }
    const QFileInfo file(path);
    if (!file.isFile()) {
        SetError("1025", "File not found: " + Quoted(path));
        return;
    }
    // Script integers are capped at INT_MAX, so a file of 3 GB reports 2147483647.
    Variables.VarValues[v] = QByteArray::number(std::min<qint64>(file.size(), INT_MAX));
}

// Touches no file: it sets the mode that later SaveBody statements use until it is changed again.
void TFrmParser::AppendToFile(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "AppendToFile only needs one boolean parameter (AppendToFile &var/true/false)");
    AppendMode = StringToBool(GetValue(tokens.at(1)));
}

void TFrmParser::OpenBody(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "OpenBody needs 2 parameters");
    const int v = Target(tokens, '$', "First parameter for OpenBody has to be a string variable ($var)");
    QString path;
    const bool usable = ConvertPath(GetValue(tokens.at(2)), path);
    // Cleared only after the path has been read, so the same variable may hold the path and
    // receive the text. On an error it stays empty.
    Variables.VarValues[v].clear();
    if (!usable || !QFileInfo(path).isFile()) {
        SetError("1025", "File not found: " + Quoted(path));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError("1020", "Could not open file: " + Quoted(path));
        return;
    }
    Variables.VarValues[v] = JoinLines(DecodeScriptFile(file.readAll()));
}

void TFrmParser::SaveBody(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "SaveBody needs 2 parameters");
    NeedSigil(tokens.at(1), '$', "First parameter for SaveBody has to be a string variable ($var)");
    // The variable is the source here, so it must already exist; an unknown name ends the
    // statement.
    const int v = FindVar(tokens.at(1));
    if (v < 0)
        Fail("Destination variable not previously declared");
    const QByteArray text = JoinLines(Lines(Variables.VarValues.at(v)));
    QString path;
    const bool usable = ConvertPath(GetValue(tokens.at(2)), path);
    // Both ways skip the write for an unusable path. The error number tells them apart: 1012 for
    // appending, 1014 for replacing.
    if (AppendMode) {
        if (!usable || !AppendToTextFile(text, path))
            SetError("1012", "Could not save to file: " + Quoted(path));
    } else if (!usable || !ReplaceFile(path, text)) {
        SetError("1014", "Could not save to file: " + Quoted(path));
    }
}

// Appends text (nothing for an empty text) and creates the file when missing.
bool TFrmParser::AppendToTextFile(const QByteArray& text, const QString& path)
{
    if (!text.isEmpty())
        return AppendLinesToFile(QString::fromUtf8(text), path);
    // Opening in append mode is enough to create a missing file, and it leaves the content of an
    // existing one alone.
    QFile file(path);
    return file.open(QIODevice::Append);
}

// Takes the lines after the statement as they stand, without evaluating variables in them, up to
// the first line that begins with the marker in upper or lower case.
void TFrmParser::Embed(const QByteArrayList& tokens, int& line)
{
    NeedCount(tokens, 2, "Embed needs 2 parameters");
    const int v = Target(tokens, '$', "First parameter for Embed has to be a string variable ($var)");
    const QByteArray marker = GetValue(tokens.at(2)).toLower();
    QByteArrayList taken;
    int next = line + 1;
    for (; next < ScriptLines.size(); ++next) {
        // An empty marker would match every line, so it is ruled out and the text then runs to the
        // end of the script.
        if (!marker.isEmpty() && ScriptLines.at(next).toLower().startsWith(marker))
            break;
        taken.append(ScriptLines.at(next));
    }
    Variables.VarValues[v] = JoinLines(taken);
    line = next;
}
