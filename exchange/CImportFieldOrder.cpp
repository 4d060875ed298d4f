/*
 * Keeps the import columns in display order and converts that order to one line of text and back.
 * OrderText writes an entry per section, and ApplyOrderText moves the existing sections to match
 * such entries, adding and removing none, so the list keeps the size the constructor gave it. The
 * file and the settings both go through this pair; the file puts a mark in front of the text.
 * MoveSection sets Moved, without which WriteToSettings stores nothing, while applying a text
 * leaves that flag alone.
 */
#include "exchange/CImportFieldOrder.h"

#include "foundation/CPositionSettings.h"
#include "foundation/CReplaceFile.h"

#include <QFile>

namespace {

// A caption's place here is the section index that saved orders refer to, so reordering the table
// would give stored columns another meaning. The two "Alt Email" entries are separate sections, 7
// and 8.
const char* const kCaptions[TImportFieldOrder::FieldSections] = {
    "Nick", "Display As", "Email", "Notes", "First", "Middle", "Last", "Alt Email", "Alt Email", "URL",
    "Alt URL", "Favourite", "Prefers Styled", "Title", "Company", "Tel", "Fax", "Mobile", "Home Tel",
    "Postal Address",
};

const char kFileMark[] = "TavoMailImportFieldOrder:";

// "i3:w60:vf": the section, its width and whether it is shown.
bool ParseEntry(const QString& entry, int& index, int& width, bool& visible)
{
    // Further parts after the third are ignored, which lets an entry carry more than is read here.
    // The outputs may be changed even when the result is false, so callers use them after true.
    const QStringList parts = entry.trimmed().split(u':');
    if (parts.size() < 3 || !parts[0].startsWith(u'i') || !parts[1].startsWith(u'w') || !parts[2].startsWith(u'v'))
        return false;
    bool indexOk = false, widthOk = false;
    index = parts[0].mid(1).toInt(&indexOk);
    width = parts[1].mid(1).toInt(&widthOk);
    visible = !parts[2].startsWith(QLatin1String("vf"));
    return indexOk && widthOk;
}

} // namespace

TImportFieldOrder::TImportFieldOrder()
{
    for (int i = 0; i < SectionCount; ++i)
        FSections.append({i, DefaultWidth, true});
}

QString TImportFieldOrder::Caption(int index)
{
    if (index >= 0 && index < FieldSections)
        return QLatin1String(kCaptions[index]);
    return QStringLiteral("Ignore this field");
}

int TImportFieldOrder::SectionAt(int position) const
{
    return position >= 0 && position < FSections.size() ? FSections[position].Index : -1;
}

void TImportFieldOrder::MoveSection(int from, int to)
{
    if (from < 0 || to < 0 || from >= FSections.size() || to >= FSections.size() || from == to)
        return;
    FSections.move(from, to);
    Moved = true;
}

void TImportFieldOrder::SetWidth(int position, int width)
{
    if (position >= 0 && position < FSections.size())
        FSections[position].Width = width;
}

QString TImportFieldOrder::OrderText() const
{
    QString text;
    for (const TSection& s : FSections)
        text += QStringLiteral("i%1:w%2:v%3,").arg(s.Index).arg(s.Width).arg(QLatin1String(s.Visible ? "t" : "f"));
    return text;
}

void TImportFieldOrder::ApplyOrderText(const QString& text)
{
    // Counts the entries applied so far, so a skipped entry leaves no gap. From the default order,
    // "i5:w60:vf,i99:w10:vt,i2:w80:vt" puts 5 first, drops 99 and puts 2 second; the sections not
    // named follow in their former order: 0, 1, 3, 4, 6.
    int position = 0;
    for (const QString& entry : text.split(u',', Qt::SkipEmptyParts)) {
        int index = 0, width = 0;
        bool visible = true;
        if (position >= FSections.size() || !ParseEntry(entry, index, width, visible))
            continue;
        const auto found = std::find_if(FSections.begin(), FSections.end(),
                                        [index](const TSection& s) { return s.Index == index; });
        if (found == FSections.end())
            continue;
        FSections.move(int(found - FSections.begin()), position);
        FSections[position].Width = width;
        FSections[position].Visible = visible;
        ++position;
    }
}

bool TImportFieldOrder::SaveToFile(const QString& fileName, QString* error) const
{
    return ReplaceFile(fileName, (QLatin1String(kFileMark) + OrderText()).toUtf8() + "\r\n", error);
}

bool TImportFieldOrder::RestoreFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The length limit keeps a large file without line breaks from being read whole. An empty file
    // yields an empty text, which fails the mark test below before any section is touched.
    const QString first = QString::fromUtf8(file.readLine(1 << 16)).trimmed();
    if (!first.startsWith(QLatin1String(kFileMark), Qt::CaseInsensitive))
        return false;
    // The mark is plain ASCII, so its byte length equals the number of characters to cut, whatever
    // their case in the file.
    ApplyOrderText(first.mid(int(qstrlen(kFileMark))).trimmed());
    return true;
}

void TImportFieldOrder::ReadFromSettings(const TIniFile32& settings)
{
    const QString text = ReadColumnImportOrder(settings);
    if (!text.isEmpty())
        ApplyOrderText(text);
}

void TImportFieldOrder::WriteToSettings(TIniFile32& settings) const
{
    if (Moved)
        WriteColumnImportOrder(settings, OrderText());
}
