// The sorla program: binds the implementations of the interfaces the shell
// declares and runs the program block with the window kit. Subsystems that
// are not there yet are the shell's absent services.
#include "app/CAutomationBindings.h"
#include "app/CFrameShownReport.h"
#include "app/CNetworkBindings.h"
#include "app/CWindowBindings.h"
#include "foundation/CVariableSources.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailTreeHost.h"
#include "mail/model/ITransferThread.h"
#include "mail/transport/CNetThread.h"
#include "mail/ui/forms/FFolderTree.h"
#include "platform/CInstanceChannel.h"
#include "shell/CFrmMainInstance.h"
#include "shell/CMainStoreHost.h"
#include "shell/CMainVariables.h"
#include "shell/CProgramServices.h"
#include "shell/CShellServices.h"
#include "shell/CSorlaMain.h"
#include "shell/forms/FCopyProgress.h"
#include "shell/forms/FHelp.h"
#include "shell/forms/FPrivacy.h"
#include "shell/forms/FUiServices.h"
#include "shell/forms/FWindowKit.h"
#include "shell/forms/FApp.h"
#include "shell/CPaneLayout.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"

#include <QApplication>
#include <QPointer>
#include <memory>

int main(int argc, char** argv)
{
    // Made first, so the windows go before it.
    const std::unique_ptr<QApplication> app = CreateWindowApplication(argc, argv);
    TFormUiServices ui;
    SetUiPrompts(&ui);
    TWindowBindings windows(ui);
    // The folder tree goes into the side bars' "Folders" section.
    ui.CreatePane = [](int section, TFrmApp& frame) -> QWidget* {
        if (section != ssMailboxes || !frame.Main().MailStore())
            return nullptr;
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
        tree->Init(*frame.Main().MailStore(), options);
        frame.Main().StoreHost().OnGroupMemberAdded = [view = QPointer<TFolderTreeView>(tree)](
                                                          TtwMailboxesCollection& group, TtwMailbox& member) {
            if (view)
                view->AddGroupMember(group, member);
        };
        ReportWhenFrameShown(frame, [](QWidget& f) { return static_cast<TFrmApp&>(f).OverviewViewer() != nullptr; });
        tree->ShowCountColumns(frame.Main().Settings.Position.MbxShowTotal, frame.Main().Settings.Position.MbxShowUnread);
        return tree;
    };
    TDesktopProgramServices program;
    TShellServices services;
    services.Instance = &program;
    services.Restart = &program;
    services.Registration = &program;
    services.UpdateCheck = &program;
    TNetworkBindings network;
    services.MailCheck = &network.MailCheck;
    TAutomationBindings automation(ui);
    services.Scripts = &automation;
    std::unique_ptr<TMainVariables> variables;
    std::unique_ptr<TMainInstanceTarget> instanceTarget;
    std::unique_ptr<TInstanceCommandReceiver> instanceCommands;
    const auto bind = [&](TFrmMain* main) {
        network.Bind(main);
        automation.Bind(main);
        variables.reset(main ? new TMainVariables(*main) : nullptr);
        SetVariableSources(variables.get());
        SetMailStoreHost(main ? &main->StoreHost() : nullptr);
        SetMailTreeHost(main ? &main->StoreHost() : nullptr);
        SetTransferThreadFactory(main ? TTransferThreadFactory(&CreateNetThread) : TTransferThreadFactory());
        InstanceServer().OnCommand = nullptr;
        instanceCommands.reset();
        instanceTarget.reset(main ? new TMainInstanceTarget(*main) : nullptr);
        ui.SetController(main);
        windows.Bind(main);
        if (!main)
            return;
        instanceTarget->PrivacyScreenOpen = &TFrmPrivacy::IsOpen;
        instanceTarget->CopyProgressOpen = &TFrmCopyProgress::IsOpen;
        instanceTarget->ScriptRunning = [&automation] { return automation.Busy(); };
        main->OnShowHelp = [main](const THelpTarget& target) { TFrmHelp::ShowHelp(main->HelpFolder, target); };
        instanceCommands = std::make_unique<TInstanceCommandReceiver>(*instanceTarget);
        InstanceServer().OnCommand = [&](const QString& text) { instanceCommands->WMUser(text); };
    };
    const int status = SorlaMain(ui, services, app->arguments().mid(1), QCoreApplication::applicationFilePath(), bind,
                                 windows.StartupKit());
    SetUiPrompts(nullptr);
    return status;
}
