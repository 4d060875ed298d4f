/*
 * Edits the toolbar, colours, layout, sidebars and fonts of the program in one tabbed dialog. The
 * constructor fills the pages from the host's settings; colour edits go to a private skin, FSkin,
 * and button moves to FButtons, while the other choices stay in their widgets. Choices() gathers
 * these into one record, and SaveSettings() hands it with FSkin to SaveCustomizeSettings and then
 * tells the host. OK and Apply both take that path, so Cancel drops whatever was not applied
 * before. The host's settings pointer is required, since it is used without a check.
 */
#include "shell/forms/FCustomize.h"
#include "shell/forms/FLayoutPictures.h"

#include "shell/CMainSettings.h"
#include "shell/CSkinIni.h"
#include "shell/forms/FCustomizeDiagram.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FWidgetSettings.h"

#include "foundation/CIniFile32.h"
#include "foundation/CTranslate.h"
#include "foundation/FtwColors.h"
#include "foundation/IUiPrompts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// A colour button: its hint, the skin colour it edits, and whether it is a
// text colour (shown as an "A").
struct TColourButton {
    // Also groups the buttons: neighbours with an equal hint share one row and one label on the
    // page.
    const char* Hint;
    // Becomes the button's object name, by which ColourButton() finds it.
    const char* Name;
    // A pointer to member lets one table serve both painting and editing: FSkin.*Colour is the
    // field itself, not a copy.
    TColor TSkin::*Colour;
    bool Text;
};

// The index into this table is also the index into FColourButtons and the argument of ColClick.
// Entries with the same hint must stay next to each other, at most two of them, as a row has room
// for only two buttons.
const TColourButton kColourButtons[] = {
    {"Toolbar", "MainToolbarBack1", &TSkin::MainToolbarBack1, false},
    {"Toolbar", "MainToolbarBack2", &TSkin::MainToolbarBack2, false},
    {"Toolbar Text", "MainToolbarText", &TSkin::MainToolbarText, true},
    {"Sidebar Title", "SmallToolbarBack1", &TSkin::SmallToolbarBack1, false},
    {"Sidebar Title", "SmallToolbarBack2", &TSkin::SmallToolbarBack2, false},
    {"Sidebar Title Text", "SmallToolbarText", &TSkin::SmallToolbarText, true},
    {"Dialog", "DialogBack1", &TSkin::DialogBack1, false},
    {"Dialog", "DialogBack2", &TSkin::DialogBack2, false},
    {"Dialog Text", "DialogText", &TSkin::DialogText, true},
    {"Active Tab", "ActiveTabBack1", &TSkin::ActiveTabBack1, false},
    {"Active Tab Text", "ActiveTabText", &TSkin::ActiveTabText, true},
    {"Inactive Tab", "InactiveTabBack1", &TSkin::InactiveTabBack1, false},
    {"Inactive Tab Text", "InactiveTabText", &TSkin::InactiveTabText, true},
    {"Index", "IndexBack", &TSkin::IndexBack, false},
    {"Index Text", "IndexText", &TSkin::IndexText, true},
    {"Shading", "IndexShade", &TSkin::IndexShade, false},
    {"Tag", "TagBack", &TSkin::TagBack, false},
    {"Tag Text", "TagText", &TSkin::TagText, true},
    {"Window", "WndBack", &TSkin::WndBack, false},
    {"Window Text", "WndText", &TSkin::WndText, true},
    {"Message", "MessageBack", &TSkin::MessageBack, false},
    {"Message Text", "MessageText", &TSkin::MessageText, true},
    {"Link Text", "MessageLink", &TSkin::MessageLink, true},
};

// The place of a name is its section number, the same index that cbSide, rbRight and the sidebar
// choices use.
const char* const kSectionNames[kMovableSectionCount] = {"Shortcuts", "Calendar", "Notes", "Diary", "Folders", "Contacts"};
// In the order of the fonts array in BuildFontsPage and of the one in Choices(); all three must
// change together.
const char* const kFontGroups[4] = {" Index list font ", " Email message font (proportional) ",
                                    " Email message font (monospaced) ", " Notes font "};
const int kFontSizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24};

