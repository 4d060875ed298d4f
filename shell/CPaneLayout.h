// Pane layout arithmetic of the frame: which side bar holds a section, the
// section-size text of a side bar, and the [Position] defaults that follow
// from the frame's geometry.
#pragma once
#include <QList>
#include <QSize>
#include <QString>

// Side-bar section numbers.
enum TSidebarSection {
    ssShortcuts = 0,
    ssMonth = 1,
    ssNotes = 2,
    ssDiary = 3,
    ssMailboxes = 4,
    ssContacts = 5,
    ssAccounts = 6,
};
constexpr int kSidebarSectionCount = 7;
constexpr int kMovableSectionCount = 6; // sections 0 to 5 may go right

enum class TSidebarSide { Left, Right };

// TFrmMain.GetSidebarForSection's rule over [Position] SidebarSectionAlign.
TSidebarSide GetSidebarForSection(const QString& sectionAlign, int section);

// One section of a side bar's section bar.
struct TAppSection {
    int Top = 0;
    int Height = 0;
    bool Visible = true;
};

// The TtwAppBar size text: each section's height, or -1 when hidden.
QString AppBarSizesText(const QList<TAppSection>& sections);
// Reads the text into the sections, stacking them from the top; a visible
// section is at least minHeight high. Missing or unreadable entries leave
// their section as it was.
void ApplyAppBarSizesText(QList<TAppSection>& sections, const QString& text, int minHeight);

// TFrmMain.IsSidebarSectionVisible over the two side bars' sections: the flag
// in the side bar that holds the section; a bar without that section answers
// with its first section's flag (false for a bar without sections).
bool IsSidebarSectionVisible(const QString& sectionAlign, const QList<TAppSection>& left,
                             const QList<TAppSection>& right, int section);

// What the frame tells the settings about its panels before they are read.
struct TFrameGeometry {
    int MsgDockOwnerHeight = 0; // PnlMsgDockOwner
    QSize MainMail;             // PnlMainMail
    QSize Left;                 // PnlLeft
    int RightWidth = 0;         // PnlRight
};

// [Position] defaults that depend on the frame.
struct TLayoutDefaults {
    int IdxWidth = 0;
    int MsgWidth = 0;
    int IndexSizeNarrow = 0;  // side by side
    int IndexSizeStacked = 0; // one above the other
    int LeftWidth = 0;
    int RightWidth = 0;
    int MbxHeight = 0;
    int AdrHeight = 0;
};
TLayoutDefaults LayoutDefaultsFor(const TFrameGeometry& frame);

// [Position] DockAlign of a message list sharing its dock site: 0 above the
// other windows, 2 below, 1 left of them, 3 right of them.
int DockAlignFor(bool stacked, int top, int left);
