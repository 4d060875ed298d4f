/*
 * Turns the backslash paths kept in settings into native paths and back. ResolveDataFile sends its
 * folder part through ResolveDataPath, which walks it element by element from the data root and
 * takes the case of existing entries through FindEntryIgnoringCase. The root is one static string
 * without a lock, so SetDataRoot belongs before other threads start resolving.
 */
#include "foundation/CDataPaths.h"

#include "foundation/CReplaceFile.h"
#include "platform/CVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataPaths {
namespace {

QString& Root()
{
    // Built on first use, so it is ready even when called from another file's static initialiser.
    static QString root;
    return root;
}

QString WithSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// Joins folder (ending in "/") and one element, taking an existing entry's case.
QString AppendElement(const QString& folder, const QString& element)
{
    // Empty means no match or several; the element is then used as given, which lets a path name
    // something not yet created.
    QString match = FindEntryIgnoringCase(folder, element);
    return folder + (match.isEmpty() ? element : match);
}

} // namespace

QString DataRoot()
{
    if (Root().isEmpty())
        return GetDefaultDataFolder();
    return Root();
}

// cleanPath drops the trailing slash that the other functions rely on, so it is put back last.
void SetDataRoot(const QString& folder) { Root() = WithSlash(QDir::cleanPath(ToNative(folder))); }

bool IsForeignAbsolutePath(const QString& path)
{
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        return true;
    return path.startsWith(QLatin1String("\\\\"));
}

bool IsAbsoluteStoredPath(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) || IsForeignAbsolutePath(path);
}

QString ToNative(const QString& stored)
{
    QString native = stored;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return native;
}

QString ToStored(const QString& native)
{
    QString root = DataRoot();
    // The slash ending the root keeps the match on a folder border: with "/data/", the path
    // "/data/Mail/a.mbx" becomes "Mail\a.mbx", while "/database/a.mbx" stays whole.
    if (native.startsWith(root))
        return native.mid(root.size()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    return native;
}

QString ResolveDataPath(const QString& path)
{
    if (IsForeignAbsolutePath(path))
        return {};
    QString native = ToNative(path);
    // Absolute paths skip the walk below: no case matching, and ".." stays in them.
    if (native.startsWith(QLatin1Char('/')))
        return WithSlash(native);

    const QString root = DataRoot();
    QString result = root;
    const QStringList elements = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Under the root "/d/", "..\Mail\..\News" runs so: the first ".." is ignored at the root,
    // "Mail" gives "/d/Mail/", ".." returns to "/d/", and "News" gives "/d/News/".
    for (const QString& element : elements) {
        if (element == QLatin1String("."))
            continue;
        if (element == QLatin1String("..")) {
            // Up one level, but a stored path never leaves the data root.
            if (result.size() > root.size()) {
                // The closing slash goes first; otherwise lastIndexOf would find that one and
                // nothing would be cut.
                result.chop(1);
                result.truncate(result.lastIndexOf(QLatin1Char('/')) + 1);
            }
            continue;
        }
        result = AppendElement(result, element) + QLatin1Char('/');
    }
    return result;
}

QString ResolveDataFile(const QString& path)
{
    if (IsForeignAbsolutePath(path))
        return {};
    QString native = ToNative(path);
    if (native.startsWith(QLatin1Char('/')))
        return native;
    // Without a slash this is -1, so the folder part is empty and resolves to the data root, and
    // the name is the whole text.
    int slash = native.lastIndexOf(QLatin1Char('/'));
    QString folder = ResolveDataPath(native.left(slash + 1));
    QString name = native.mid(slash + 1);
    // With no usable file name the result is the folder itself, trailing slash included.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return folder;
    return AppendElement(folder, name);
}

bool ForceDataDirectories(const QString& path)
{
    QString clean = ToNative(path);
    // Forbidden characters are dropped before anything is created, so the folder made can differ
    // in name from the one asked for. The path is not resolved against the data root.
    CleanPath(clean);
    if (clean.isEmpty())
        return false;
    if (QFileInfo(clean).isDir())
        return true;
    return MakePrivateFolder(clean);
}

QString ResolveFolderSetting(const QString& path, const QString& fallback)
{
    if (!path.isEmpty()) {
        QString folder = ResolveDataPath(path);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    QString folder = WithSlash(ToNative(fallback));
    // mkdir creates only the last element, so the parent of the fallback must already exist.
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
    return folder;
}

void CleanPath(QString& path)
{
    // Separators and ":" are not in the list, so a whole path can be passed.
    static const QString kForbidden = QStringLiteral("*?\"<>|");
    QString clean;
    clean.reserve(path.size());
    for (QChar c : path)
        if (!kForbidden.contains(c))
            clean.append(c);
    path = clean;
}

QString GetAppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString GetDocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString GetDefaultDataFolder()
{
    QString appData = GetAppDataFolder();
    if (appData.isEmpty())
        return {};
    QString base = WithSlash(appData) + QLatin1String(SorlaVersion::kProductName);
    QString versioned = base + QLatin1Char(' ') + QString::number(SorlaVersion::kMajor) + QLatin1String(" Data");
    return WithSlash(QFileInfo(versioned).isDir() ? versioned : base);
}

QString ExpandFolderVariables(const QString& path)
{
    QString product = QLatin1Char('/') + QLatin1String(SorlaVersion::kProductName);
    QString result = path;
    // Only the variable is replaced; backslashes after it stay until ToNative. The product folder
    // has no version here, unlike in GetDefaultDataFolder.
    result.replace(QLatin1String("%appdata%"), GetAppDataFolder() + product, Qt::CaseInsensitive);
    result.replace(QLatin1String("%mydocs%"), GetDocumentsFolder() + product, Qt::CaseInsensitive);
    return result;
}

QString FindEntryIgnoringCase(const QString& folder, const QString& name)
{
    QDir dir(folder);
    if (dir.exists(name))
        return name;
    // Hidden and System are needed for dot files and dangling links to be matched.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QString match;
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!match.isEmpty())
            return {}; // two names that differ only in case: ambiguous
        match = entry;
    }
    return match;
}

void GetPathElement(const QString& text, int n, QString& result, bool& quoted)
{
    result.clear();
    quoted = false;
    int pos = 0;
    const int size = text.size();
    // Going on while pos equals size gives "a/" an empty second element. An n past the end also
    // leaves the result empty, so callers cannot tell the two apart.
    for (int index = 1; pos <= size; ++index) {
        int end = pos;
        if (end < size && (text.at(end) == QLatin1Char('"') || text.at(end) == QLatin1Char('\''))) {
            int close = text.indexOf(text.at(end), end + 1);
            end = close < 0 ? size : close + 1;
        }
        // The search starts behind the closing quote: in "a/b"/c, quotes included, it finds the
        // slash at 5, so element 1 is a/b and element 2 is c.
        int slash = text.indexOf(QLatin1Char('/'), end);
        if (slash < 0)
            slash = size;
        if (index == n) {
            QString element = text.mid(pos, slash - pos);
            QChar first = element.isEmpty() ? QChar() : element.at(0);
            if (element.size() > 1 && (first == QLatin1Char('"') || first == QLatin1Char('\''))) {
                element = element.mid(1, element.size() - 2);
                quoted = true;
            }
            result = element;
            return;
        }
        if (slash >= size)
            return;
        pos = slash + 1;
    }
}

} // namespace DataPaths
