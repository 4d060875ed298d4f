// The calendar toolbar without a window: its seven buttons, their hints,
// which are shown, the sizes the strip takes and gives them, the keyboard
// focus mark, and what a click does to the linked day view.
#pragma once
#include "calendar/model/IvdDayView.h"
#include "calendar/views/CvdScrollBox.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <functional>

enum TvdCWToolBtn { vtbToday, vtb1Day, vtb5Days, vtb7Days, vtbMonth, vtbCustom, vtbPrint };
using TvdCWButtonSet = unsigned;
constexpr TvdCWButtonSet kAllCWButtons = 0x7F;
constexpr TvdCWButtonSet CWButtons(std::initializer_list<TvdCWToolBtn> buttons)
{
    TvdCWButtonSet set = 0;
    for (TvdCWToolBtn b : buttons)
        set |= 1u << b;
    return set;
}

struct TvdCWButtonInfo {
    const char* Glyph;
    const char* Caption;
    const char* Hint;
    int Group; // 1 for the view kinds, 0 none
};
const TvdCWButtonInfo& CWButtonInfo(int index);
constexpr int kCWButtonCount = 7;

// What the toolbar drives: the linked day view control.
class IvdCWToolBarTarget {
public:
    virtual ~IvdCWToolBarTarget() = default;
    virtual TViewKind ViewKind() const = 0;
    virtual void ChangeViewKind(TViewKind kind) = 0;
    virtual void GoToToday() = 0;
    // The current grid's print dialog.
    virtual void Print() = 0;
};

class TvdCWToolBarModel {
public:
    static constexpr int kButtonWidth = 20;
    static constexpr int kButtonHeight = 18;

    // The hints: defaults, with each non-empty custom line i replacing hint i.
    QStringList Hints() const { return FCustomHints; }
    void SetHints(const QStringList& lines);
    QString Hint(int index) const;

    TvdCWButtonSet VisibleButtons() const { return FVisible; }
    void SetVisibleButtons(TvdCWButtonSet set) { FVisible = set & kAllCWButtons; }
    bool IsVisible(int index) const { return (FVisible >> index) & 1u; }
    int VisibleCount() const;

    // The size the strip takes for a requested one.
    QSize ConstrainSize(QSize size, TvdAlign align) const;
    // Each button's rectangle in a strip of that size (hidden ones parked
    // right of it); the strip's size may change (alNone: whole buttons).
    QList<QRect> ArrangeButtons(QSize& size, TvdAlign align) const;

    // The keyboard focus mark.
    int Mark() const { return FMark; }
    // A press on a button; true when the mark moved.
    bool MarkButton(int index);
    // Left (-1) or right (+1) to the nearest visible button; true when it moved.
    bool MoveMark(int direction);

    static int ButtonForViewKind(TViewKind kind);
    // The linked control (none disables every button).
    IvdCWToolBarTarget* Target() const { return FTarget; }
    void SetTarget(IvdCWToolBarTarget* target);
    void ButtonClick(TvdCWToolBtn button);
    void SyncViewKind(TViewKind kind);
    TViewKind RememberedKind() const { return FKind; }

    std::function<void(TvdCWToolBtn)> BeforeAction, OnClick;
    // The button to show pressed.
    std::function<void(int index)> OnPress;

private:
    QStringList FCustomHints;
    TvdCWButtonSet FVisible = kAllCWButtons;
    int FMark = 1;
    TViewKind FKind = vk1Day;
    IvdCWToolBarTarget* FTarget = nullptr;
};
