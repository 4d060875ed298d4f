/*
 * Converts between one LIST line and the fields of an item. "misc.test 120 100 y" parses to last
 * article 120, first article 100 and flag y, and LineForm writes the same order back, so a saved
 * line can be parsed again.
 */
#include "mail/transport/CmsNewsgroupItem.h"

namespace {

// The word after the n-th blank, up to the next blank.
QByteArray WordAfterBlank(const QByteArray& line, int n)
{
    // Starting at -1 lets the first search begin at 0. For "a 12 3" and n = 2 the blanks are at 1
    // and 4, which gives "3".
    int pos = -1;
    for (int i = 0; i < n; ++i) {
        pos = line.indexOf(' ', pos + 1);
        if (pos < 0)
            return QByteArray();
    }
    const int end = line.indexOf(' ', pos + 1);
    return line.mid(pos + 1, end < 0 ? -1 : end - pos - 1);
}

qint32 NumberOrMinusOne(const QByteArray& word)
{
    bool ok = false;
    const qint32 value = word.toInt(&ok);
    return ok ? value : -1;
}

} // namespace

void TmsNewsgroupItem::Parse(const QByteArray& line)
{
    const int blank = line.indexOf(' ');
    GroupName = QString::fromUtf8(blank < 0 ? line : line.left(blank));
    LastArticle = NumberOrMinusOne(WordAfterBlank(line, 1));
    FirstArticle = NumberOrMinusOne(WordAfterBlank(line, 2));
    int third = -1;
    for (int i = 0, pos = -1; i < 3; ++i) {
        pos = line.indexOf(' ', pos + 1);
        third = pos;
        if (pos < 0)
            break;
    }
    // Without a third blank there is no flag; of a longer word only the first character is kept.
    const QByteArray rest = third < 0 ? QByteArray() : line.mid(third + 1).trimmed();
    PostingFlag = rest.isEmpty() ? 0 : rest[0];
}

QByteArray TmsNewsgroupItem::LineForm() const
{
    QByteArray line = GroupName.toUtf8() + ' ' + QByteArray::number(LastArticle) + ' '
        + QByteArray::number(FirstArticle);
    if (PostingFlag)
        line += ' ' + QByteArray(1, PostingFlag);
    return line;
}
