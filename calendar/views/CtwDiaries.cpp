/*
 * Turns diary entries into index lines and back, and reads, writes and deletes the text file that
 * belongs to each entry. An entry finds its file through its owner: the store's Folder plus the
 * entry's FileName, checked by HasSafeFileName. An entry without a name asks the store for one,
 * which must clash neither with a file on disk nor with another entry. Index and texts are saved
 * separately, so a name given by SaveText lasts beyond the run once SaveDiaries has written the
 * index.
 */
#include "calendar/views/CtwDiaries.h"

#include "calendar/model/CvdClock.h"
#include "calendar/views/CPimLines.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FtwCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// Must equal the number of items DiaryToText lists before Extra; DiaryFromText reads that many by
// position.
constexpr int kDiaryItems = 10;

} // namespace

void TtwDiary::Reset()
{
    // Owner and Window stay as they are, so a reset entry still belongs to its store.
    Created = Modified = 0;
    Title.clear();
    Left = Top = Width = Height = -1;
    Open = false;
    FileName.clear();
    Summary.clear();
    Extra.clear();
}

QString TtwDiary::DiaryToText() const
{
    using namespace PimLines;
    const QStringList items{DateItem(Created),       DateItem(Modified),     Title,
                            EscapeText(Summary),     QString::number(Left),  QString::number(Top),
                            QString::number(Width),  QString::number(Height), BoolToDigitStr(Open),
                            FileName};
    return JoinLine(items + Extra);
}

void TtwDiary::DiaryFromText(const QString& line)
{
    using namespace PimLines;
    const QStringList items = SplitLine(line, kDiaryItems);
    Created = ItemDate(items[0]);
    Modified = ItemDate(items[1]);
    Title = items[2];
    Summary = UnescapeText(items[3]);
    Left = ItemInt(items[4]);
    Top = ItemInt(items[5]);
    Width = ItemInt(items[6]);
    Height = ItemInt(items[7]);
    Open = IsTrueText(items[8]);
    FileName = items[9];
    // Surplus items survive a load and save: of a line with twelve items, the last two land here
    // and DiaryToText appends them again.
    Extra = items.mid(kDiaryItems);
}

bool TtwDiary::HasSafeFileName() const
{
    return !FileName.isEmpty() && FileName != u"." && FileName != u".." && !FileName.startsWith(u'-')
           && !FileName.contains(u'/') && !FileName.contains(u'\\') && !FileName.contains(QChar(0));
}

void TtwDiary::EnsureFileName()
{
    if (FileName.isEmpty() && Owner)
        FileName = Owner->NewFileName(this);
}

QString TtwDiary::TextPath() const
{
    return Owner && HasSafeFileName() ? Owner->Folder + FileName : QString();
}

// An entry without a name gets one here even though it is just being read. That name belongs to no
// existing file, so the summary is returned.
QByteArray TtwDiary::LoadText()
{
    EnsureFileName();
    QFile file(TextPath());
    if (!TextPath().isEmpty() && file.open(QIODevice::ReadOnly))
        return file.readAll();
    return Summary.toUtf8();
}

bool TtwDiary::SaveText(const QByteArray& text, QString* error)
{
    // A name the index should never have held is replaced by a new one.
    if (!FileName.isEmpty() && !HasSafeFileName())
        FileName.clear();
    EnsureFileName();
    // True here means nothing to report, not that a file was written.
    if (!Owner || !QFileInfo(Owner->Folder).isDir())
        return true;
    return ReplaceFile(TextPath(), text, error);
}

void TtwDiary::DeleteTextFile()
{
    EnsureFileName();
    if (!TextPath().isEmpty() && QFileInfo(TextPath()).isFile())
        QFile::remove(TextPath());
}

void TtwDiaries::SetFileName(const QString& fileName)
{
    FileName = fileName;
    // The path is made absolute, so a later change of the working directory does not move the
    // folder: "Diary.dat" in "/data" gives "/data/".
    Folder = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath() + u'/';
}

TtwDiary* TtwDiaries::Add()
{
    // The entries are held by pointer, so the returned address stays valid while the vector grows,
    // until Remove or Clear frees the entry.
    Items.push_back(std::make_unique<TtwDiary>(this));
    return Items.back().get();
}

TtwDiary* TtwDiaries::FindByFileName(const QString& name) const
{
    for (const auto& entry : Items)
        if (entry->FileName.compare(name, Qt::CaseInsensitive) == 0)
            return entry.get();
    return nullptr;
}

int TtwDiaries::IndexOf(const TtwDiary* entry) const
{
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].get() == entry)
            return int(i);
    return -1;
}

void TtwDiaries::Remove(TtwDiary* entry)
{
    const int index = IndexOf(entry);
    if (index >= 0)
        Items.erase(Items.begin() + index);
}

// "diary.rtf" first, then "diary-" + today's short month and day + "-n.rtf".
QString TtwDiaries::NewFileName(const TtwDiary* asking) const
{
    // The entries are checked besides the disk because one may hold a name whose file has not been
    // written yet. The asking entry does not block its own name.
    const auto taken = [&](const QString& name) {
        if (QFileInfo::exists(Folder + name))
            return true;
        for (const auto& entry : Items)
            if (entry.get() != asking && entry->FileName.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const QString first = QStringLiteral("diary.rtf");
    if (!taken(first))
        return first;
    const QDate today = DateTimeUtil::ToQDateTime(CalendarToday()).date();
    const QString stem = QStringLiteral("diary-") + QLocale().monthName(today.month(), QLocale::ShortFormat)
                         + QStringLiteral("%1").arg(today.day(), 2, 10, QChar(u'0'));
    // On 5 March with English month names this tries "diary-Mar05-1.rtf", then
    // "diary-Mar05-2.rtf", until one is free.
    for (int n = 1;; ++n) {
        const QString name = stem + QStringLiteral("-%1.rtf").arg(n);
        if (!taken(name))
            return name;
    }
}

bool TtwDiaries::LoadDiaries(QString* error)
{
    return PimLines::LoadStore(
        FileName, FUnreadable, [this] { Clear(); }, [this](const QString& line) { Add()->DiaryFromText(line); }, error);
}

bool TtwDiaries::SaveDiaries(bool backup, QString* error) const
{
    QStringList lines;
    for (const auto& entry : Items)
        lines << entry->DiaryToText();
    return PimLines::SaveStore(FileName, FUnreadable, lines, backup, error);
}
