/*
 * Builds the mail controller and the objects that work on it as one TBound for each bind, but the
 * mail panes once for the unit's life. The panes reach the controller through hooks that look at
 * FBound when called, so they carry on across binds and get null in between. When a pane makes its
 * message list, ListMade publishes it to the quick search, the console and the main form; ListGone
 * withdraws the list view and the message window opener.
 */
#include "app/mail/CMailUiBindings.h"

#include "automation/CFilterBinding.h"
#include "automation/CJunkMailService.h"
#include "mail/ui/CConsoleCommands.h"
#include "mail/ui/CJunkMessageCommands.h"
#include "mail/ui/CListView.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/CSaveMessages.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FKeyWatch.h"
#include "mail/ui/forms/FListEditRoutes.h"
#include "mail/ui/forms/FMailPanes.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMessageWindowRoutes.h"
#include "mail/ui/forms/FMessageWindows.h"
#include "mail/ui/forms/FSaveMessageDialog.h"
#include "mail/ui/forms/FSupportRoutes.h"
#include "shell/CPaneLayout.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/IMailFrame.h"
#include "shell/ISelectionCommands.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

#include <optional>

// Being a class and not an alias, it can be forward-declared by name.
class TMessageWindowsBinding : public TScopedBinding<SetMessageWindowOpener> {
public:
    using TScopedBinding::TScopedBinding;
};

namespace {

// Drops on tabs, shortcuts and folders follow the rules of the mail commands.
class TControllerSelectionCommands final : public ISelectionCommands {
public:
    explicit TControllerSelectionCommands(TMailController& controller) : FController(controller) {}
    bool MoveSelected(TtwMailbox* target) override { return FController.MoveSelected(target); }
    bool CopySelected(TtwMailbox* target) override { return FController.CopySelected(target); }
    void DeleteSelected() override { FController.DeleteMessage1Click(); }

private:
    TMailController& FController;
};

} // namespace

// The member order matters. The controller comes first because the others refer to it, and each
// binding follows the object it publishes, so on destruction the binding goes before its object
// and the controller goes last.
struct TMailUiBindings::TBound {
    explicit TBound(TFrmMain& main)
        : Controller(main.MailFrame()), Targets(&Controller), Console(Controller), ConsoleBinding(&Console),
          Junk(Controller), JunkService(dynamic_cast<TJunkMailService*>(main.Services().JunkMail)),
          Selection(Controller), SelectionBinding(&Selection), Saver(Controller), Support(Controller)
    {
        Controller.EscapePressed = [this] { return Keys.EscapePressed(); };
        Controller.ControlShiftHeld = [] { return TKeyWatch::ControlShiftHeld(); };
        if (JunkService)
            JunkService->MessageCommands = &Junk;
    }
    ~TBound()
    {
        // Cleared only while it still points to this object's commands, so that commands set by
        // someone else since then stay.
        if (JunkService && JunkService->MessageCommands == &Junk)
            JunkService->MessageCommands = nullptr;
    }

    TMailController Controller;
    TScopedBinding<SetCommandTargets> Targets;
    TConsoleCommands Console;
    TScopedBinding<SetConsoleCommands> ConsoleBinding;
    // The list as the quick search and the console reach it, while it lives.
    std::unique_ptr<TListView> ListView;
    std::unique_ptr<TScopedBinding<SetMessageListView>> ListViewBinding;
    TJunkMessageCommands Junk;
    // Null if the junk mail service is missing or of another class; no message commands are handed
    // over then.
    TJunkMailService* JunkService;
    TControllerSelectionCommands Selection;
    TScopedBinding<SetSelectionCommands> SelectionBinding;
    TSaveMessages Saver;
    TSupportRoutes Support;
    TKeyWatch Keys;
    // The message windows' commands, and those of the list pane now shown;
    // they go first.
    std::optional<TMessageWindowRoutes> WindowRoutes;
    std::optional<TListEditRoutes> PaneRoutes;
};

