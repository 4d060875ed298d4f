/*
 * Keeps the attachments of an item as pairs of path and icon and converts them to and from one
 * text. The text carries paths only, so after SetText the icons are empty until LoadIcon fetches
 * them through the installed loader. Editing and viewing share one dialog, told apart by a flag.
 */
#include "calendar/model/CvdAttachmentList.h"

#include "calendar/model/ICalendarDialogs.h"

#include <QFileInfo>

int TvdAttachmentList::Add(const QString& fileName)
{
    FLines.append({fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath(), QVariant()});
    return Count() - 1;
}

void TvdAttachmentList::Assign(const TvdAttachmentList& source)
{
    if (&source != this)
        FLines = source.FLines;
}

void TvdAttachmentList::Delete(int index)
{
    if (index >= 0 && index < Count())
        FLines.removeAt(index);
}

QString TvdAttachmentList::Text() const
{
    QString text;
    for (const TLine& line : FLines)
        text += line.Path + QStringLiteral("\r\n");
    return text;
}

void TvdAttachmentList::SetText(const QString& text)
{
    FLines.clear();
    QString normal = text;
    // CR LF is folded before the lone CR, or each pair would count as two line ends.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = normal.split(u'\n');
    // The final terminator leaves an empty piece: "a\r\nb\r\n" splits into a, b and an empty
    // string.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines)
        FLines.append({line, QVariant()});
}

QStringList TvdAttachmentList::Paths() const
{
    QStringList paths;
    for (const TLine& line : FLines)
        paths.append(line.Path);
    return paths;
}

void TvdAttachmentList::LoadIcon(int index)
{
    if (index < 0 || index >= Count() || !FLines[index].Icon.isNull() || !IconLoader())
        return;
    FLines[index].Icon = IconLoader()(FLines[index].Path);
}

bool TvdAttachmentList::Edit()
{
    return CalendarDialogs().EditAttachments(*this, false);
}

std::function<QVariant(const QString&)>& TvdAttachmentList::IconLoader()
{
    static std::function<QVariant(const QString&)> loader;
    return loader;
}

void ShowAttachments(TvdAttachmentList& list)
{
    CalendarDialogs().EditAttachments(list, true);
}
