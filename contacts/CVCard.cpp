// vCard 2.1 export: one file per top-level entry.
#include "contacts/CAddressBooks.h"

#include "foundation/CReplaceFile.h"
#include "foundation/FProcs.h"
#include "foundation/FtwCommon.h"

#include <QDir>

namespace {

// Codes 32 to 126 pass, and so does an empty text. Tabs and line breaks fail, which sends a
// multi-line value down the encoded path instead of letting it break the vCard's line structure.
bool IsPrintableAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

// First component, then each further one while it or a later one is set.
QString Components(QStringList parts, bool escape)
{
    // Escaping comes before the join, so the separators added below stay bare: {"a;b", "c"} gives
    // "a\;b;c".
    if (escape)
        for (QString& part : parts)
            part.replace(u';', QStringLiteral("\\;"));
    // Empty parts go from the end only, since a reader tells components apart by position: {"",
    // "Ann", ""} gives ";Ann". The first part stays, so an all-empty list gives an empty string,
    // which callers drop.
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts.join(u';');
}

QString QuotedPrintable(const QString& value)
{
    return QString::fromLatin1(EncodeQuotedPrintableText(value.toUtf8(), 0, false));
}

// A value outside printable ASCII goes as UTF-8 quoted-printable, saying so,
// so that readers need not guess the code page.
void AddLine(QStringList& lines, const QString& property, const QString& value)
{
    if (value.isEmpty())
        return;
    if (IsPrintableAscii(value))
        lines.append(property + u':' + value);
    else
        lines.append(property + QStringLiteral(";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:") + QuotedPrintable(value));
}

void AddAddress(QStringList& lines, const char* kind, const TPostalAddress& a)
{
    // The leading empty part holds the place of the post office box. With nothing but the city
    // Oslo the value is ";;;Oslo"; with no field set it is empty and no line is written.
    const QString value = Components({QString(), a.Street1, a.Street2, a.City, a.State, a.Zip, a.Country}, true);
    if (value.isEmpty())
        return;
    // Addresses are encoded even when plain ASCII, so unlike in AddLine just the charset depends
    // on the text.
    const QString charset = IsPrintableAscii(value) ? QString() : QStringLiteral(";CHARSET=UTF-8");
    lines.append(QStringLiteral("ADR;") + QLatin1String(kind) + charset + QStringLiteral(";ENCODING=QUOTED-PRINTABLE:")
                 + QuotedPrintable(value));
}

// The file name of an entry, cut so that a numbering suffix and ".vcf" still
// fit a file system's 255 bytes.
QString VCardFileName(const TAddressItem& item, QStringList& used)
{
    QString name = item.Name;
    if (name.isEmpty())
        name = !item.Last.isEmpty() && !item.First.isEmpty() ? item.Last + u',' + item.First : item.Uid;
    CleanFileName(name);
    QString candidate = name;
    for (int n = 1;; ++n) {
        // Characters go from the middle, which keeps a numbering suffix at the end intact. The
        // size is measured in UTF-8 bytes, not characters, and again for each numbered candidate.
        while ((candidate + QStringLiteral(".vcf")).toUtf8().size() > 255 && candidate.size() > 1)
            candidate.remove(candidate.size() / 2, 1);
        // Names are compared without case because some file systems treat "Ann" and "ann" as one
        // file. A second Ann becomes "Ann-1", a third "Ann-2"; the list holds names without the
        // extension.
        if (!used.contains(candidate, Qt::CaseInsensitive))
            break;
        candidate = name + u'-' + QString::number(n);
    }
    used.append(candidate);
    return candidate + QStringLiteral(".vcf");
}

} // namespace

void TAddressItem::SaveToVCard(QStringList* lines) const
{
    if (!lines)
        return;
    lines->clear();
    lines->append(QStringLiteral("BEGIN:VCARD"));
    lines->append(QStringLiteral("VERSION:2.1"));
    // A group exports as its name alone; its members are not written.
    if (IsGroup()) {
        AddLine(*lines, QStringLiteral("FN"), Name);
        lines->append(QStringLiteral("END:VCARD"));
        return;
    }
    AddLine(*lines, QStringLiteral("N"), Components({Last, First, Details().Middle}, true));
    AddLine(*lines, QStringLiteral("FN"), Name);
    AddLine(*lines, QStringLiteral("ORG"), Components({Company}, true));
    AddLine(*lines, QStringLiteral("TITLE"), Title);
    AddLine(*lines, QStringLiteral("TEL;WORK;VOICE"), Tel);
    AddLine(*lines, QStringLiteral("TEL;WORK;PAGER"), Details().Pager);
    AddLine(*lines, QStringLiteral("TEL;CELL;VOICE"), Mobile);
    AddLine(*lines, QStringLiteral("TEL;WORK;FAX"), Details().Fax);
    for (const QString* e : {&Email, &Email2, &Email3, &Email4})
        AddLine(*lines, QStringLiteral("EMAIL;PREF;INTERNET"), *e);
    for (const QString* u : {&Details().Url1, &Details().Url2, &Details().Url3})
        AddLine(*lines, QStringLiteral("URL;WORK"), *u);
    AddAddress(*lines, "WORK", Details().BusinessAddress);
    AddAddress(*lines, "HOME", Details().HomeAddress);
    lines->append(QStringLiteral("END:VCARD"));
}

// A path that is not a folder counts as nothing to do and returns true. Passing usedNames lets
// several calls share one set of taken names. Files already in the folder are not looked at when a
// name is chosen.
bool TAddressBook::ExportVCards(const QString& folder, QStringList* usedNames, QString* error) const
{
    if (!QFileInfo(folder).isDir())
        return true;
    QStringList localNames;
    QStringList& used = usedNames ? *usedNames : localNames;
    const QDir dir(folder);
    for (const TAddressItem* item : Items) {
        QStringList lines;
        item->SaveToVCard(&lines);
        QString text;
        for (const QString& line : lines)
            text += line + QStringLiteral("\r\n");
        // The first failed write ends the export, and files written before it stay in the folder.
        if (!ReplaceFile(dir.filePath(VCardFileName(*item, used)), text.toUtf8(), error))
            return false;
    }
    return true;
}

bool TAddressBooks::ExportVCards(const QString& folder, QString* error) const
{
    // One list for all books, so equally named entries of two books get different files instead of
    // overwriting each other.
    QStringList used;
    for (const TAddressBook* book : Books)
        if (!book->ExportVCards(folder, &used, error))
            return false;
    return true;
}
