// The frame's toolbar area: the skin toolbar or the Windows toolbar, and the
// enabling rules over both toolbars and the menus.
#include "shell/forms/FApp.h"

#include "mail/model/CMailbox.h"
#include "shell/CEnabledButtons.h"
#include "shell/CScriptSlots.h"
#include "shell/CSkinFolder.h"
#include "shell/CSkinResources.h"
#include "shell/CSkinnedWindows.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppSplitter.h"
#include "shell/forms/FAppToolbars.h"
#include "shell/forms/FSkinProcedures.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

// Menus must already exist here, since the toolbars take a reference to it and keep their buttons
// in step with its items. Both bars share one column without margins, so the height of ToolbarM
// can equal that of the bar shown.
void TFrmApp::BuildToolbars()
{
    auto* column = new QVBoxLayout(ToolbarM);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Toolbar1);
    column->addWidget(Toolbar2);
    Toolbars = new TFrameToolbars(*Toolbar1, *Toolbar2, *Menus);
}

// The digits come out in slot order. Slots that are not shown are left out, so the toolbar gets no
// button for them.
QList<int> TFrmApp::ShownScriptDigits() const
{
    QList<int> digits;
    for (const TScriptSlot& slot : ScriptSlots(FMain.Settings.Scripts))
        if (slot.Shown)
            digits << slot.Digit;
    return digits;
}

// The online button starts from the check mark of "MenuOnline", so the menus have to be built and
// that item set before this runs. The switch at the end takes over whatever height the rebuilt
// toolbar has.
void TFrmApp::InitWinToolbar()
{
    Toolbars->InitWinToolbar(FMain.Settings.Program, Menus->Action(QStringLiteral("MenuOnline"))->isChecked(),
                             ShownScriptDigits(), FMain.Settings.Program.ShowHints);
    ToggleWinToolbar();
}

bool TFrmApp::InitSkin()
{
    TSkin& skin = FMain.Settings.Skin;
    const TSkinFolders folders{FMain.SkinsFolder, FMain.IconsFolder, FMain.HelpFolder};
    // The default pictures go in before the folder is read, so they are also there when the load
    // fails.
    SetDefaultSkinPictures(skin, folders);
    const bool loaded = LoadSkinFolder(skin, skin.Name, false, folders);
    if (loaded) {
        const QString folder = FMain.SkinsFolder + skin.Name + QLatin1Char('/');
        Toolbars->InitButtons(skin, folder);
        Toolbars->SetToolbarPicture(TFrameToolbars::SkinPicture(folder, skin.ToolbarImage));
    } else
        LoadDefaultToolbar();
    // A negative height leaves Toolbar1 as it is. A skin that failed to load sets no height
    // either, because its value would not belong to the built-in buttons.
    if (skin.ToolbarHeight >= 0 && loaded)
        Toolbar1->setFixedHeight(skin.ToolbarHeight);
    // This has to follow setFixedHeight, because ToggleWinToolbar copies the height of the chosen
    // bar into ToolbarM.
    ToggleWinToolbar();
    return loaded;
}

void TFrmApp::InitColours()
{
    const TSkin& skin = FMain.Settings.Skin;
    for (TSnapSplitter* splitter : findChildren<TSnapSplitter*>())
        SkinSplitter(splitter, skin);
    SkinnedWindows().Apply(skin);
    update();
}

void TFrmApp::LoadDefaultToolbar()
{
    const TSkinFolders folders{FMain.SkinsFolder, FMain.IconsFolder, FMain.HelpFolder};
    // The work is done on a copy, so button places read for the default toolbar never reach the
    // skin in the settings.
    TSkin placed = FMain.Settings.Skin;
    // "Default.tavosys" of the skins folder replaces the built-in toolbar, colours untouched.
    const QString folder = FMain.SkinsFolder + QStringLiteral("Default.tavosys/");
    if (LoadSkinFolder(placed, QStringLiteral("Default.tavosys"), true, folders)) {
        Toolbars->InitButtons(placed, folder);
        Toolbars->SetToolbarPicture(TFrameToolbars::SkinPicture(folder, placed.ToolbarImage));
        return;
    }
    SaveSkinButtonPos(placed);
    Toolbars->InitButtons(placed, QString());
    // A null pixmap takes away the picture an earlier skin may have left behind.
    Toolbars->SetToolbarPicture(QPixmap());
}

void TFrmApp::ToggleWinToolbar()
{
    const bool windows = FMain.Settings.Program.ToolbarWin;
    Toolbar2->setVisible(windows);
    Toolbar1->setVisible(!windows);
    // ToolbarM has a fixed height, so it must be set again after each change of bar or of bar
    // height. FToolbarShown then decides about the whole area, whichever bar was chosen.
    ToolbarM->setFixedHeight(windows ? Toolbar2->height() : Toolbar1->height());
    ToolbarM->setVisible(FToolbarShown);
}

void TFrmApp::UpdateEnabledButtons(const TEnablingState& state)
{
    for (const TEnabledItem& item : EnabledItems(state)) {
        // A positive number addresses a toolbar button, anything else a menu item by its name.
        // Just the rule part of the menu state changes, so an item switched off through
        // SetItemEnabled stays off.
        if (item.Number > 0)
            Toolbars->SetRuleEnabled(item.Number, item.Enabled);
        else
            Menus->SetRuleEnabled(QLatin1String(item.Name), item.Enabled);
    }
}

// The state the enabling rules read: the list's selection, the view, the
// shown folder and Out.
void TFrmApp::RefreshEnabledButtons()
{
    TEnablingState state;
    state.View = FView;
    // SelectedMessages is a callback that may be unset. As with a missing folder or store below,
    // the state then keeps its default.
    if (FMain.SelectedMessages)
        state.Selected = int(FMain.SelectedMessages().size());
    if (const TtwMailbox* shown = FMain.Ui().ShownMailbox()) {
        state.FeedMailbox = shown->StoreType == stFeed;
        state.PropertiesFolder = shown->MailboxType < 9;
    }
    if (IMailStore* store = FMain.MailStore())
        if (const TtwMailbox* out = store->SystemMailbox(mtOut))
            state.OutCount = out->CountTotal();
    // One shown slot is enough to set the flag.
    for (const TScriptSlot& slot : ScriptSlots(FMain.Settings.Scripts))
        state.ScriptSlotItems = state.ScriptSlotItems || slot.Shown;
    UpdateEnabledButtons(state);
}

void TFrmApp::ShowNetworkBusy(bool busy)
{
    // These calls set the owner's flag, not the rule's, so a run of the enabling rules during
    // network work cannot switch the check item on again.
    Menus->SetItemEnabled(QStringLiteral("CheckforNewMail1"), !busy);
    Menus->SetItemEnabled(QStringLiteral("MenuCancel"), busy);
    PopupProgress->findChild<QAction*>(QStringLiteral("Cancel1"))->setEnabled(busy);
    Toolbars->ShowNetworkBusy(busy);
    // Sending has emptied Out, or some of it.
    if (!busy)
        RefreshEnabledButtons();
}

void TFrmApp::ShowOnlineState(bool online)
{
    // setChecked does not emit triggered, so showing the state never runs the online command
    // itself.
    if (QAction* item = Menus->Action(QStringLiteral("MenuOnline")))
        item->setChecked(online);
    Toolbars->ShowOnline(online, !FMain.Settings.Program.ToolbarSmall);
}
