/*
 * Keeps one section per column in a vector whose order is the display order. Lookups go by column
 * number and search that vector, so references from Section hold only until the order changes.
 * Moving and applying a code rearrange the sections but keep each column exactly once.
 */
#include "mail/ui/CListColumns.h"

#include <algorithm>

namespace {

// Header images: 0 attachment, 1 flag, 2 mark, 3 and 4 status.
constexpr int kSectionImages[kListColumnCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, 4, 0, 3, 2, 1, -1};

int DigitValue(QChar c)
{
    const int d = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
    return d;
}

} // namespace

int TListColumns::ImageOf(int number)
{
    return number >= 0 && number < kListColumnCount ? kSectionImages[number] : -1;
}

TListColumns::TListColumns()
{
    for (int n = 0; n < kListColumnCount; ++n)
        FSections.push_back({n, 0, true, {}, ImageOf(n)});
}

TListSection& TListColumns::Section(int number) { return FSections[size_t(PositionOf(number))]; }

const TListSection& TListColumns::Section(int number) const { return FSections[size_t(PositionOf(number))]; }

int TListColumns::PositionOf(int number) const
{
    for (size_t i = 0; i < FSections.size(); ++i)
        if (FSections[i].Number == number)
            return int(i);
    // A number outside the columns yields the first section, so callers must pass a valid one.
    return 0;
}

// The target index counts after the removal, so it is the final position: moving 1 to 3 turns A B
// C D E into A C D B E.
void TListColumns::MoveSection(int from, int to)
{
    const TListSection s = FSections[size_t(from)];
    FSections.erase(FSections.begin() + from);
    FSections.insert(FSections.begin() + to, s);
}

QString TListColumns::ColOrder() const
{
    QString code;
    for (const TListSection& s : FSections)
        if (s.Visible)
            code += QString::number(s.Number + 1, 16);
    return code;
}

// Unknown digits and repeats are skipped, so "1123" shows columns 0, 1 and 2. Sections are copied
// from the old order, which keeps their captions and widths, and it is replaced only once the new
// one is complete.
void TListColumns::ApplyOrder(const QString& code)
{
    const QString used = code.isEmpty() || code == u"0" ? kDefaultColOrder : code;
    std::vector<TListSection> order;
    std::vector<bool> placed(kListColumnCount, false);
    for (QChar c : used) {
        const int n = DigitValue(c) - 1;
        if (n < 0 || n >= kListColumnCount || placed[size_t(n)])
            continue;
        TListSection s = Section(n);
        s.Visible = true;
        order.push_back(s);
        placed[size_t(n)] = true;
    }
    for (int n = 0; n < kListColumnCount; ++n)
        if (!placed[size_t(n)]) {
            TListSection s = Section(n);
            s.Visible = false;
            order.push_back(s);
        }
    FSections = std::move(order);
    for (int n = lcStatus; n <= lcPriority; ++n)
        Section(n).Width = 28;
}

// Only ever widens, and counts the folder column even when hidden. With a list of 800, a sum of
// 500 and four visible columns, each gains (800 - 500 - 30) / 4 = 67; the remainder is left
// unused.
void TListColumns::OptimizeSizes(int listWidth)
{
    int sum = 0;
    for (const TListSection& s : FSections)
        if (s.Visible || s.Number == lcFolder)
            sum += s.Width;
    if (sum >= listWidth - 30)
        return;
    const int widened[] = {lcSubject, lcFrom, lcSent, lcReceived};
    const int count = int(std::count_if(std::begin(widened), std::end(widened),
                                        [this](int n) { return Section(n).Visible; }));
    if (count == 0)
        return;
    const int share = (listWidth - sum - 30) / count;
    for (int n : widened)
        if (Section(n).Visible)
            Section(n).Width += share;
}
