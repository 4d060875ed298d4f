/*
 * Adds the folder tree to the frame's side bars by chaining onto the pane factory in the UI
 * services. The constructor keeps the earlier factory and installs its own, which answers for the
 * mailboxes section and passes other sections on; the destructor puts the earlier one back.
 */
#include "app/CMailUiBindings.h"

#include "app/CFrameShownReport.h"
#include "mail/ui/forms/FFolderTree.h"
#include "shell/CPaneLayout.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

namespace {

// The options are copied from the settings once, when the pane is made.
QWidget* CreateFolderTree(TFrmApp& frame)
{
    auto* tree = new TFolderTreeView(frame.Main().Settings.Skin);
    const auto& program = frame.Main().Settings.Program;
    TFolderTreeOptions options;
    options.GroupLocals = program.GroupLocals;
    options.MailboxLocalExpanded = program.MailboxLocalExpanded;
    options.ShowSpecialMailboxes = program.ShowSpecialMailboxes;
    options.MailboxSystemExpanded = program.MailboxSystemExpanded;
    options.ShowOnlineFoldersOnTop = program.ShowOnlineFoldersOnTop;
    options.ShowOnlineFolders = program.ShowOnlineFolders;
    options.MailboxAccountsExpanded = program.MailboxAccountsExpanded;
    // The tree observes the store itself from here on.
    tree->Init(*frame.Main().MailStore(), options);
    ReportWhenFrameShown(frame, [](QWidget& f) { return static_cast<TFrmApp&>(f).OverviewViewer() != nullptr; });
    tree->ShowCountColumns(frame.Main().Settings.Position.MbxShowTotal, frame.Main().Settings.Position.MbxShowUnread);
    return tree;
}

} // namespace

TMailUiBindings::TMailUiBindings(TFormUiServices& ui) : FUi(ui), FOtherPanes(ui.CreatePane)
{
    ui.CreatePane = [this](int section, TFrmApp& frame) -> QWidget* {
        // Without a mail store there is nothing to fill the tree from, so even this section falls
        // through to the earlier factory.
        if (section == ssMailboxes && frame.Main().MailStore())
            return CreateFolderTree(frame);
        return FOtherPanes ? FOtherPanes(section, frame) : nullptr;
    };
}

TMailUiBindings::~TMailUiBindings()
{
    // The installed factory captures this object and must not outlive it. Units that chained on
    // later have to go first, as this assignment replaces whatever factory is set.
    FUi.CreatePane = std::move(FOtherPanes);
}

void TMailUiBindings::Bind(TFrmMain*) {}
