// The card grid's arithmetic without a window: columns and dividers, the
// divider drag, the scroll range, selection moves and the jump bar's buttons.
#pragma once
#include "calendar/model/CvdTypes.h"

#include <QPoint>
#include <QRect>
#include <QStringList>

class TvdContact;
class TvdContacts;

class TvdGridDividers {
public:
    TvdIntArray Widths;
    // Columns of the client width for a requested width; a width of 0 or less changes nothing.
    void SetColumnWidth(int requested, int clientWidth);
    int Count() const { return int(Widths.size()); }
    // The x of divider i: the widths of columns 0..i summed.
    int Position(int index) const;
};

struct TvdContactScrollRange {
    bool Visible = false;
    int Max = 0;
    int SmallStep = 1;
    int LargeStep = 1;
};

class TvdContactGridModel {
public:
    explicit TvdContactGridModel(TvdContacts*& contacts) : FContacts(contacts) {}

    TvdGridDividers Dividers;
    int MinColWidth = 50;
    int RequestedWidth = 200;
    int ScrollPosition = 0;

    // A resize of the client area (not during a drag).
    void Resize(int clientWidth);
    // After a layout: whether the scroll bar shows and its range.
    TvdContactScrollRange ScrollRange() const;

    // Mouse over the client area; true when the pointer is over a divider
    // (the resize cursor), or while a drag runs.
    bool MouseMove(QPoint pos, bool leftDown, int clientWidth, int clientHeight);
    // A press: on a divider it starts a drag (true); else the card under the
    // pointer is selected.
    bool Press(QPoint pos);
    // Ends a drag; true when one ran.
    bool Release();
    bool Dragging() const { return FDragging; }
    bool DividerCaught() const { return FCaughtX >= 0; }

    TvdContact* CardAt(QPoint pos) const;
    // Steps through the laid-out cards; true when the selection changed.
    bool MoveSelection(int count);
    // Arrow keys: -1 Left, 1 Right, -2 Up, 2 Down. Answers the new scroll
    // position (unchanged when the selection moved).
    int KeyStep(int direction);

private:
    int FirstColumnCount() const;
    TvdContacts*& FContacts;
    int FDragStartWidth = 200;
    int FCaughtX = -1;
    bool FDragging = false;
    QPoint FLastPos;
};

// The jump bar: 2 to 27 buttons, "123" first and the letters shared out.
int JumpButtonCount(int barExtent, int borderSize, int margin, int buttonExtent);
// The letters of each button for count buttons ("0123456789"-free: the first is "123").
QStringList JumpButtonLetters(int count);
QString JumpButtonCaption(const QString& letters, bool upperCase);
// The characters a caption jumps to: "123" stands for the ten digits.
QString JumpLetters(const QString& caption);
