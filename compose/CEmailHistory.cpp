/*
 * Keeps the address history as two parallel lists, the formatted entries and their lower-case
 * search keys, where index i in one belongs to index i in the other. Loading goes through
 * SetEntries, which rebuilds the keys; adding and removing touch both lists together. Saving
 * writes only the newest entries but leaves the lists in memory uncut. Lookups walk from the end,
 * because the newest entry stands last.
 */
#include "compose/CEmailHistory.h"

#include "foundation/CCodePages.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CScramble.h"
#include "foundation/CTextLines.h"
#include "foundation/FtwCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString PlainFile(const QString& base) { return base + QStringLiteral(".txt"); }
QString ScrambledFile(const QString& base) { return base + QStringLiteral(".enc"); }

std::optional<QString> ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return CodePages::DecodeUtf8OrSystem(file.readAll());
}

// A file that is not there counts as removed, so callers need no check of their own.
bool RemoveIfThere(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = path + QStringLiteral(": ") + file.errorString();
    return false;
}

} // namespace

void TEmailHistory::SetEntries(const QStringList& entries)
{
    FEntries = entries;
    // The old keys must go before the new ones are appended, or the indexes would no longer match
    // FEntries.
    FKeys.clear();
    FKeys.reserve(entries.size());
    for (const QString& entry : entries)
        FKeys.append(KeysOf(entry));
}

TEmailHistory::TKeys TEmailHistory::KeysOf(const QString& entry)
{
    return {GetDisplayName(entry).trimmed().toLower(), GetEmailAddress(entry).trimmed().toLower()};
}

void TEmailHistory::LoadEmailHistoryList(const QString& base)
{
    // The choice rests on existence alone: a scrambled file that cannot be opened leaves the
    // entries unchanged, and the plain one is not tried.
    if (QFile::exists(ScrambledFile(base))) {
        if (const auto text = ReadText(ScrambledFile(base)))
            SetEntries(TextLines::SplitLines(UnscrambleFromBase64(*text)));
    } else if (QFile::exists(PlainFile(base))) {
        if (const auto text = ReadText(PlainFile(base)))
            SetEntries(TextLines::SplitLines(*text));
    }
}

bool TEmailHistory::SaveEmailHistoryList(const QString& base, const THistorySettings& settings,
                                         QString* error) const
{
    const QString folder = QFileInfo(base).absolutePath();
    if (!QDir(folder).exists()) {
        if (error)
            *error = QStringLiteral("The folder %1 does not exist").arg(folder);
        return false;
    }
    // Skips the oldest entries: 120 with a maximum of 100 start at index 20, 30 start at 0. A
    // negative maximum counts as 0 and saves an empty list.
    const QString text = TextLines::JoinLines(FEntries.mid(std::max<qsizetype>(0, FEntries.size()
                                                                                    - std::max(0, settings.EmailHistoryMax))));
    // The other form is deleted only after the new file is written, so a failed write loses
    // nothing. The deletion matters since a leftover ".enc" would be read in place of a newer
    // ".txt".
    if (settings.EmailHistoryEnc)
        return ReplaceFile(ScrambledFile(base), (ScrambleToBase64(text) + QStringLiteral("\r\n")).toLatin1(), error)
               && RemoveIfThere(PlainFile(base), error);
    return ReplaceFile(PlainFile(base), text.toUtf8(), error) && RemoveIfThere(ScrambledFile(base), error);
}

void TEmailHistory::AddToEmailHistory(const QString& name, const QString& address, const THistorySettings& settings)
{
    const QString key = address.trimmed().toLower();
    if (!settings.HistoryLookup || key.isEmpty())
        return;
    // Runs backwards so that a removal does not shift the entries still to be visited, and does
    // not stop at the first hit, so repeated addresses all go.
    for (qsizetype i = FEntries.size() - 1; i >= 0; --i) {
        if (FKeys[i].Address == key) {
            FEntries.removeAt(i);
            FKeys.removeAt(i);
        }
    }
    FEntries.append(FormatMailAddress(name, address));
    FKeys.append(KeysOf(FEntries.last()));
}

void TEmailHistory::ListMatchingHistory(const QString& typed, QStringList& result) const
{
    const QString prefix = typed.trimmed().toLower();
    // An empty prefix would match every entry.
    if (prefix.isEmpty())
        return;
    for (qsizetype i = FEntries.size() - 1; i >= 0; --i) {
        if (!FKeys[i].Name.startsWith(prefix) && !FKeys[i].Address.startsWith(prefix))
            continue;
        // Also compares with what the caller already put into result, ignoring case.
        if (!result.contains(FEntries[i], Qt::CaseInsensitive))
            result.append(FEntries[i]);
    }
}
