#include "app/mail/CMailUiBindings.h"

#include "app/mail/CConsoleCommands.h"
#include "app/mail/CEnabledButtonsWatch.h"
#include "app/mail/CFileDrops.h"
#include "app/mail/CFolderPaneBindings.h"
#include "app/mail/CFolderTabsBinding.h"
#include "app/shell/CFrameShownReport.h"
#include "app/mail/CMailWindows.h"
#include "app/mail/CMessageWindows.h"
#include "app/mail/CPreviewPane.h"
#include "mail/model/IStoreRows.h"
#include "automation/CJunkMailService.h"
#include "mail/ui/CInstantReply.h"
#include "mail/ui/CJunkMessageCommands.h"
#include "mail/ui/CListView.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/CSaveMessages.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FIndexPopup.h"
#include "mail/ui/forms/FKeyWatch.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FListEditRoutes.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMessageWindowRoutes.h"
#include "mail/ui/forms/FSupportRoutes.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/CPaneLayout.h"
#include "shell/FMain.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"
#include "shell/ISelectionCommands.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppDock.h"
#include "shell/forms/FAppSplitter.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FEditKeys.h"
#include "shell/forms/FFileDialogs.h"
#include "shell/forms/FUiServices.h"

#include <QAction>
#include <QEvent>
#include <QDir>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <optional>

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

// "Save Message": the program's save dialog with the message types, the
// text type chosen for saving as text.
QString AskSaveMessageFile(QWidget* parent, const QString& folder, const QString& proposedName, bool asText)
{
    QFileDialog dialog(parent);
    SetupSaveMessageDialog(&dialog);
    dialog.setDirectory(folder);
    dialog.setDefaultSuffix(asText ? QStringLiteral("txt") : QStringLiteral("eml"));
    const QStringList types = dialog.nameFilters();
    if (const int type = asText ? 1 : 0; type < types.size())
        dialog.selectNameFilter(types[type]);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return QDir::cleanPath(dialog.selectedFiles().front());
}

// Calls back at each mouse move over the watched control.
class TMouseMoveNotice final : public QObject {
public:
    TMouseMoveNotice(QObject* parent, std::function<void()> moved) : QObject(parent), FMoved(std::move(moved)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove && FMoved)
            FMoved();
        return false;
    }

private:
    std::function<void()> FMoved;
};

} // namespace

