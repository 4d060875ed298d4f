// "Customize": the toolbar's buttons, the colour scheme on a working copy of
// the skin, the list and preview layout, the side-bar places and the four
// display fonts. OK and Apply write them back; Cancel drops the copy.
#pragma once
#include "shell/CCustomize.h"

#include <QDialog>
#include <array>
#include <functional>

class IUiPrompts;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TCustomizeDiagram;
class TIniFile32;

// What the dialog needs of the program; the controller's binding fills it.
struct TCustomizeHost {
    TMainSettings* Settings = nullptr;
    IUiPrompts* Prompts = nullptr;
    TIniFile32* Positions = nullptr; // the colour dialogs' custom colours
    QString SkinPath;                // the skins folder, with a trailing "/"
    QStringList FontNames;
    std::function<bool(int section)> IsSectionVisible;
    int* LastPage = nullptr;
    TRandomSource Random;
    // After OK or Apply wrote the settings: the windows take them over.
    std::function<void(const TCustomizeOutcome&, const TSidebarChoices&)> Applied;
};

class TFrmCustomize : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCustomize(TCustomizeHost host, QWidget* parent = nullptr);
    ~TFrmCustomize() override;

    QTabWidget* PC;
    // Toolbar
    QListWidget* lbCurrent;
    QListWidget* lbAvailable;
    QPushButton *BtnAdd, *BtnRemove, *BtnMoveUp, *BtnMoveDown;
    QCheckBox *cbSmallIcons, *cbTextLabels, *cbSkinTool;
    // Colours
    QComboBox* cbSkins;
    QPushButton *BtnSaveSkin, *BtnDelSkin, *BtnCopy, *BtnPaste, *BtnDefault;
    QCheckBox* cbCopyImages;
    QPushButton *BtnAutoColour, *BtnCreate, *BtnSurprise;
    TCustomizeDiagram* Diagram;
    // Layout
    std::array<QRadioButton*, 3> rbLayout{};
    QRadioButton *rbPreviewOn, *rbPreviewOff;
    // Sidebars
    std::array<QCheckBox*, kMovableSectionCount> cbSide{};
    std::array<QRadioButton*, kMovableSectionCount> rbRight{};
    // Display fonts: index list, message, monospaced, notes
    std::array<QComboBox*, 4> cmbFace{};
    std::array<QComboBox*, 4> cmbSize{};
    std::array<QLabel*, 4> lblSample{};
    QPushButton *BtnOK, *BtnApply, *BtnCancel;

    // The colour button of a skin colour, by the colour's name ("IndexBack").
    QPushButton* ColourButton(const QString& name) const;
    const TSkin& WorkingSkin() const { return FSkin; }
    TColor AutoColour() const { return FAutoColour; }
    // The page used last, shown again.
    void ShowPage(int page);

private:
    void BuildToolbarPage();
    void BuildColoursPage();
    void BuildLayoutPage();
    void BuildSidebarsPage();
    void BuildFontsPage();
    void FillButtonLists();
    void LoadColours();
    void ColClick(int index);
    void cbSkinsChange(int entry);
    void BtnSaveSkinClick();
    void BtnDelSkinClick();
    void BtnCopyClick();
    void BtnPasteClick();
    void BtnDefaultClick();
    void BtnCreateClick();
    void BtnSurpriseClick();
    void SetAutoColour(TColor colour);
    void UpdateFontSample(int font);
    void SaveSettings();
    void ColourTabs();
    TCustomizeChoices Choices() const;

    TCustomizeHost FHost;
    TSkin FSkin;
    TToolbarButtonLists FButtons;
    TColor FAutoColour = 0;
    bool FCreating = true;
    bool FSidebarsChanged = false;
    QList<QPushButton*> FColourButtons;
};
