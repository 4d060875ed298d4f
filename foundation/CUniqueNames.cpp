/*
 * Hands out file names that are free in one folder. The constructor lists the folder into FTaken,
 * and Take checks and extends that set, so files that appear later go unseen.
 */
#include "foundation/CUniqueNames.h"

#include "foundation/FProcs.h"

#include <QDir>
#include <QLocale>

TUniqueNames::TUniqueNames(const QString& folder)
{
    const QDir dir(folder);
    FListed = !folder.isEmpty() && dir.exists();
    if (!FListed)
        return;
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        FTaken.insert(entry.toLower());
}

QString TUniqueNames::Take(const QString& name, bool addDate, const QDate& today)
{
    const QString cleaned = CleanedFileName(name);
    if (!FListed)
        return cleaned;
    if (!FTaken.contains(cleaned.toLower())) {
        FTaken.insert(cleaned.toLower());
        return cleaned;
    }
    // Only the last extension is split off: "a.tar.gz" gives "a.tar" and ".gz".
    const qsizetype dot = cleaned.lastIndexOf(u'.');
    QString base = dot < 0 ? cleaned : cleaned.left(dot);
    const QString extension = dot < 0 ? QString() : cleaned.mid(dot);
    if (addDate) {
        if (!base.isEmpty())
            base += u'-';
        // On 5 March "a.txt" gets the base "a-Mar05-1" in an English locale.
        base += QLocale().monthName(today.month(), QLocale::ShortFormat) + today.toString(u"dd") + u"-1";
    }
    // Every number below the last one given for this base is taken already.
    const QString key = (base + extension).toLower();
    base = FLastBase.value(key, base);
    auto candidate = [&] { return CleanedFileName(base + extension); };
    // Compares the cleaned form, because that is the name handed out.
    while (FTaken.contains(candidate().toLower()))
        IncrementTrailingNumber(base);
    FLastBase.insert(key, base);
    const QString unique = candidate();
    FTaken.insert(unique.toLower());
    FRenamed.insert(unique, cleaned);
    return unique;
}