// A button showing a colour; a text colour shows its "A" in the contrast colour.
void PaintColourButton(QPushButton* button, TColor colour, bool text)
{
    const QString fore = IsDarkColor(colour) ? QStringLiteral("white") : QStringLiteral("black");
    button->setText(text ? QStringLiteral("A") : QString());
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid gray; }")
                              .arg(ToQColor(colour).name(), fore));
}

// Red, green and blue drawn in this order.
TColor RandomColour(const TRandomSource& random)
{
    // Three statements fix the order of the draws. As arguments of one call they could be
    // evaluated in any order, and the same random sequence could give another colour.
    const int r = random(256);
    const int g = random(256);
    const int b = random(256);
    return MakeColor(r, g, b);
}

// Takes a whole positive number, spaces around it allowed: " 12 " gives 12. An empty text, "12pt",
// "0" and "-3" all give the fallback.
int SizeOrDefault(const QString& text, int fallback)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    return ok && size > 0 ? size : fallback;
}

} // namespace

TFrmCustomize::TFrmCustomize(TCustomizeHost host, QWidget* parent)
    : QDialog(parent), FHost(std::move(host))
{
    setObjectName(QStringLiteral("FrmCustomize"));
    setWindowTitle(SorlaTr("Customize"));
    // Must be set before the first random colour is drawn at the end of this constructor, and
    // BtnCreateClick and BtnSurpriseClick rely on it later.
    if (!FHost.Random)
        FHost.Random = ProgramRandom();
    // The working skin is what the colour buttons change. It has to be filled before
    // BuildColoursPage, which selects the skin by name and paints from it.
    FSkin.Assign(FHost.Settings->Skin);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    // The toolbar page comes before the colours page because the latter reads cbSkinTool for its
    // diagram. The order of these calls is also the order of the tabs, and so the page numbers
    // that ShowPage takes and LastPage receives.
    BuildToolbarPage();
    BuildColoursPage();
    BuildLayoutPage();
    BuildSidebarsPage();
    BuildFontsPage();
    BtnOK = new QPushButton(SorlaTr("&OK"), this);
    BtnApply = new QPushButton(SorlaTr("&Apply"), this);
    BtnCancel = new QPushButton(SorlaTr("Cance&l"), this);
    BtnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BtnOK, BtnApply, BtnCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC, 1);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        SaveSettings();
        accept();
    });
    // Apply leaves the dialog open, so the tabs are coloured again from the settings that were
    // just saved.
    connect(BtnApply, &QPushButton::clicked, this, [this] {
        SaveSettings();
        ColourTabs();
    });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Only after the pages are built, since this paints BtnAutoColour, which BuildColoursPage
    // creates.
    SetAutoColour(RandomColour(FHost.Random));
    ColourTabs();
    FCreating = false;
}

TFrmCustomize::~TFrmCustomize() = default;

