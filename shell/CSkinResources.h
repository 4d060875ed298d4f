// The built-in toolbar: which picture and hint each main toolbar button has,
// and where the skin buttons sit when no skin folder places them.
#pragma once
#include <QSize>
#include <array>

class TSkin;

struct TToolbarButtonResource {
    const char* Button;        // the frame's button, "Btn01" ...
    const char* Hint;
    const char* Bitmap;        // normal state
    const char* PressedBitmap; // pressed state
};

constexpr int kBuiltInToolbarButtons = 18;
const std::array<TToolbarButtonResource, kBuiltInToolbarButtons>& BuiltInToolbarButtons();

// Resource names of the toolbar background and the message list's two icons.
inline constexpr const char* kToolbarBackgroundResource = "SKINABACK";
inline constexpr std::array<const char*, 2> kIndexIconResources = {"INDEXMSG01", "INDEXMSG02"};

// TFrmMain.SaveSkinButtonPos: the built-in left of skin buttons 1 to 28 and
// the built-in top of buttons 1 to 18 (buttons counted from 1).
void SaveSkinButtonPos(TSkin& skin);

// Skin buttons 19 to 28 are the small ones.
constexpr int kFirstSmallButton = 19;
constexpr int kLastSmallButton = 28;
// SizeSmallButtons: a small button is 16 x 16 unless it has a picture, whose
// size it keeps.
QSize SmallButtonSize(const QSize& pictureSize);