// The earlier factory is taken before the body replaces it; otherwise the new one would pass other
// sections back to itself.
TMailUiBindings::TMailUiBindings(TFormUiServices& ui) : FUi(ui), FOtherPanes(ui.CreatePane.Function())
{
    FPanes = std::make_unique<TMailPanes>(
        ui, TMailPanes::THooks{
                [this] { return Controller(); },
                [this]() -> TFilterEngine* {
                    // The engine is that of the main form's filter service; while unbound, or with
                    // a service of another class, the answer is null.
                    auto* binding = FBound ? dynamic_cast<TFilterBinding*>(FBound->Controller.Main().Services().Filters)
                                           : nullptr;
                    return binding ? binding->Engine() : nullptr;
                },
                [this](TmsMessage& message) {
                    if (FBound)
                        FBound->Saver.SaveSelected(&message, false, false);
                },
                [this](TFrmApp& frame, TMessageListPane& pane, TMessageWindows& windows) { ListMade(frame, pane, windows); },
                [this] { ListGone(); }});
    ui.CreatePane = [this](int section, TFrmApp& frame) -> QWidget* {
        // Without a mail store even the mailbox section goes to the earlier factory, like the
        // other sections.
        if (section == ssMailboxes && frame.Main().MailStore())
            return FPanes->CreateFolderTree(frame);
        return FOtherPanes ? FOtherPanes(section, frame) : nullptr;
    };
}

TMailUiBindings::~TMailUiBindings()
{
    FUi.CreatePane = std::move(FOtherPanes);
    // These connections capture this but have the main form as context, so without the disconnect
    // a pane destroyed later would call into a dead unit.
    for (const QMetaObject::Connection& c : std::as_const(FConnections))
        QObject::disconnect(c);
    FPanes->Unhook();
    Bind(nullptr);
}

void TMailUiBindings::Bind(TFrmMain* main)
{
    FPanes->DropFolderPane();
    // The three hooks use FBound unchecked, so they are cleared before it is reset and set again
    // only once a new one exists.
    FUi.OnShownMailbox = nullptr;
    FUi.OnCloseBegins = nullptr;
    FUi.OnUnloadMessageList = nullptr;
    FBound.reset();
    if (!main)
        return;
    FBound = std::make_unique<TBound>(*main);
    FUi.OnShownMailbox = [this] { return FBound->Controller.ShownMailbox(); };
    FUi.OnCloseBegins = [this] { FBound->Controller.CloseBegins(); };
    FUi.OnUnloadMessageList = [this] { FBound->Controller.ReleaseListForClose(); };
    // Made here and not in TBound's constructor because the routes also need the unit's panes and
    // window services.
    FBound->WindowRoutes.emplace(FBound->Controller, FUi, FBound->Saver,
                                 TMessageWindowRoutes::TWindows{
                                     [this](const TCommandSender& sender) { return FPanes->MessageWindowOf(sender); },
                                     [this] { return FPanes->MessageWindows(); }});
    FBound->Saver.AskFileName = [this](const QString& folder, const QString& name, bool asText) {
        return AskSaveMessageFile(FUi.Frame(), folder, name, asText);
    };
}

TFolderTabsBinding* TMailUiBindings::FolderTabs() const
{
    return FPanes->FolderTabs();
}

TMailController* TMailUiBindings::Controller() const
{
    // The pointer lasts until the next Bind, which destroys the controller.
    return FBound ? &FBound->Controller : nullptr;
}

// The list as the quick search, the console and the frame's selection reach
// it, the separate windows as the file messages' opener, the list's Edit menu.
void TMailUiBindings::ListMade(TFrmApp& frame, TMessageListPane& pane, TMessageWindows& windows)
{
    // The opener is bound even without a controller; the list view and the edit routes below need
    // one.
    FMessageWindowsBinding = std::make_unique<TMessageWindowsBinding>(&windows);
    TFrmMain& main = frame.Main();
    if (FBound) {
        FBound->ListView = std::make_unique<TListView>(pane.List());
        FBound->ListViewBinding = std::make_unique<TScopedBinding<SetMessageListView>>(FBound->ListView.get());
        FBound->PaneRoutes.emplace(FBound->Controller, pane, [this] { return FPanes->Preview(); });
    }
    main.SelectedMessages = [list = &pane] { return list->List().SelectedItems(); };
    // The function above holds a bare pane pointer, so it must go with the pane. This one captures
    // the main form and not this, so it needs no place in FConnections and still works after the
    // unit is gone.
    QObject::connect(&pane, &QObject::destroyed, &main, [&main] { main.SelectedMessages = nullptr; });
    FConnections << QObject::connect(&pane, &QObject::destroyed, &main, [this] { FPanes->MessageListGone(); });
}

void TMailUiBindings::ListGone()
{
    if (FBound) {
        // The binding is dropped before the view it points to.
        FBound->ListViewBinding.reset();
        FBound->ListView.reset();
    }
    FMessageWindowsBinding.reset();
}