void TFrmCustomize::BuildToolbarPage()
{
    auto* page = new QWidget(PC);
    lbCurrent = new QListWidget(page);
    lbCurrent->setObjectName(QStringLiteral("lbCurrent"));
    lbAvailable = new QListWidget(page);
    lbAvailable->setObjectName(QStringLiteral("lbAvailable"));
    for (QListWidget* list : {lbCurrent, lbAvailable})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BtnAdd = new QPushButton(SorlaTr("Add   ->"), page);
    BtnRemove = new QPushButton(SorlaTr("<-   Remove"), page);
    BtnMoveUp = new QPushButton(SorlaTr("Move Up"), page);
    BtnMoveDown = new QPushButton(SorlaTr("Move Down"), page);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    for (QPushButton* b : {BtnAdd, BtnRemove, BtnMoveUp, BtnMoveDown})
        middle->addWidget(b);
    middle->addStretch(1);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(SorlaTr("Available toolbar buttons:"), page), 0, 0);
    lists->addWidget(new QLabel(SorlaTr("Current toolbar buttons:"), page), 0, 2);
    lists->addWidget(lbAvailable, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(lbCurrent, 1, 2);
    auto* options = new QGroupBox(SorlaTr(" Toolbar Options "), page);
    cbSmallIcons = new QCheckBox(SorlaTr("Use small icons"), options);
    cbTextLabels = new QCheckBox(SorlaTr("Show text labels"), options);
    cbSkinTool = new QCheckBox(SorlaTr("Display skin's toolbar (above button assignments will not work)"), options);
    auto* optionsLayout = new QVBoxLayout(options);
    for (QCheckBox* box : {cbSmallIcons, cbTextLabels, cbSkinTool})
        optionsLayout->addWidget(box);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(lists, 1);
    layout->addWidget(options);
    PC->addTab(page, SorlaTr("Toolbar"));

    const TProgramSettings& p = FHost.Settings->Program;
    FButtons.InitButtons(p.ToolbarOrder2);
    FillButtonLists();
    cbSmallIcons->setChecked(p.ToolbarSmall);
    cbTextLabels->setChecked(p.ToolbarText);
    cbSkinTool->setChecked(!p.ToolbarWin);
    // Returns the selected rows in ascending order. The rows are collected before FillButtonLists
    // clears the widgets and the selection with them.
    const auto selected = [](QListWidget* list) {
        QList<int> rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                rows << i;
        return rows;
    };
    connect(BtnAdd, &QPushButton::clicked, this, [this, selected] {
        FButtons.Add(selected(lbAvailable));
        FillButtonLists();
    });
    connect(BtnRemove, &QPushButton::clicked, this, [this, selected] {
        FButtons.Remove(selected(lbCurrent));
        FillButtonLists();
    });
    // Moves one button only, the topmost of the selected ones. The refill loses the selection, so
    // the row returned by the move is selected again, which lets repeated clicks carry the same
    // button on.
    const auto move = [this, selected](bool up) {
        const QList<int> rows = selected(lbCurrent);
        if (rows.isEmpty())
            return;
        const int at = up ? FButtons.MoveUp(rows.first()) : FButtons.MoveDown(rows.first());
        FillButtonLists();
        lbCurrent->setCurrentRow(at);
    };
    connect(BtnMoveUp, &QPushButton::clicked, this, [move] { move(true); });
    connect(BtnMoveDown, &QPushButton::clicked, this, [move] { move(false); });
    connect(cbSkinTool, &QCheckBox::toggled, this, [this](bool on) {
        if (Diagram)
            Diagram->SetSkinToolbar(on);
    });
}

// Rebuilds both lists in the order of FButtons, so that a widget row is always an index into
// Current or Available. Any change to FButtons must be followed by this call, or the next click
// would act on the wrong entry.
void TFrmCustomize::FillButtonLists()
{
    lbCurrent->clear();
    lbAvailable->clear();
    for (const TToolbarEntry& e : FButtons.Current)
        lbCurrent->addItem(e.Text);
    for (const TToolbarEntry& e : FButtons.Available)
        lbAvailable->addItem(e.Text);
}

