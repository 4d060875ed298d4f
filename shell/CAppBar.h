// The stacking of a side bar's sections: each section is a header with a body
// below it, the sections share the bar's height, and headers can be dragged
// and packed. Pure geometry; the side-bar form applies it to its panels.
#pragma once
#include "foundation/FtwColors.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TtwAppBar;

class TtwAppSection {
public:
    int Id = 0;
    bool Collapsed = false;
    // The header is part of the stack of headers pinned to the bottom edge.
    bool AtBottom = false;
    QString Caption;
    TColor DesignedColor = 0;
    bool Visible = true;
    TtwAppBar* Bar = nullptr;

    // Geometry of the section panel inside the host panel.
    int Top = 0;
    int Height = 0;
    int Width = 0;

    int Bottom() const { return Top + Height; }
};

class TtwAppBar {
public:
    explicit TtwAppBar(int headerHeight = 20);

    QList<TtwAppSection*> Sections() const;
    TtwAppSection* AddSection(const QString& caption, TColor designedColor = 0);

    int HeaderHeight = 20;
    bool Dragging = false;
    bool Moved = false;
    int DragStart = 0;
    TColor Color1 = 16768477;
    TColor Color2 = 16768477;

    // The host panel's client size; FitToPanel follows it.
    int HostWidth = 0;
    int HostHeight = 0;

    // After any step that moved, sized, showed or hid a section.
    std::function<void()> OnChanged;

    TtwAppSection* FindSection(int id) const;
    int VisibleCount() const;
    int VisibleBefore(const TtwAppSection& section) const;
    TtwAppSection* PreviousVisible(int id) const;
    TtwAppSection* NextVisible(int id) const;
    void SetSectionVisible(int id, bool visible);

    void BeginDrag(int y);
    void EndDrag();
    // Gives the section all free height; false when its height did not change.
    bool ExpandSection(int index);
    void DragSection(int index, int y);

    void FitToPanel();
    void Pack();
    void MarkBottomSections();

    // Section heights in id order, -1 for a hidden one.
    void SetLayoutText(const QString& text);
    QString GetLayoutText() const;

private:
    QList<TtwAppSection*> VisibleSections() const;
    void Changed();

    std::vector<std::unique_ptr<TtwAppSection>> FSections;
};
