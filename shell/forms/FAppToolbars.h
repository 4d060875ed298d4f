// The frame's two toolbars: the skin toolbar (Toolbar1: picture buttons a
// skin places freely over a background picture) and the Windows toolbar
// (Toolbar2: flat buttons in the user's order). Every button carries its
// command number in the "Tag" property and runs through AllButtonsHandler.
#pragma once
#include "shell/CWinToolbar.h"

#include <QAbstractButton>
#include <QHash>
#include <QObject>
#include <QPixmap>

class QLabel;
class QMenu;
class QToolButton;
class TSkin;
class TFrameMenus;
struct TProgramSettings;

// A skin button: its normal, hover and pressed pictures, sized to the normal one.
class TSkinPictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TSkinPictureButton(QWidget* parent = nullptr);
    // Fuchsia is transparent in every picture.
    void SetPictures(const QPixmap& normal, const QPixmap& over, const QPixmap& down);
    // The online button shows its other state.
    void SwapUpAndDown();
    bool HasPicture() const { return !FNormal.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap FNormal, FOver, FDown;
};

class TFrameToolbars : public QObject {
    Q_OBJECT
public:
    TFrameToolbars(QWidget& skinBar, QWidget& winBar, TFrameMenus& menus);

    QToolButton* WinButton(int number) const { return FWinButtons.value(number); }
    TSkinPictureButton* SkinButton(int number) const { return FSkinButtons.value(number); }
    QToolButton* ScriptButton(int digit) const { return FScriptButtons.value(digit); }
    QLabel* ImgTool() const { return FImgTool; }
    QWidget* ScriptPanel() const { return FScriptPanel; }

    // InitWinToolbar over the settings; the script slots shown in the panel.
    void InitWinToolbar(const TProgramSettings& program, bool online, const QList<int>& shownScriptDigits,
                        bool showHints);
    // The skin toolbar's buttons from the skin's records, pictures from the
    // skin folder; folder empty: the built-in toolbar (LoadDefaultToolbar).
    void InitButtons(const TSkin& skin, const QString& skinFolder);
    // The background picture; a null one: the built-in "SKINABACK".
    void SetToolbarPicture(const QPixmap& picture);
    int SkinBarHeight() const;
    // A picture of the skin folder; a name that is no plain file name of the
    // folder, or "sYs", counts as missing (skins travel between users as files).
    static QPixmap SkinPicture(const QString& folder, const QString& name);
    // Every button against what its command's owner can run now.
    void RefreshStates();
    // What the enabling rules say of a command number's buttons.
    void SetRuleEnabled(int number, bool enabled);
    // While network work runs the cancel button stands, enabled, where the
    // check button is; the check button is hidden and off.
    void ShowNetworkBusy(bool busy);
    // The online button's glyph, and its skin pictures swapped, for the switch.
    void ShowOnline(bool online, bool large);

private:
    void BuildWinButtons();
    void BuildSkinButtons();
    void Wire(QAbstractButton* button, int number);
    void ApplyState(QAbstractButton* button);
    void ApplyNetworkBusy();
    void ApplySkinOnline();

    QWidget& FSkinBar;
    QWidget& FWinBar;
    TFrameMenus& FMenus;
    QLabel* FImgTool = nullptr;
    QWidget* FScriptPanel = nullptr;
    QHash<int, QToolButton*> FWinButtons;
    QHash<int, TSkinPictureButton*> FSkinButtons;
    QHash<int, QToolButton*> FScriptButtons;
    QHash<int, bool> FRuleEnabled;
    bool FNetworkBusy = false;
    bool FOnline = true;
    // The skin's online button shows its pictures swapped.
    bool FSkinOnlineSwapped = false;
};
