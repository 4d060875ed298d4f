/*
 * Computes where the headers of a stacked side bar sit and how high each section is, inside a host
 * panel whose size the owner sets in HostWidth and HostHeight. The sections are kept in id order,
 * and hidden ones are left out of the stacking. A saved layout enters through SetLayoutText, which
 * ends in FitToPanel; a drag runs from BeginDrag through DragSection calls to EndDrag, which packs
 * the result. HostHeight must be set before any step that fills the panel. Steps that alter the
 * stack report through OnChanged, so the owner can apply the new geometry.
 */
#include "shell/CAppBar.h"

#include "shell/CPaneLayout.h"

#include <QStringList>
#include <algorithm>

TtwAppBar::TtwAppBar(int headerHeight) : HeaderHeight(headerHeight) {}

QList<TtwAppSection*> TtwAppBar::Sections() const
{
    QList<TtwAppSection*> list;
    for (const auto& s : FSections)
        list << s.get();
    return list;
}

// The id equals the position in FSections, which the index-based methods and the neighbour
// searches rely on. The returned pointer stays valid as more sections are added, because the list
// holds owning pointers rather than the sections themselves.
TtwAppSection* TtwAppBar::AddSection(const QString& caption, TColor designedColor)
{
    auto section = std::make_unique<TtwAppSection>();
    section->Id = int(FSections.size());
    section->Caption = caption;
    section->DesignedColor = designedColor;
    section->Bar = this;
    section->Top = section->Id * HeaderHeight;
    section->Height = HeaderHeight;
    section->Collapsed = true;
    FSections.push_back(std::move(section));
    return FSections.back().get();
}

// An unknown id yields the first section; null comes back only when there are no sections.
TtwAppSection* TtwAppBar::FindSection(int id) const
{
    for (const auto& s : FSections)
        if (s->Id == id)
            return s.get();
    return FSections.empty() ? nullptr : FSections.front().get();
}

QList<TtwAppSection*> TtwAppBar::VisibleSections() const
{
    QList<TtwAppSection*> list;
    for (const auto& s : FSections)
        if (s->Visible)
            list << s.get();
    return list;
}

int TtwAppBar::VisibleCount() const
{
    return int(VisibleSections().size());
}

int TtwAppBar::VisibleBefore(const TtwAppSection& section) const
{
    int n = 0;
    for (const auto& s : FSections)
        if (s->Visible && s->Id < section.Id)
            ++n;
    return n;
}

// The list ascends by id, so the last match is the nearest one above.
TtwAppSection* TtwAppBar::PreviousVisible(int id) const
{
    TtwAppSection* found = nullptr;
    for (const auto& s : FSections)
        if (s->Visible && s->Id < id)
            found = s.get();
    return found;
}

TtwAppSection* TtwAppBar::NextVisible(int id) const
{
    for (const auto& s : FSections)
        if (s->Visible && s->Id > id)
            return s.get();
    return nullptr;
}

// Only the flag changes here; tops and heights keep their values until a layout step such as
// FitToPanel runs.
void TtwAppBar::SetSectionVisible(int id, bool visible)
{
    for (const auto& s : FSections)
        if (s->Id == id)
            s->Visible = visible;
    Changed();
}

// DragSection measures each y against this start and adds the difference to the current Top. As
// Top moves along, y has to be relative to the moving header, not to the panel.
void TtwAppBar::BeginDrag(int y)
{
    Dragging = true;
    DragStart = y;
}

void TtwAppBar::EndDrag()
{
    Dragging = false;
    Pack();
}

bool TtwAppBar::ExpandSection(int index)
{
    if (index < 0 || index >= int(FSections.size()))
        return false;
    TtwAppSection* chosen = FSections[index].get();
    const int oldHeight = chosen->Height;
    const QList<TtwAppSection*> visible = VisibleSections();
    int top = 0;
    for (TtwAppSection* s : visible) {
        s->Top = top;
        // Every other visible section keeps just its header: with HostHeight 300, header height 20
        // and four visible sections, the chosen one gets 300 - 3 * 20 = 240. On a panel too low
        // for that it still keeps its header.
        s->Height = s == chosen ? std::max(HeaderHeight, HostHeight - (int(visible.size()) - 1) * HeaderHeight)
                                : HeaderHeight;
        s->Collapsed = s->Height == HeaderHeight;
        top += s->Height;
    }
    MarkBottomSections();
    Changed();
    return chosen->Height != oldHeight;
}