struct TMailUiBindings::TBound {
    explicit TBound(TFrmMain& main)
        : Controller(main.MailFrame()), Targets(&Controller), Console(main, Controller), ConsoleBinding(&Console),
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

TMailUiBindings::TMailUiBindings(TFormUiServices& ui) : FUi(ui), FOtherPanes(ui.CreatePane.Function())
{
    ui.CreatePane = [this](int section, TFrmApp& frame) -> QWidget* {
        if (section == ssMailboxes && frame.Main().MailStore())
            return CreateFolderTree(frame);
        return FOtherPanes ? FOtherPanes(section, frame) : nullptr;
    };
}

TMailUiBindings::~TMailUiBindings()
{
    FUi.CreatePane = std::move(FOtherPanes);
    for (const QMetaObject::Connection& c : std::as_const(FConnections))
        QObject::disconnect(c);
    Bind(nullptr);
}

void TMailUiBindings::Bind(TFrmMain* main)
{
    QObject::disconnect(FPaneBinding);
    FUi.OnShownMailbox = nullptr;
    FBound.reset();
    if (!main)
        return;
    FBound = std::make_unique<TBound>(*main);
    FUi.OnShownMailbox = [this] { return FBound->Controller.ShownMailbox(); };
    FBound->WindowRoutes.emplace(FBound->Controller, FUi, FBound->Saver,
                                 TMessageWindowRoutes::TWindows{
                                     [this](const TCommandSender& sender) { return MessageWindowOf(sender); },
                                     [this] { return MessageWindows(); }});
    FBound->Saver.AskFileName = [this](const QString& folder, const QString& name, bool asText) {
        return AskSaveMessageFile(FUi.Frame(), folder, name, asText);
    };
}

TFrmMsg* TMailUiBindings::MessageWindowOf(const TCommandSender& sender) const
{
    if (TFrmMsg* window = FMessageWindows ? FMessageWindows->WindowOf(sender.Form) : nullptr)
        return window;
    return FPreview ? FPreview->Form() : nullptr;
}

void TMailUiBindings::CheckSwitchItems() const
{
    TFrmApp* frame = FUi.Frame();
    if (!frame || !frame->Menus)
        return;
    const TProgramSettings& program = frame->Main().Settings.Program;
    for (const auto& [name, on] : {std::pair{"MenuImageToggle", program.ShowImages},
                                   std::pair{"MenuSanitize", program.SanitizeHTML},
                                   std::pair{"MenuStripHTML", program.StripHTML}})
        if (QAction* item = frame->Menus->Action(QLatin1String(name)))
            item->setChecked(on);
}

TFolderTabsBinding* TMailUiBindings::FolderTabs() const
{
    return FFolderTabs.data();
}

TMailController* TMailUiBindings::Controller() const
{
    return FBound ? &FBound->Controller : nullptr;
}

// The message list in the list dock; a folder chosen in the tree opens in it
// through the controller.
void TMailUiBindings::CreateMessageList(TFrmApp& frame, TFolderTreeView& tree)
{
    TMessageListPane* pane = AddListPane(frame);
    if (!pane)
        return;
    FWindows = std::make_unique<TMailWindows>(*pane, tree, FUi, frame.Main().Settings.Program.ShowPreview);
    FPreview = std::make_unique<TPreviewPane>(frame, [this] { return Controller(); });
    FWindows->SetPreviewPane(FPreview.get());
    FMessageWindows = std::make_unique<TMessageWindows>(frame, [this] { return Controller(); });
    // The switches are one for the program: every other window takes a change
    // up, and the frame's three items show them.
    CheckSwitchItems();
    WireMessageWindows(*pane);
    FMessageWindowsBinding = std::make_unique<TMessageWindowsBinding>(FMessageWindows.get());
    FWindows->SetMessageWindows(FMessageWindows.get());
    BindListToController(frame.Main(), *pane);
    FEnabledButtons = std::make_unique<TEnabledButtonsWatch>(frame, *pane);
    TFrmMain& main = frame.Main();
    FollowMouseFocus(pane->View(), [&main] { return main.Settings.Program.ActiveFocus; });
    if (TMailController* controller = Controller())
        FBound->PaneRoutes.emplace(*controller, *pane, [this] { return FPreview ? FPreview->Form() : nullptr; });
    FWindows->SetIndexOrientation(false, nullptr);
    ShowListSettings(frame);
    WatchListSurroundings(frame, *pane);
    if (frame.PC)
        FFolderTabs = new TFolderTabsBinding(frame, *pane, [this] { return Controller(); });
    QObject::connect(pane, &QObject::destroyed, &main, [&main] { main.SelectedMessages = nullptr; });
    FConnections << QObject::connect(pane, &QObject::destroyed, &main, [this] { MessageListGone(); });
}

// None when the dock is missing or holds a list already.
TMessageListPane* TMailUiBindings::AddListPane(TFrmApp& frame)
{
    QWidget* dock = frame.PnlDock5;
    if (!dock)
        return nullptr;
    for (QWidget* w : dock->findChildren<QWidget*>())
        if (dynamic_cast<TMessageListPane*>(w))
            return nullptr;
    auto* pane = new TMessageListPane(frame.Main().MailFrame(), *frame.Main().MailStore(), dock);
    auto* layout = dock->layout() ? dock->layout() : new QVBoxLayout(dock);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);
    return pane;
}

// The separate message windows and the preview answer alike: the switches,
// the instant reply, an entry's change, saving and the address pop-up.
void TMailUiBindings::WireMessageWindows(TMessageListPane& pane)
{
    const auto switchesChanged = [this](TFrmMsg& changed) {
        CheckSwitchItems();
        for (TFrmMsg* window : MessageWindows())
            if (window != &changed)
                window->TakeProgramSwitches();
    };
    const auto instantReply = [this](TFrmMsg& window, const QString& text) {
        if (TMailController* mail = Controller())
            SendInstantReply(*mail, {TCommandSender::TKind::MessageWindow, &window}, window.OwnMessage(),
                             window.CommandItem(), text);
    };
    const auto itemChanged = [this](TIndexItem* item) {
        TMailController* mail = Controller();
        if (TFrmIndex* list = mail ? mail->MessageList() : nullptr; list && list->ItemList.contains(item))
            list->UpdateIndexItem(item);
    };
    const auto addressMenu = [this](const QString& address, const QPoint& global) {
        if (FUi.ShowAddressMenu)
            FUi.ShowAddressMenu(address, global);
    };
    FMessageWindows->OnSwitchesChanged = switchesChanged;
    FMessageWindows->OnInstantReply = instantReply;
    FMessageWindows->OnItemChanged = itemChanged;
    FMessageWindows->OnAddressMenu = addressMenu;
    FMessageWindows->SaveMessage = [this](TmsMessage& message) {
        if (FBound)
            FBound->Saver.SaveSelected(&message, false, false);
    };
    if (TFrmMsg* preview = FPreview->Form()) {
        pane.Popup().ShownMessageEntry = [preview](bool task) { task ? preview->MenuTClick() : preview->MenuAClick(); };
        pane.OnViewerScroll = [preview](int key) { preview->ScrollByKey(key); };
        pane.OnViewerSpace = [preview](bool shift) { preview->HTMLKeyUp(shift); };
        preview->OnInstantReply = instantReply;
        preview->OnSwitchesChanged = switchesChanged;
        preview->OnItemChanged = itemChanged;
        preview->OnAddressMenu = addressMenu;
    }
}

