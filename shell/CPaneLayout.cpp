/*
 * Works out side-bar sides, section positions and default pane sizes from text and numbers.
 * AppBarSizesText and ApplyAppBarSizesText write and read the same comma list, so their format
 * must change together. Only ApplyAppBarSizesText modifies its argument.
 */
#include "shell/CPaneLayout.h"

#include <QStringList>

TSidebarSide GetSidebarForSection(const QString& sectionAlign, int section)
{
    // Section 6 cannot move, so it is on the left, as is everything when the text is too short.
    if (section < 0 || section >= kMovableSectionCount || sectionAlign.size() < kMovableSectionCount)
        return TSidebarSide::Left;
    const QChar letter = sectionAlign.at(section);
    return letter == QLatin1Char('R') || letter == QLatin1Char('r') ? TSidebarSide::Right : TSidebarSide::Left;
}

QString AppBarSizesText(const QList<TAppSection>& sections)
{
    QStringList sizes;
    for (const TAppSection& section : sections)
        sizes << QString::number(section.Visible ? section.Height : -1);
    return sizes.join(QLatin1Char(','));
}

void ApplyAppBarSizesText(QList<TAppSection>& sections, const QString& text, int minHeight)
{
    const QStringList sizes = text.split(QLatin1Char(','));
    int top = 0;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        TAppSection& section = sections[i];
        bool ok = false;
        // Past the end of the list ok stays false, which leaves the section's height and flag
        // alone.
        const int size = i < sizes.size() ? sizes[i].trimmed().toInt(&ok) : 0;
        if (ok && size == -1)
            section.Visible = false;
        else if (ok)
            section.Height = std::max(size, minHeight);
        // Hidden sections get a Top but take no room: "120,-1,80" gives tops 0, 120 and 120.
        section.Top = top;
        if (section.Visible)
            top += section.Height;
    }
}

bool IsSidebarSectionVisible(const QString& sectionAlign, const QList<TAppSection>& left,
                             const QList<TAppSection>& right, int section)
{
    const QList<TAppSection>& bar = GetSidebarForSection(sectionAlign, section) == TSidebarSide::Right ? right : left;
    if (bar.isEmpty())
        return false;
    return section >= 0 && section < bar.size() ? bar[section].Visible : bar.first().Visible;
}

TLayoutDefaults LayoutDefaultsFor(const TFrameGeometry& frame)
{
    TLayoutDefaults d;
    // Whole-number arithmetic: an owner height of 600 gives IdxWidth 297 and MsgWidth 198.
    d.IdxWidth = frame.MsgDockOwnerHeight / 2 - 3;
    d.MsgWidth = d.IdxWidth / 3 * 2;
    d.IndexSizeNarrow = frame.MainMail.width() / 4;
    d.IndexSizeStacked = frame.MainMail.height() / 3;
    d.LeftWidth = frame.Left.width();
    d.RightWidth = frame.RightWidth;
    d.MbxHeight = frame.Left.height() / 2 - 3;
    d.AdrHeight = d.MbxHeight;
    return d;
}

int DockAlignFor(bool stacked, int top, int left)
{
    if (stacked)
        return top > 19 ? 2 : 0;
    return left > 4 ? 3 : 1;
}