void TFrmCustomize::BuildColoursPage()
{
    auto* page = new QWidget(PC);
    auto* grid = new QGridLayout;
    int row = 0;
    for (int i = 0; i < int(std::size(kColourButtons)); ++i) {
        const TColourButton& b = kColourButtons[i];
        auto* button = new QPushButton(page);
        button->setObjectName(QLatin1String(b.Name));
        button->setToolTip(SorlaTr(b.Hint));
        button->setFixedSize(26, 20);
        // Captures the index by value, so each button keeps its own table entry after the loop
        // ends.
        connect(button, &QPushButton::clicked, this, [this, i] { ColClick(i); });
        FColourButtons << button;
        // One row per hint: the pairs sit side by side.
        if (i > 0 && QLatin1String(kColourButtons[i - 1].Hint) != QLatin1String(b.Hint))
            ++row;
        if (grid->itemAtPosition(row, 0) == nullptr)
            grid->addWidget(new QLabel(SorlaTr(b.Hint), page), row, 0);
        // The first button of a row takes column 1, the second column 2. The two "Toolbar" entries
        // fill row 0 this way, and "Toolbar Text" has another hint and opens row 1.
        grid->addWidget(button, row, grid->itemAtPosition(row, 1) ? 2 : 1);
    }
    Diagram = new TCustomizeDiagram(page);
    BtnDefault = new QPushButton(SorlaTr("Default"), page);
    auto* skins = new QGroupBox(SorlaTr(" Skin Options "), page);
    cbSkins = new QComboBox(skins);
    cbSkins->setObjectName(QStringLiteral("cbSkins"));
    cbSkins->setEditable(true);
    BtnSaveSkin = new QPushButton(SorlaTr("&Save..."), skins);
    BtnDelSkin = new QPushButton(SorlaTr("&Delete"), skins);
    cbCopyImages = new QCheckBox(SorlaTr("&When saving copy images"), skins);
    BtnCopy = new QPushButton(SorlaTr("Copy Skin"), skins);
    BtnPaste = new QPushButton(SorlaTr("Paste Skin"), skins);
    auto* skinsLayout = new QGridLayout(skins);
    skinsLayout->addWidget(new QLabel(SorlaTr("S&kins:"), skins), 0, 0);
    skinsLayout->addWidget(cbSkins, 0, 1, 1, 2);
    skinsLayout->addWidget(BtnSaveSkin, 1, 1);
    skinsLayout->addWidget(BtnDelSkin, 1, 2);
    skinsLayout->addWidget(cbCopyImages, 2, 0, 1, 3);
    skinsLayout->addWidget(BtnCopy, 3, 1);
    skinsLayout->addWidget(BtnPaste, 3, 2);
    auto* auto_ = new QGroupBox(SorlaTr(" Auto-Colourize "), page);
    BtnAutoColour = new QPushButton(auto_);
    BtnAutoColour->setObjectName(QStringLiteral("BtnAutoColour"));
    BtnAutoColour->setFixedSize(26, 20);
    BtnCreate = new QPushButton(SorlaTr("&Create!"), auto_);
    BtnSurprise = new QPushButton(SorlaTr("Surprise Me!"), auto_);
    auto* autoLayout = new QHBoxLayout(auto_);
    for (QWidget* w : {static_cast<QWidget*>(BtnAutoColour), static_cast<QWidget*>(BtnCreate), static_cast<QWidget*>(BtnSurprise)})
        autoLayout->addWidget(w);
    auto* right = new QVBoxLayout;
    right->addWidget(Diagram, 1);
    right->addWidget(skins);
    right->addWidget(auto_);
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addWidget(BtnDefault);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    PC->addTab(page, SorlaTr("Colours"));

    cbSkins->addItems(PopulateSkins(FHost.SkinPath));
    // An exact match on the name of the current skin; findText gives -1 when the list has none,
    // and the edit field is then emptied.
    cbSkins->setCurrentIndex(cbSkins->findText(FSkin.Name));
    if (cbSkins->currentIndex() < 0)
        cbSkins->setEditText(QString());
    // The activated signal comes only from the user's own choice. The setCurrentIndex calls in
    // this class thus change the shown entry without loading a skin over FSkin.
    connect(cbSkins, &QComboBox::activated, this, &TFrmCustomize::cbSkinsChange);
    connect(BtnSaveSkin, &QPushButton::clicked, this, &TFrmCustomize::BtnSaveSkinClick);
    connect(BtnDelSkin, &QPushButton::clicked, this, &TFrmCustomize::BtnDelSkinClick);
    connect(BtnCopy, &QPushButton::clicked, this, &TFrmCustomize::BtnCopyClick);
    connect(BtnPaste, &QPushButton::clicked, this, &TFrmCustomize::BtnPasteClick);
    connect(BtnDefault, &QPushButton::clicked, this, &TFrmCustomize::BtnDefaultClick);
    connect(BtnCreate, &QPushButton::clicked, this, &TFrmCustomize::BtnCreateClick);
    connect(BtnSurprise, &QPushButton::clicked, this, &TFrmCustomize::BtnSurpriseClick);
    connect(BtnAutoColour, &QPushButton::clicked, this, [this] {
        // A cancelled dialog returns an invalid colour, and the old one is kept.
        const QColor chosen = QColorDialog::getColor(ToQColor(FAutoColour), this, QString(), QColorDialog::DontUseNativeDialog);
        if (chosen.isValid())
            SetAutoColour(FromQColor(chosen));
    });
    Diagram->SetSkinToolbar(cbSkinTool->isChecked());
    // Needs the diagram and all colour buttons to exist, so it stands at the end.
    LoadColours();
}

// Brings the buttons and the diagram in line with FSkin. Each handler that changes a colour of
// FSkin has to call it, as nothing else watches the skin.
void TFrmCustomize::LoadColours()
{
    for (int i = 0; i < FColourButtons.size(); ++i)
        PaintColourButton(FColourButtons[i], FSkin.*kColourButtons[i].Colour, kColourButtons[i].Text);
    Diagram->UpdateDiagramColours(FSkin);
}