// The separate message windows and the preview's.
QList<TFrmMsg*> TMailUiBindings::MessageWindows() const
{
    QList<TFrmMsg*> windows = FMessageWindows ? FMessageWindows->Windows() : QList<TFrmMsg*>();
    if (FPreview && FPreview->Form())
        windows << FPreview->Form();
    return windows;
}

// The list as the quick search, the console and the controller reach it.
void TMailUiBindings::BindListToController(TFrmMain& main, TMessageListPane& pane)
{
    if (FBound) {
        FBound->ListView = std::make_unique<TListView>(pane.List());
        FBound->ListViewBinding = std::make_unique<TScopedBinding<SetMessageListView>>(FBound->ListView.get());
    }
    if (TMailController* controller = Controller())
        controller->SetMessageList(&pane.List(), FWindows.get());
    // After the pane took the view's selection (its own connection came first): the current
    // row changes before the selection does, so the list's selection would still be the old one.
    FConnections << QObject::connect(pane.View()->selectionModel(), &QItemSelectionModel::selectionChanged, &pane,
                                     [this, list = &pane] {
                                         list->ShowItemStatus(list->List().GetSelected());
                                         if (TMailController* controller = Controller())
                                             controller->OpenSelectedInPreview(false);
                                     });
    main.SelectedMessages = [list = &pane] { return list->List().SelectedItems(); };
}

// The frame's list items checked as the settings stand.
void TMailUiBindings::ShowListSettings(TFrmApp& frame)
{
    const TProgramSettings& program = frame.Main().Settings.Program;
    if (QAction* item = frame.Menus ? frame.Menus->Action(QStringLiteral("MenuIndexStatus")) : nullptr)
        item->setChecked(program.IndexStatus);
    if (QAction* item = frame.Menus ? frame.Menus->Action(QStringLiteral("MenuInstantReply")) : nullptr)
        item->setChecked(program.ShowInstantReply);
    FWindows->SetMenuChecked(QStringLiteral("EnableFastReading1"), frame.Main().Settings.Mail.FastRead);
}

// Files dropped on the frame, the bar of a shut list, and new settings.
void TMailUiBindings::WatchListSurroundings(TFrmApp& frame, TMessageListPane& pane)
{
    TFileDropFilter::Install(&frame, [this](const QStringList& files) {
        if (TMailController* controller = Controller())
            controller->DropFiles(files);
    });
    // Fast reading: the mouse over the bar of the shut list brings it back.
    if (TSnapSplitter* bar = frame.PnlMainMail ? frame.PnlMainMail->Splitter3 : nullptr) {
        bar->setMouseTracking(true);
        bar->installEventFilter(new TMouseMoveNotice(bar, [this] {
            if (TMailController* controller = Controller())
                controller->MsgIndexTitlePanelMouseMove();
        }));
    }
    QObject::connect(&frame, &TFrmApp::SettingsApplied, &pane, [this, list = &pane] {
        list->ApplySettings();
        for (TFrmMsg* window : MessageWindows())
            window->UpdatePreviewButtons();
        if (FWindows)
            FWindows->SetIndexOrientation(true, nullptr);
    });
}

// What hangs on the list goes with it.
void TMailUiBindings::MessageListGone()
{
    if (TMailController* controller = Controller())
        controller->MessageListGone();
    if (FBound) {
        FBound->ListViewBinding.reset();
        FBound->ListView.reset();
    }
    FEnabledButtons.reset();
    FWindows.reset();
    FMessageWindowsBinding.reset();
    FMessageWindows.reset();
    FPreview.reset();
}

// The "Folders" pane: the tree observes the store itself from here on, and
// a folder chosen in it opens through the controller.
QWidget* TMailUiBindings::CreateFolderTree(TFrmApp& frame)
{
    TMailController* controller = Controller();
    if (!controller)
        return nullptr;
    auto* pane = new TFrmMailboxesPane(frame.Main().MailFrame(), *controller);
    FPaneBinding = BindFolderPane(*pane, frame, *controller);
    pane->Init();
    FollowMouseFocus(pane->Tree(), [&main = frame.Main()] { return main.Settings.Program.ActiveFocus; });
    ReportWhenFrameShown(frame, [](QWidget& f) { return static_cast<TFrmApp&>(f).OverviewViewer() != nullptr; });
    pane->ShowCountColumns(frame.Main().Settings.Position.MbxShowTotal, frame.Main().Settings.Position.MbxShowUnread);
    CreateMessageList(frame, *pane->Tree());
    return pane;
}
