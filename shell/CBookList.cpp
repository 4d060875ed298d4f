/*
 * Keeps the list of address book entries and resolves them to files. Entries are stored without
 * the ".ini" extension; FolderOf and FileOf turn an entry into a path, and EntryFor goes the other
 * way when Add or Move takes a chosen file. The constructor drops blank entries and trims the
 * rest.
 */
#include "shell/CBookList.h"

#include "foundation/CCommaText.h"
#include "foundation/CTranslate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kBookExtension = QStringLiteral(".ini");

QString WithSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TBookList::TBookList(const QStringList& entries, const QString& addressFolder)
    : FAddressFolder(WithSeparator(addressFolder))
{
    for (const QString& entry : entries)
        if (!entry.trimmed().isEmpty())
            FEntries << entry.trimmed();
}

// Backslashes count as separators. "friends" gives the address folder, "sub\friends" gives "sub/"
// below it, and an absolute folder is used as it stands. An index out of range reads as an empty
// entry.
QString TBookList::FolderOf(int index) const
{
    const QString entry = QString(FEntries.value(index)).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return FAddressFolder;
    const QString folder = entry.left(slash + 1);
    return QDir::isAbsolutePath(folder) ? folder : FAddressFolder + folder;
}

QString TBookList::FileOf(int index) const
{
    const QString entry = QString(FEntries.value(index)).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return FolderOf(index) + entry.mid(entry.lastIndexOf(QLatin1Char('/')) + 1) + kBookExtension;
}

// Drops only the last suffix, so "a.b.ini" becomes "a.b". The address folder is recognised
// regardless of case.
QString TBookList::EntryFor(const QString& file) const
{
    const QFileInfo info(file);
    const QString folder = WithSeparator(info.absolutePath());
    const QString name = info.completeBaseName();
    return folder.toLower() == FAddressFolder.toLower() ? name : folder + name;
}

void TBookList::Add(const QString& chosenFile)
{
    FEntries << EntryFor(chosenFile);
    FChanged = true;
}

bool TBookList::Move(int index, const QString& chosenFile, QString* error)
{
    if (index < 0 || index >= FEntries.size())
        return false;
    const QString from = FileOf(index);
    QString to = chosenFile;
    if (!to.endsWith(kBookExtension, Qt::CaseInsensitive))
        to += kBookExtension;
    // A missing source, or a target that is the same path, skips the rename. An existing target is
    // refused rather than overwritten, and the entry changes only once the file is in place.
    if (QFileInfo::exists(from) && QFileInfo(from).absoluteFilePath() != QFileInfo(to).absoluteFilePath()) {
        if (QFileInfo::exists(to) || !QFile::rename(from, to)) {
            if (error)
                *error = SorlaTr("The address book could not be moved to %1.").arg(to);
            return false;
        }
    }
    FEntries[index] = EntryFor(to);
    FChanged = true;
    return true;
}

bool TBookList::Remove(int index, bool deleteFile)
{
    if (index < 0 || index >= FEntries.size() || !CanRemove())
        return false;
    // Must come before removeAt, as FileOf reads the entry at this index.
    if (deleteFile && QFileInfo::exists(FileOf(index)))
        QFile::remove(FileOf(index));
    FEntries.removeAt(index);
    FChanged = true;
    return true;
}

QString TBookList::CommaText() const { return ListToCommaText(FEntries); }
