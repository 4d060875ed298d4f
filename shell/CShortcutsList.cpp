/*
 * Turns the comma-separated shortcuts setting into entries and an entry back into its text, and
 * builds the HTML of the action rows.
 */
#include "shell/CShortcutsList.h"

#include "foundation/FtwCommon.h"

#include <QStringList>

QList<TShortcutEntry> ParseShortcutEntries(const QString& text)
{
    QStringList items;
    CsvLineToList(items, text);
    QList<TShortcutEntry> entries;
    for (const QString& item : items) {
        if (item.isEmpty())
            continue;
        TShortcutEntry entry;
        if (item.startsWith(QLatin1Char(':'))) {
            bool ok = false;
            // ":12" gives a system view of Kind 12; ":abc" fails the conversion and is dropped
            // without affecting the entries after it.
            entry.Kind = item.mid(1).toInt(&ok);
            if (!ok)
                continue;
            entry.SystemView = true;
        } else
            entry.Path = item;
        entries << entry;
    }
    return entries;
}

QString ShortcutEntryText(const TShortcutEntry& entry)
{
    return entry.SystemView ? QStringLiteral(":%1").arg(entry.Kind) : entry.Path;
}

QString ShortcutActionText(int action)
{
    static const char* const kWords[] = {"appointment", "task", "contact", "message", "note", "diary entry"};
    // Actions count from 1, the words from 0: 1 gives "appointment", 6 "diary entry", while 0 and
    // 7 give an empty string.
    if (action < 1 || action > kShortcutActionCount)
        return QString();
    return QStringLiteral("<html>\u2022 New <b>%1</b>...").arg(QLatin1String(kWords[action - 1]));
}