void TtwAppBar::DragSection(int index, int y)
{
    if (index < 0 || index >= int(FSections.size()))
        return;
    TtwAppSection* s = FSections[index].get();
    TtwAppSection* p = PreviousVisible(s->Id);
    TtwAppSection* n = NextVisible(s->Id);
    const int h = HeaderHeight;
    int lower = 0, upper = 0;
    // Recomputed after each recursive call, since pushing a neighbour moves the tops these limits
    // come from.
    const auto limits = [&] {
        lower = p ? p->Top + h : 0;
        upper = n ? n->Top - h : (s->Visible ? HostHeight - h : HostHeight);
    };
    limits();

    // The first visible section stays at the top whatever y is; only sections with a visible one
    // before them follow the drag.
    int f = lower, e = 0;
    if (VisibleBefore(*s) > 0) {
        f = s->Top + y - DragStart;
        e = y - DragStart;
    }
    if (!n && f > upper) {
        f = upper;
        e = 0;
    }
    // Pushes the previous header by the part that does not fit. With header height 20, tops 40 and
    // 60 and a drag of -10, f is 50 and lower is 60, so the previous one is dragged by -10 to 30,
    // if it has room, and lower becomes 50. The recursion passes the push on up the stack.
    if (f < lower && p) {
        DragSection(p->Id, f + DragStart - lower);
        limits();
        if (f < lower) {
            f = lower;
            e = 0;
        }
    }
    if (f > upper && n) {
        DragSection(n->Id, f + DragStart - upper);
        limits();
        if (f > upper) {
            f = upper;
            e = 0;
        }
    }

    s->Top = f;
    s->Height -= e;
    if (p) {
        p->Height = s->Top - p->Top;
        p->Collapsed = p->Height == h;
    }
    // Heights follow from the tops, here and for the previous section above, so neighbours meet
    // without gap or overlap.
    s->Height = n ? n->Top - s->Top : HostHeight - s->Top;
    if (y != 0)
        Moved = true;
    s->Collapsed = s->Height == h;
    MarkBottomSections();
    Changed();
}

void TtwAppBar::Pack()
{
    const int h = HeaderHeight;
    int top = 0;
    for (TtwAppSection* s : VisibleSections()) {
        // The bottom edge stays where it was and the height takes up the difference. With header
        // height 20, sections of 30 and 100 become 20 and 110: the first has under 16 of body and
        // snaps shut, and the second grows upwards.
        if (s->Top != top) {
            s->Height += s->Top - top;
            s->Top = top;
        }
        if (!s->AtBottom && s->Height < h + 16)
            s->Height = h;
        s->Collapsed = s->Height == h;
        top = s->Bottom();
    }
    Changed();
}

void TtwAppBar::FitToPanel()
{
    const int h = HeaderHeight;
    const QList<TtwAppSection*> visible = VisibleSections();
    // When the headers alone fill the panel, the geometry is left as it is, but the owner is still
    // told.
    if (visible.isEmpty() || int(visible.size()) * h >= HostHeight) {
        Changed();
        return;
    }
    visible[0]->Top = 0;
    // Going down, separates the headers by at least one header height, ready for the upward pass.
    for (qsizetype i = 1; i < visible.size(); ++i)
        visible[i]->Top = std::max(visible[i]->Top, visible[i - 1]->Top + h);

    int bottom = HostHeight;
    // Going up, each section ends where the one below begins. With header height 20 and bottom
    // 300, a Top of 265 leaves 35, less than 40, and closes to 280; a Top of 285 would overrun, so
    // it also goes to 280 and becomes pinned.
    for (qsizetype i = visible.size() - 1; i >= 0; --i) {
        TtwAppSection* s = visible[i];
        if (i == 0)
            s->Top = 0;
        else if (s->AtBottom)
            s->Top = bottom - h;
        else if (s->Top + h > bottom) {
            s->Top = bottom - h;
            s->AtBottom = true;
        } else if (bottom - s->Top < h + 20)
            s->Top = bottom - h;
        // Headers above keep room for themselves.
        s->Top = std::max(s->Top, int(i) * h);
        s->Height = bottom - s->Top;
        s->Width = HostWidth;
        s->Collapsed = s->Height == h;
        bottom = s->Top;
    }
    Changed();
}

void TtwAppBar::MarkBottomSections()
{
    int edge = HostHeight;
    bool chain = true;
    const QList<TtwAppSection*> visible = VisibleSections();
    // Works from the bottom edge up; the first section that has a body or does not touch the edge
    // ends the chain for all above it.
    for (qsizetype i = visible.size() - 1; i >= 0; --i) {
        TtwAppSection* s = visible[i];
        chain = chain && s->Height == HeaderHeight && s->Bottom() == edge;
        s->AtBottom = chain;
        if (chain)
            edge = s->Top;
    }
}

void TtwAppBar::SetLayoutText(const QString& text)
{
    const QStringList values = text.split(QLatin1Char(','));
    int top = 0;
    for (qsizetype i = 0; i < values.size() && i < qsizetype(FSections.size()); ++i) {
        TtwAppSection* s = FSections[i].get();
        bool ok = false;
        int value = values[i].trimmed().toInt(&ok);
        if (!ok)
            value = -1;
        if (value <= -1) {
            s->Visible = false;
            continue;
        }
        s->Top = top;
        s->Height = std::max(value, HeaderHeight);
        // Old pinning is dropped so that FitToPanel decides it anew from the loaded tops.
        s->AtBottom = false;
        top += s->Height;
    }
    FitToPanel();
}

QString TtwAppBar::GetLayoutText() const
{
    QList<TAppSection> sections;
    for (const auto& s : FSections)
        sections << TAppSection{s->Top, s->Height, s->Visible};
    return AppBarSizesText(sections);
}

void TtwAppBar::Changed()
{
    if (OnChanged)
        OnChanged();
}
