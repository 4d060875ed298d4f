/*
 * Turns a stored comma-text entry into multi-line text, and such text into a single preview line
 * that is looked up again by its name's position.
 */
#include "foundation/FShortcutText.h"

#include "foundation/CIniFile32.h"
#include "foundation/FtwCommon.h"

QString GetShortcutText(const TIniFile32& shortcuts, const QString& name, bool noLineFeeds)
{
    QStringList items;
    CsvLineToStrings(items, shortcuts.ReadString(QStringLiteral("Shortcuts"), name, QString()));
    QString text = items.join(QStringLiteral("\r\n"));
    if (noLineFeeds)
        text.remove(u'\n');
    return text;
}

QString ShortcutPreview(const QString& text)
{
    QString preview = text;
    preview.replace(u'\r', u' ');
    preview.remove(u'\n');
    return EllipsizeText(preview, 100);
}

QString GetShortcutPreview(const QString& name, const QStringList& sortedNames, const QStringList& previews)
{
    const qsizetype at = sortedNames.indexOf(name);
    // The lists are matched by index alone, so a previews list that is too short gives an empty
    // text.
    return at >= 0 && at < previews.size() ? previews[at] : QString();
}
