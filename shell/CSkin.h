// The skin: the named colour scheme of the interface with its toolbar
// placements and pictures, and the text form users paste into mail to share it.
#pragma once
#include "foundation/FtwColors.h"

#include <QString>
#include <array>

// Windows system-colour references kept in skins.
namespace SystemColour {
constexpr TColor Window = int(0x80000005);
constexpr TColor WindowText = int(0x80000008);
constexpr TColor BtnText = int(0x80000012);
} // namespace SystemColour

// One placed toolbar button of a skin folder.
struct TSkinButton {
    int Top = 0;
    int Left = 0;
    int Action = 0; // the button's number when the skin places it, else 0
    QString Image;
    QString ImageOver;
    QString ImageDown;
    bool Visible = false;
};

class TSkin {
public:
    static constexpr int kButtonCount = 42;
    static constexpr int kNamedColourCount = 31;
    static constexpr int kTextColourCount = 34; // the named colours, then group 6

    // Created with the default scheme.
    TSkin();

    QString Name;
    std::array<TSkinButton, kButtonCount> Buttons;

    TColor MainToolbarBack1 = 0, MainToolbarBack2 = 0, MainToolbarText = 0, ToolbarHigh = 0;
    TColor SmallToolbarBack1 = 0, SmallToolbarBack2 = 0, SmallToolbarText = 0;
    TColor DialogBack1 = 0, DialogBack2 = 0, DialogText = 0;
    TColor ActiveTabBack1 = 0, ActiveTabBack2 = 0, ActiveTabText = 0;
    TColor InactiveTabBack1 = 0, InactiveTabBack2 = 0, InactiveTabText = 0;
    TColor IndexBack = 0, IndexText = 0, IndexShade = 0;
    TColor TagBack = 0, TagText = 0;
    TColor WndBack = 0, WndText = 0, WndHigh = 0;
    TColor MessageBack = 0, MessageText = 0, MessageLink = 0;
    TColor HiddenSelBack = 0, HiddenSelText = 0;
    TColor ContactSingleBack = 0, ContactGroupBack = 0;

    // Set once at creation; no stored form carries them.
    TColor InstantReplyText = 0xEEAAAA;
    TColor StatusBarColour = 0xBEDEE7;
    TColor ThirdFixedColour = 0;

    // Set only by the system-look schemes; the fourth is the pressed colour of
    // flat toolbar buttons.
    std::array<TColor, 6> WinLookColours{};
    // Travel only in the skin text.
    std::array<TColor, 3> ExtraColours{};

    QString ToolbarImage = QStringLiteral("sYs"); // "sYs": no toolbar picture
    QString ControlStrip;                           // HTML of the control strip
    QString StyleSheet;                             // "default.css" of the skin folder
    std::array<QString, 3> FurtherTexts;
    QString PlusPicture, MinusPicture, ReportPicture; // full paths
    int ToolbarHeight = -1;                         // -1: the skin sets none

    // Names of the 31 named colours in their stored order.
    static const std::array<const char*, kNamedColourCount>& NamedColourNames();
    TColor& NamedColour(int index);
    TColor NamedColour(int index) const;
    // Colour n of the skin text: the named colours, then the three extra ones.
    TColor& TextColour(int index);
    TColor TextColour(int index) const;

    // Copies all but the buttons and the colours fixed at creation.
    void Assign(const TSkin& source);

    QString SaveToText() const;
    // True when the text held all 34 colours. A text that is no skin text
    // leaves the skin unchanged; one cut short keeps the colours it lacks.
    bool LoadFromText(const QString& text);

    // The 34 skin-text colours from a list of 0xBBGGRR hex words.
    void SetTextColours(const char* hexColours);
};

// TFrmMain.DefaultSkin: empty name, default colours.
void DefaultSkin(TSkin& skin);
// TFrmMain.DefaultWindowsSkin: empty name, the system-look scheme.
void DefaultWindowsSkin(TSkin& skin);

// The edge colour skinned panels draw around a window.
TColor ApplySkinColour(const TSkin& skin);
