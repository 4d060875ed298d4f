// The Windows toolbar's layout arithmetic (TFrmMain.InitWinToolbar): where
// each button of the user's order sits, how big it is and which glyph it shows.
#pragma once
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

struct TWinToolbarOptions {
    QString Order;         // [Program] ToolbarOrder2
    bool Large = false;    // not ToolbarSmall
    bool Captions = true;  // ToolbarText
    bool Online = false;   // online operation on: glyph "A" of command 16
    int ScriptPanelWidth = 0; // the script-button panel's width when placed
    // The width a button needs for its caption in the shown font; a button
    // with a caption grows to it. None: the fixed widths.
    std::function<int(int number)> CaptionWidth;
};

struct TWinToolbarButton {
    int Number = 0;
    QRect Bounds;
    QString Glyph;      // resource name, "WTOOL05S"
    bool Caption = false;
};

struct TWinToolbarLayout {
    int Height = 0;
    QList<TWinToolbarButton> Buttons;
    QRect ScriptPanel; // empty when the order does not place it
    int Width = 0;     // the running left after the last entry
};

// Numbers that have a button on the Windows toolbar.
bool HasWinToolbarButton(int number);
// Buttons with a drop-down arrow: check, new and reply.
bool HasWinToolbarDropDown(int number);
QString WinToolbarGlyph(int number, bool large, bool online);
TWinToolbarLayout WinToolbarLayout(const TWinToolbarOptions& options);
