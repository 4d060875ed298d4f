// Paths stored in settings are relative to the data folder and keep "\" as
// separator; they become native paths ("/") here, at the file-system edge.
#pragma once
#include <QString>

namespace DataPaths {

// The data root every relative path resolves against, with a trailing "/".
QString DataRoot();
void SetDataRoot(const QString& folder);

// A stored absolute path: "/..." here, or "X:..." and "\\..." from old data.
bool IsAbsoluteStoredPath(const QString& path);
// Old Windows absolute paths ("X:\..." or "\\server\...") name nothing here.
bool IsForeignAbsolutePath(const QString& path);

// Stored form to native form: "\" becomes "/".
QString ToNative(const QString& stored);
// Native path below the data root to its stored relative form ("Mail\Inbox.mbx");
// paths outside the root stay absolute.
QString ToStored(const QString& native);

// Folder with a trailing "/". Relative paths resolve against the data root,
// ".\" is skipped and "..\" goes up a level but never above the root. A
// foreign absolute path gives an empty result. Each element is matched
// against existing entries without regard to case when the exact name is missing.
QString ResolveDataPath(const QString& path);
// File path: its folder through ResolveDataPath, then its name (case matched too).
QString ResolveDataFile(const QString& path);

// Creates every missing folder of the path; true when nothing failed.
bool ForceDataDirectories(const QString& path);
// The folder with a trailing "/" when it exists; else the fallback, created when missing.
QString ResolveFolderSetting(const QString& path, const QString& fallback);

// Removes the characters that no file name may hold: * ? " < > |.
void CleanPath(QString& path);

QString GetAppDataFolder();   // XDG data folder
QString GetDocumentsFolder(); // XDG documents folder
// The XDG data folder plus the product name ("~/.local/share/Sorla"), or the
// "Sorla 2 Data" folder beside it when that exists. Ends with "/".
QString GetDefaultDataFolder();
// "%appdata%" and "%mydocs%" in a configured folder.
QString ExpandFolderVariables(const QString& path);

// The entry of folder whose name equals name without regard to case; the exact
// name wins, and a name that matches several entries only by case matches none.
QString FindEntryIgnoringCase(const QString& folder, const QString& name);

// The n-th (from 1) "/"-separated element of a command path. A quoted element
// runs to its closing quote, so "/" inside quotes does not split; quotes are
// removed and quoted set when the element was quoted.
void GetPathElement(const QString& text, int n, QString& result, bool& quoted);

} // namespace DataPaths
