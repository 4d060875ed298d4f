/*
 * Keeps a collection of the template files in one folder and reads, renames and deletes them.
 * OpenTemplates sets the folder and scans it; a scan records only file names, and the contents are
 * read when LoadTemplate or ReadTemplate is called. The collection owns its templates and each of
 * them points back to it for the folder, so a new scan or Clear leaves earlier pointers from
 * FindTemplate dangling.
 */
#include "compose/CTemplates.h"

#include "compose/CTemplateFile.h"
#include "foundation/CCodePages.h"
#include "foundation/CTextLines.h"
#include "foundation/FProcs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

bool IsTemplateFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == u"txt" || suffix == u"htm";
}

bool IsStyledFile(const QString& fileName) { return QFileInfo(fileName).suffix().toLower() == u"htm"; }

QString WithSlash(const QString& folder)
{
    // The slash lets file names be appended directly. An empty folder stays empty, since a lone
    // slash would mean the root of the file system.
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

// --- TtwTemplate ---

TtwTemplate::TtwTemplate(TtwTemplates* owner, const QString& fileName)
    : Owner(owner), FileName(fileName), Name(QFileInfo(fileName).completeBaseName())
{
    // A provisional value from the extension; LoadTemplate replaces it with what the file's lines
    // say.
    Styled = IsStyledFile(fileName);
}

QString TtwTemplate::GetFullPath() const { return Owner ? Owner->Folder() + FileName : FileName; }

void TtwTemplate::Clear()
{
    // Assigning through the base class resets the values alone; Owner, FileName, Name and TreeItem
    // stay.
    static_cast<TTemplateValues&>(*this) = TTemplateValues();
    Loaded = false;
}

bool TtwTemplate::LoadTemplate()
{
    QFile file(GetFullPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = TextLines::SplitLines(CodePages::DecodeUtf8OrSystem(file.readAll()));
    static_cast<TTemplateValues&>(*this) = ParseTemplateLines(lines);
    Loaded = true;
    return true;
}

// --- TtwTemplates ---

TtwTemplates::TtwTemplates(const QString& folder)
{
    if (!folder.isEmpty())
        OpenTemplates(folder);
}

TtwTemplates::~TtwTemplates() = default;

void TtwTemplates::OpenTemplates(const QString& folder)
{
    FFolder = WithSlash(folder);
    ScanTemplates();
}

void TtwTemplates::ScanTemplates()
{
    // Cleared before the folder is checked, so a missing folder leaves an empty collection and not
    // the old one.
    Clear();
    const QDir dir(FFolder);
    if (FFolder.isEmpty() || !dir.exists())
        return;
    QStringList names = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.removeIf([](const QString& name) { return !IsTemplateFile(name); });
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& name : names)
        FItems.push_back(std::make_unique<TtwTemplate>(this, name));
}

void TtwTemplates::GetTemplateNames(QStringList* list) const
{
    if (!list)
        return;
    list->clear();
    for (const auto& item : FItems)
        list->append(item->Name);
    // The items are ordered by file name with its extension, which can differ from the order of
    // the bare names: "A b.txt" comes before "A.txt", but "A" before "A b".
    list->sort(Qt::CaseInsensitive);
}

TtwTemplate* TtwTemplates::FindTemplate(const QString& name) const
{
    // Names carry no extension, so Letter.htm and Letter.txt share one; the first in scan order,
    // Letter.htm, is returned.
    for (const auto& item : FItems)
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

TRenameResult TtwTemplates::Rename(TtwTemplate& item, const QString& newName, QString* error)
{
    const QString name = newName.trimmed();
    // A new name that differs only in case counts as unchanged, and the file is not touched.
    if (name.isEmpty() || name.compare(item.Name, Qt::CaseInsensitive) == 0)
        return TRenameResult::Unchanged;
    const auto refuse = [error](const QString& text) {
        if (error)
            *error = text;
        return TRenameResult::Refused;
    };
    if (!IsValidFileName(name))
        return refuse(QStringLiteral("\"%1\" cannot be the name of a template file.").arg(name));
    // Compares names and not files, so "Letter" is refused even when the other template has the
    // other extension.
    if (FindTemplate(name))
        return refuse(QStringLiteral("Name already exists!"));
    const QString fileName = name + u'.' + QFileInfo(item.FileName).suffix();
    QFile file(item.GetFullPath());
    // QFile::rename does not overwrite, so a file that appeared since the last scan makes this
    // fail.
    if (!file.rename(FFolder + fileName))
        return refuse(file.errorString());
    // The item keeps its place in the list; the order is right again after the next scan.
    item.Name = name;
    item.FileName = fileName;
    return TRenameResult::Renamed;
}

bool TtwTemplates::DeleteTemplateFile(const TtwTemplate& item, QString* error) const
{
    QFile file(item.GetFullPath());
    // A file that is already gone counts as deleted.
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QStringList TtwTemplates::TemplateNames() const
{
    QStringList names;
    for (const auto& item : FItems)
        names.append(item->Name);
    return names;
}

std::optional<TTemplateValues> TtwTemplates::ReadTemplate(const QString& name)
{
    TtwTemplate* item = FindTemplate(name);
    // The file is read anew on each call, which also refreshes the stored item; the caller gets a
    // copy of the values.
    if (!item || !item->LoadTemplate())
        return std::nullopt;
    return static_cast<const TTemplateValues&>(*item);
}

// The cast gives null for a null service as well as for another implementation, so callers must
// test the result.
TtwTemplates* BoundTemplates(ITemplates* service) { return dynamic_cast<TtwTemplates*>(service); }