// Looks a button up by its table name, such as "DialogText"; null when no button has that name.
QPushButton* TFrmCustomize::ColourButton(const QString& name) const
{
    for (QPushButton* b : FColourButtons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

// The reference points into FSkin, so assigning to it changes the skin directly. Custom colours
// are loaded into the dialog beforehand and stored only after it was accepted; without a positions
// file they are not kept.
void TFrmCustomize::ColClick(int index)
{
    TColor& colour = FSkin.*kColourButtons[index].Colour;
    QColorDialog dialog(ToQColor(colour), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (FHost.Positions)
        LoadCustomColours(*FHost.Positions, &dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A colour changed by hand no longer matches a listed skin, so no entry stays selected and
    // Choices() reports -1 as the skin entry.
    cbSkins->setCurrentIndex(-1);
    colour = FromQColor(dialog.selectedColor());
    if (FHost.Positions)
        SaveCustomColours(*FHost.Positions, &dialog);
    LoadColours();
}

// The first kBuiltInSkinEntries entries are loaded by number, the later ones from "default.ini" in
// a folder named like the entry. This split relies on PopulateSkins listing the built-in skins
// first.
void TFrmCustomize::cbSkinsChange(int entry)
{
    if (entry < 0)
        return;
    if (entry < kBuiltInSkinEntries)
        LoadBuiltInSkin(entry, FSkin);
    else
    {
        // No separator is put between the path and the skin's name, so SkinPath has to end with
        // one.
        TIniFile32 ini(FHost.SkinPath + cbSkins->itemText(entry) + QStringLiteral("/default.ini"));
        LoadSkinFromINI(FSkin, ini, true);
    }
    LoadColours();
}

// Saves FSkin as it stands now, with colour changes that were not applied yet.
void TFrmCustomize::BtnSaveSkinClick()
{
    IUiPrompts& prompts = FHost.Prompts ? *FHost.Prompts : UiPrompts();
    QString name;
    if (!prompts.AskText(SorlaTr("Save colour preset"), SorlaTr("Save this colour preset/skin as:"), name))
        return;
    QString error;
    // A failure without an error text ends quietly; only one with a text is shown.
    if (!SaveSkinIni(FHost.SkinPath, name, FSkin, &error)) {
        if (!error.isEmpty())
            prompts.ShowMessage(error, TMessageKind::Error);
        return;
    }
    cbSkins->clear();
    cbSkins->addItems(PopulateSkins(FHost.SkinPath));
    // The list was rebuilt, so the saved skin is looked up by name. Spaces around the typed name
    // are dropped first: "Blue " selects "Blue".
    cbSkins->setCurrentIndex(cbSkins->findText(name.trimmed()));
}

// Checks in turn that an entry is selected, that it may be deleted and that the user agrees, with
// No as the default. FSkin is not touched, so the colours on the page stay even when their skin
// folder is deleted.
void TFrmCustomize::BtnDelSkinClick()
{
    const int entry = cbSkins->currentIndex();
    if (entry < 0)
        return;
    IUiPrompts& prompts = FHost.Prompts ? *FHost.Prompts : UiPrompts();
    const QString refusal = SkinDeleteRefusal(entry);
    if (!refusal.isEmpty()) {
        prompts.ShowMessage(refusal, TMessageKind::Information);
        return;
    }
    // Read before the list is cleared below; it serves both the question and the deletion.
    const QString name = cbSkins->itemText(entry);
    if (prompts.Ask(SorlaTr("Remove skin %1?").arg(name), TMessageKind::Confirmation, pbYes | pbNo, pbNo) != pbYes)
        return;
    DeleteSkinFolder(FHost.SkinPath, entry, name);
    cbSkins->clear();
    cbSkins->addItems(PopulateSkins(FHost.SkinPath));
    cbSkins->setCurrentIndex(-1);
}

// Copies the skin being edited, not the one in the settings, so changes not yet applied are
// included.
void TFrmCustomize::BtnCopyClick()
{
    QApplication::clipboard()->setText(FSkin.SaveToText());
    IUiPrompts& prompts = FHost.Prompts ? *FHost.Prompts : UiPrompts();
    prompts.ShowMessage(SorlaTr("The Skin color information has been copied to clipboard.\rPaste it into email to "
                                "share with others."),
                        TMessageKind::Information);
}

void TFrmCustomize::BtnPasteClick()
{
    // LoadFromText decides whether the clipboard holds a skin; only then are the buttons and the
    // diagram painted again.
    if (FSkin.LoadFromText(QApplication::clipboard()->text())) {
        LoadColours();
        return;
    }
    IUiPrompts& prompts = FHost.Prompts ? *FHost.Prompts : UiPrompts();
    prompts.ShowMessage(SorlaTr("No valid Skin information found on clipboard!"), TMessageKind::Error);
}

void TFrmCustomize::BtnDefaultClick()
{
    IUiPrompts& prompts = FHost.Prompts ? *FHost.Prompts : UiPrompts();
    if (prompts.Ask(SorlaTr("Reload default colours?"), TMessageKind::Confirmation, pbYes | pbNo, pbNo) != pbYes)
        return;
    cbSkins->setCurrentIndex(-1);
    // Entry 0 of the built-in skins counts as the default. It replaces only the working skin; the
    // settings follow with OK or Apply.
    LoadBuiltInSkin(0, FSkin);
    LoadColours();
}

// Recolours FSkin from the base colour in FAutoColour. The result is no listed skin, so the
// selection is cleared.
void TFrmCustomize::BtnCreateClick()
{
    AutoColourize(FAutoColour, FSkin, FHost.Random);
    cbSkins->setCurrentIndex(-1);
    LoadColours();
}

// Draws a new base colour and then does the same as "Create!". The base colour stays on its
// button, so it can be reused or adjusted.
void TFrmCustomize::BtnSurpriseClick()
{
    SetAutoColour(RandomColour(FHost.Random));
    BtnCreateClick();
}

// The one place that sets the base colour, which keeps FAutoColour and the colour shown on its
// button equal.
void TFrmCustomize::SetAutoColour(TColor colour)
{
    FAutoColour = colour;
    PaintColourButton(BtnAutoColour, colour, false);
}

void TFrmCustomize::BuildLayoutPage()
{
    auto* page = new QWidget(PC);
    auto* orientation = new QGroupBox(SorlaTr(" Index and preview pane orientation "), page);
    const char* const captions[3] = {"Horizontal index\n1 line per message\nLandscape preview",
                                     "Vertical index\n2 lines per message\nPortrait preview",
                                     "Horizontal index\n2 lines per message\nLandscape preview"};
    auto* row = new QGridLayout(orientation);
    for (int i = 0; i < 3; ++i) {
        // The three buttons share the group box as parent, which makes them exclude each other
        // without a button group.
        rbLayout[i] = new QRadioButton(SorlaTr(captions[i]), orientation);
        rbLayout[i]->setObjectName(QStringLiteral("rbLayout%1").arg(i));
        // Pictures 0 to 2 belong to the index layouts; 3 and 4, used below, show the preview pane
        // on and off.
        row->addWidget(LayoutPictureLabel(i, rbLayout[i], orientation), 0, i);
        row->addWidget(rbLayout[i], 1, i);
    }
    rbPreviewOn = new QRadioButton(SorlaTr("Enable Preview Pane") + QStringLiteral("\n") + SorlaTr("F10 to toggle"), page);
    rbPreviewOff = new QRadioButton(SorlaTr("Disable Preview Pane") + QStringLiteral("\n") + SorlaTr("F10 to toggle"), page);
    auto* preview = new QButtonGroup(page);
    preview->addButton(rbPreviewOn);
    preview->addButton(rbPreviewOff);
    auto* previewRow = new QGridLayout;
    previewRow->addWidget(LayoutPictureLabel(3, rbPreviewOn, page), 0, 0);
    previewRow->addWidget(rbPreviewOn, 1, 0);
    previewRow->addWidget(LayoutPictureLabel(4, rbPreviewOff, page), 0, 1);
    previewRow->addWidget(rbPreviewOff, 1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(orientation);
    layout->addLayout(previewRow);
    layout->addStretch(1);
    PC->addTab(page, SorlaTr("Layout"));
    // The returned number is used as an index into rbLayout, so it must be 0, 1 or 2.
    rbLayout[SetLayoutTabValues(*FHost.Settings)]->setChecked(true);
    (FHost.Settings->Program.ShowPreview ? rbPreviewOn : rbPreviewOff)->setChecked(true);
}

void TFrmCustomize::BuildSidebarsPage()
{
    auto* page = new QWidget(PC);
    auto* grid = new QGridLayout(page);
    // Without a function from the host, each section counts as visible.
    const TSidebarChoices choices = LoadSidebars(FHost.Settings->Position.SidebarSectionAlign,
                                                 FHost.IsSectionVisible ? FHost.IsSectionVisible : [](int) { return true; });
    for (int s = 0; s < kMovableSectionCount; ++s) {
        cbSide[s] = new QCheckBox(page);
        cbSide[s]->setObjectName(QStringLiteral("cbSide%1").arg(s));
        auto* caption = new QLabel(SorlaTr("Show <b>%1</b> pane:").arg(SorlaTr(kSectionNames[s])), page);
        caption->setBuddy(cbSide[s]);
        auto* left = new QRadioButton(SorlaTr("Left Sidebar"), page);
        rbRight[s] = new QRadioButton(SorlaTr("Right Sidebar"), page);
        rbRight[s]->setObjectName(QStringLiteral("rbRight%1").arg(s));
        // All radio buttons of this page have the same parent. Without a group for each section,
        // choosing a side for one section would clear the choice of the others.
        auto* side = new QButtonGroup(page);
        side->addButton(left);
        side->addButton(rbRight[s]);
        cbSide[s]->setChecked(choices.Visible[s]);
        (choices.Right[s] ? rbRight[s] : left)->setChecked(true);
        // The clicked signal is not sent by setChecked, so only the user's action marks the
        // sidebars as changed. Clicking a button that is already checked counts as a change too.
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(cbSide[s]), static_cast<QAbstractButton*>(left),
                                   static_cast<QAbstractButton*>(rbRight[s])})
            connect(b, &QAbstractButton::clicked, this, [this] { FSidebarsChanged = true; });
        grid->addWidget(cbSide[s], s, 0);
        grid->addWidget(caption, s, 1);
        grid->addWidget(left, s, 2);
        grid->addWidget(rbRight[s], s, 3);
    }
    grid->setRowStretch(kMovableSectionCount, 1);
    PC->addTab(page, SorlaTr("Sidebars"));
}

void TFrmCustomize::BuildFontsPage()
{
    auto* page = new QWidget(PC);
    auto* layout = new QGridLayout(page);
    const TProgramSettings& p = FHost.Settings->Program;
    const std::array<std::pair<QString, int>, 4> fonts = {std::pair{p.IndexFont, p.IndexFontSize},
                                                          std::pair{p.MessageFont, p.MessageFontSize},
                                                          std::pair{p.MessageMonoFont, p.MessageMonoFontSize},
                                                          std::pair{p.NoteFont, p.NoteFontSize}};
    for (int f = 0; f < 4; ++f) {
        auto* group = new QGroupBox(SorlaTr(kFontGroups[f]), page);
        cmbFace[f] = new QComboBox(group);
        cmbFace[f]->setObjectName(QStringLiteral("cmbBoxFace%1").arg(f + 1));
        cmbFace[f]->addItems(FHost.FontNames);
        cmbSize[f] = new QComboBox(group);
        cmbSize[f]->setObjectName(QStringLiteral("cmbBoxSize%1").arg(f + 1));
        cmbSize[f]->setEditable(true);
        for (int size : kFontSizes)
            cmbSize[f]->addItem(QString::number(size));
        lblSample[f] = new QLabel(QStringLiteral("AaBbYyZz"), group);
        lblSample[f]->setObjectName(QStringLiteral("lblSample%1").arg(f + 1));
        lblSample[f]->setFixedHeight(40);
        auto* row = new QHBoxLayout(group);
        row->addWidget(cmbFace[f], 1);
        row->addWidget(cmbSize[f]);
        row->addWidget(lblSample[f], 1);
        layout->addWidget(group, f, 0);
        cmbFace[f]->setCurrentIndex(cmbFace[f]->findText(fonts[f].first));
        // A saved font that is missing from FontNames is added to the list and selected. Otherwise
        // the box would have no current entry, and saving would lose the font's name.
        if (cmbFace[f]->currentIndex() < 0) {
            cmbFace[f]->addItem(fonts[f].first);
            cmbFace[f]->setCurrentIndex(cmbFace[f]->count() - 1);
        }
        // Set as text, so a size outside the list, such as 13, is shown unchanged.
        cmbSize[f]->setEditText(QString::number(fonts[f].second));
        // Connected after the first values are set, so the sample is drawn once by the direct call
        // below rather than at each step of the filling.
        connect(cmbFace[f], &QComboBox::currentIndexChanged, this, [this, f] { UpdateFontSample(f); });
        connect(cmbSize[f], &QComboBox::editTextChanged, this, [this, f] { UpdateFontSample(f); });
        UpdateFontSample(f);
    }
    layout->setRowStretch(4, 1);
    PC->addTab(page, SorlaTr("Display Fonts"));
}

// A size that is no positive number falls back to the saved index list font size, for each of the
// four samples: "abc" in the notes group shows the notes face at that size. The typed text itself
// is left alone.
void TFrmCustomize::UpdateFontSample(int font)
{
    QFont sample(cmbFace[font]->currentText());
    sample.setPointSize(SizeOrDefault(cmbSize[font]->currentText(), FHost.Settings->Program.IndexFontSize));
    lblSample[font]->setFont(sample);
}

// A number outside the tabs is ignored, and the current page stays.
void TFrmCustomize::ShowPage(int page)
{
    if (page >= 0 && page < PC->count())
        PC->setCurrentIndex(page);
}

// Reads the widgets without checking or changing them. The font sizes are passed on as typed, so
// whoever takes the record has to deal with text that is no number.
TCustomizeChoices TFrmCustomize::Choices() const
{
    TCustomizeChoices c;
    c.ToolbarOrder = FButtons.GetButtonOrder();
    c.SidebarsChanged = FSidebarsChanged;
    for (int s = 0; s < kMovableSectionCount; ++s) {
        c.Sidebars.Visible[s] = cbSide[s]->isChecked();
        c.Sidebars.Right[s] = rbRight[s]->isChecked();
    }
    std::array<TFontChoice*, 4> fonts = {&c.IndexFont, &c.MessageFont, &c.MonoFont, &c.NoteFont};
    for (int f = 0; f < 4; ++f)
        *fonts[f] = {cmbFace[f]->currentText(), cmbSize[f]->currentText()};
    c.ToolbarSmall = cbSmallIcons->isChecked();
    c.ToolbarText = cbTextLabels->isChecked();
    c.SkinToolbar = cbSkinTool->isChecked();
    c.SkinEntry = cbSkins->currentIndex();
    // With an entry selected its list text counts, otherwise whatever stands in the edit field.
    c.SkinText = c.SkinEntry >= 0 ? cbSkins->itemText(c.SkinEntry) : cbSkins->currentText();
    for (int l = 0; l < 3; ++l)
        if (rbLayout[l]->isChecked())
            c.Layout = l;
    c.Preview = rbPreviewOn->isChecked();
    return c;
}

// The choices are taken first, while FSidebarsChanged still holds the user's clicks. The flag is
// cleared after saving, so a second Apply reports changed sidebars only after another click.
// LastPage is written here alone, so Cancel does not store the current tab.
void TFrmCustomize::SaveSettings()
{
    const TCustomizeChoices choices = Choices();
    const TCustomizeOutcome outcome = SaveCustomizeSettings(choices, FSkin, *FHost.Settings);
    if (FHost.LastPage)
        *FHost.LastPage = PC->currentIndex();
    FSidebarsChanged = false;
    if (FHost.Applied)
        FHost.Applied(outcome, choices.Sidebars);
}

// Uses the skin in the settings, not FSkin, so picking colours leaves the tabs alone. Apply has to
// save before calling this, or the tabs would keep the old colour.
void TFrmCustomize::ColourTabs()
{
    const QColor tab = ToQColor(FHost.Settings->Skin.SmallToolbarBack1);
    PC->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { background: %1; color: %2; padding: 4px 10px; } "
                                               "QTabBar::tab:selected { font-weight: bold; }")
                                    .arg(tab.name(), IsDarkColor(FromQColor(tab)) ? QStringLiteral("white")
                                                                                  : QStringLiteral("black")));
}
