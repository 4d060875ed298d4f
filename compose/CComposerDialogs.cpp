/*
 * Works out message counts, walks a picture folder into a flat list and renders that as a page of
 * links, and reads or changes auto-text entries in an ini file. An empty string in the picture
 * list closes a group: the folder walk adds it and the page turns it into a rule. The auto-text
 * functions share no state; each opens the file by name, and the two that change it end in the
 * same save step. Completion characters are handled as list indexes, with 0 standing for the
 * blank.
 */
#include "compose/CComposerDialogs.h"

#include "foundation/CCommaText.h"
#include "foundation/CIniFile32.h"
#include "foundation/FShortcutText.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kShortcuts = QStringLiteral("Shortcuts");

bool IsEmoticonFile(const QString& name)
{
    static const QStringList kExtensions = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("gif"),
                                            QStringLiteral("png")};
    // The suffix is lowered first, so "SMILE.PNG" passes; a name without a suffix does not.
    return kExtensions.contains(QFileInfo(name).suffix().toLower());
}

void CollectEmoticons(const QString& folder, QStringList& list)
{
    const QDir dir(folder);
    bool ownPicture = false;
    // Folders before files, each in name order, so groups come out stable.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                    QDir::DirsFirst | QDir::Name | QDir::IgnoreCase)) {
        // Tested before each entry, so the walk may run slightly past the limit; LoadEmoticonList
        // cuts the surplus.
        if (list.size() > kMaxEmoticons)
            return;
        // A linked folder could lead back up the tree.
        if (entry.isDir() && !entry.isSymLink())
            CollectEmoticons(entry.filePath(), list);
        else if (entry.isFile() && IsEmoticonFile(entry.fileName())) {
            list << entry.absoluteFilePath();
            ownPicture = true;
        }
    }
    // Subfolders have closed their own groups by now. A folder with a subfolder picture a.png and
    // its own b.gif gives a.png, "", b.gif, "".
    if (ownPicture && !list.isEmpty() && !list.last().isEmpty())
        list << QString();
}

bool SaveShortcuts(TIniFile32& file, QString* error)
{
    return file.UpdateFile(error);
}

} // namespace

int SplitMessageCount(int recipients, int perMessage)
{
    if (perMessage <= 0)
        return -1;
    // Rounds up without adding to recipients first, so it cannot overflow: 10 at 3 each gives 3 +
    // 1 = 4, and 9 gives 3.
    return recipients / perMessage + (recipients % perMessage ? 1 : 0);
}

QStringList LoadEmoticonList(const QString& folder)
{
    QStringList list;
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        CollectEmoticons(folder, list);
    return list.mid(0, kMaxEmoticons);
}

QString EmoticonPage(const QStringList& entries, const QString& background)
{
    // Each group in a block of its own, so a rule stands between two groups.
    QString page = QStringLiteral("<html><body bgcolor=\"%1\"><div>").arg(background);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].isEmpty()) {
            // The group mark at the very end is skipped, or the page would close with a rule and
            // an empty block.
            if (i + 1 < entries.size())
                page += QStringLiteral("</div><hr><div>");
            continue;
        }
        // Percent-encoding comes first, then HTML escaping for what it leaves, such as "&" in a
        // file name.
        const QString url = QUrl::fromLocalFile(entries[i]).toString(QUrl::FullyEncoded).toHtmlEscaped();
        page += QStringLiteral("<a href=\"%1\"><img src=\"%1\" border=\"0\" hspace=\"4\" vspace=\"4\"></a>").arg(url);
    }
    return page + QStringLiteral("</div></body></html>");
}

QString EmoticonChoice(const QString& link)
{
    const QUrl url(link);
    // A link with another scheme than "file" gives an empty string, meaning no choice.
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

const QStringList& CompletionCharacters()
{
    static const QStringList kCharacters = {QStringLiteral("<space>"), QStringLiteral("."), QStringLiteral(","),
                                            QStringLiteral("#"),       QStringLiteral("*"), QStringLiteral("/"),
                                            QStringLiteral(";"),       QStringLiteral("'"), QStringLiteral("\\")};
    return kCharacters;
}

int CompletionCharIndex(const QString& shortcutsChar)
{
    const qsizetype at = CompletionCharacters().indexOf(shortcutsChar);
    // Not found (-1) and the first entry both give 0, so a stored blank, which is not in the list,
    // selects "<space>".
    return at > 0 ? int(at) : 0;
}

QString CompletionCharValue(int index)
{
    // Undoes CompletionCharIndex: 2 gives ",", while 0, a negative index or one past the end gives
    // the blank.
    return index > 0 && index < CompletionCharacters().size() ? CompletionCharacters().at(index)
                                                              : QStringLiteral(" ");
}

QString AutoTextLabel(const QString& word, int charIndex)
{
    return QStringLiteral("Typing \"%1\" will instead insert the following text:")
        .arg(word + CompletionCharValue(charIndex));
}

bool SaveAutoText(const QString& fileName, const QString& word, const QStringList& lines, QString* error)
{
    TIniFile32 file(fileName);
    file.WriteString(kShortcuts, word, u'"' + ListToCommaText(lines) + u'"');
    return SaveShortcuts(file, error);
}

bool DeleteAutoText(const QString& fileName, const QString& word, QString* error)
{
    TIniFile32 file(fileName);
    file.DeleteKey(kShortcuts, word);
    return SaveShortcuts(file, error);
}

QString AutoTextOf(const QString& fileName, const QString& word)
{
    const TIniFile32 file(fileName);
    return GetShortcutText(file, word, false);
}
