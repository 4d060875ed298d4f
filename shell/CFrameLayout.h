// Geometry rules of the frame window and its two mail dock panels, apart from
// the widgets that follow them.
#pragma once
#include <QRect>
#include <QSize>

// The frame's first place on a screen of that size: seven eighths of a screen
// wider than 800 pixels, centred; else (5, 5) with the width less 10 and the
// height less 40.
QRect DefaultFrameRect(const QRect& screen);

// Where DockForm puts a form: the two dock panels of the mail area and the
// splitter between them, stacked (list above) or side by side.
struct TDockState {
    QSize MailArea;        // PnlMainMail
    bool Stacked = true;   // Splitter3 aligned to the top
    int SplitterSize = 3;  // its height (stacked) or width
    bool Dock5Full = false;
    bool Dock6Full = false;
    bool Dock6Visible = false;
    int Dock5Size = 0;     // height when stacked, else width
    int Dock6Size = 0;
};

struct TDockResult {
    bool Docked = false;   // false: both panels were full
    int Target = 0;        // 5 or 6
    int ClientSize = 0;    // the form's client height (stacked) or width, corrected
    bool Dock5Fills = false;
    int Dock5Size = 0;
    int Dock6Size = 0;
    int SplitterPos = 0;
};

// preferDock5: the panel asked for first; clientHeight and clientWidth are
// the form's.
TDockResult DockFormLayout(const TDockState& state, bool preferDock5, int clientWidth, int clientHeight);
