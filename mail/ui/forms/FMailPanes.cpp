#include "mail/ui/forms/FMailPanes.h"

#include "mail/ui/CInstantReply.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FEnabledButtonsWatch.h"
#include "mail/ui/forms/FFileDrops.h"
#include "mail/ui/forms/FFolderPaneBindings.h"
#include "mail/ui/forms/FFolderTabsBinding.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FIndexPopup.h"
#include "mail/ui/forms/FMailWindows.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMessageWindows.h"
#include "mail/ui/forms/FMsg.h"
#include "mail/ui/forms/FPreviewPane.h"
#include "shell/CMainSettings.h"
#include "shell/CPaneLayout.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailFrame.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppDock.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppSplitter.h"
#include "shell/forms/FEditKeys.h"
#include "shell/forms/FFrameShownReport.h"
#include "shell/forms/FUiServices.h"

#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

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

TMailPanes::TMailPanes(TFormUiServices& ui, THooks hooks) : FUi(ui), FHooks(std::move(hooks)) {}

TMailPanes::~TMailPanes()
{
    Unhook();
}

void TMailPanes::Unhook()
{
    for (const QMetaObject::Connection& c : std::as_const(FConnections))
        QObject::disconnect(c);
    FConnections.clear();
    if (FFolderTabs)
        FFolderTabs->Unhook();
}

void TMailPanes::DropFolderPane()
{
    QObject::disconnect(FPaneBinding);
}

TFolderTabsBinding* TMailPanes::FolderTabs() const
{
    return FFolderTabs.data();
}

TFrmMsg* TMailPanes::Preview() const
{
    return FPreview ? FPreview->Form() : nullptr;
}

TFrmMsg* TMailPanes::MessageWindowOf(const TCommandSender& sender) const
{
    if (TFrmMsg* window = FMessageWindows ? FMessageWindows->WindowOf(sender.Form) : nullptr)
        return window;
    return Preview();
}

QList<TFrmMsg*> TMailPanes::MessageWindows() const
{
    QList<TFrmMsg*> windows = FMessageWindows ? FMessageWindows->Windows() : QList<TFrmMsg*>();
    if (TFrmMsg* preview = Preview())
        windows << preview;
    return windows;
}

// The frame's remote-content items checked as the program's switches stand.
void TMailPanes::CheckSwitchItems() const
{
    TFrmApp* frame = FUi.Frame();
    if (!frame || !frame->Menus || !FMail)
        return;
    const TProgramSettings& program = FMail->Settings().Program;
    for (const auto& [name, on] : {std::pair{"MenuImageToggle", program.ShowImages},
                                   std::pair{"MenuSanitize", program.SanitizeHTML},
                                   std::pair{"MenuStripHTML", program.StripHTML}})
        if (QAction* item = frame->Menus->Action(QLatin1String(name)))
            item->setChecked(on);
}

// The tree observes the store itself from here on, and a folder chosen in it
// opens through the controller.
QWidget* TMailPanes::CreateFolderTree(TFrmApp& frame)
{
    TMailController* controller = FHooks.Controller();
    if (!controller)
        return nullptr;
    IMailFrame& mail = controller->Main();
    FMail = &mail;
    auto* pane = new TFrmMailboxesPane(mail, *controller);
    FPaneBinding = BindFolderPane(*pane, frame, *controller, FHooks.Filters);
    pane->Init();
    FollowMouseFocus(pane->Tree(), [&mail] { return mail.Settings().Program.ActiveFocus; });
    ReportWhenFrameShown(frame, [](QWidget& f) { return static_cast<TFrmApp&>(f).OverviewViewer() != nullptr; });
    pane->ShowCountColumns(mail.Settings().Position.MbxShowTotal, mail.Settings().Position.MbxShowUnread);
    CreateMessageList(frame, mail, *pane->Tree());
    if (FFolderTabs)
        FFolderTabs->FollowFolderPane(pane->Logic());
    return pane;
}

// A folder chosen in the tree opens in the list through the controller.
void TMailPanes::CreateMessageList(TFrmApp& frame, IMailFrame& mail, TFolderTreeView& tree)
{
    TMessageListPane* pane = AddListPane(frame, mail);
    if (!pane)
        return;
    FWindows = std::make_unique<TMailWindows>(*pane, tree, FUi, mail, mail.Settings().Program.ShowPreview);
    FPreview = std::make_unique<TPreviewPane>(frame, mail, FHooks.Controller);
    FWindows->SetPreviewPane(FPreview.get());
    FMessageWindows = std::make_unique<TMessageWindows>(frame, mail, FHooks.Controller);
    // The switches are one for the program: every other window takes a change
    // up, and the frame's three items show them.
    CheckSwitchItems();
    WireMessageWindows(*pane);
    if (FHooks.ListMade)
        FHooks.ListMade(frame, *pane, *FMessageWindows);
    FWindows->SetMessageWindows(FMessageWindows.get());
    if (TMailController* controller = FHooks.Controller())
        controller->SetMessageList(&pane->List(), FWindows.get());
    FollowListSelection(*pane);
    FEnabledButtons = std::make_unique<TEnabledButtonsWatch>(frame, mail.MailStore(), *pane);
    FollowMouseFocus(pane->View(), [&mail] { return mail.Settings().Program.ActiveFocus; });
    FWindows->SetIndexOrientation(false, nullptr);
    ShowListSettings(frame, mail);
    WatchListSurroundings(frame, *pane);
    if (frame.PC)
        FFolderTabs = new TFolderTabsBinding(frame, mail, *pane, FHooks.Controller);
}

// None when the dock is missing or holds a list already.
TMessageListPane* TMailPanes::AddListPane(TFrmApp& frame, IMailFrame& mail)
{
    QWidget* dock = frame.PnlDock5;
    if (!dock)
        return nullptr;
    for (QWidget* w : dock->findChildren<QWidget*>())
        if (dynamic_cast<TMessageListPane*>(w))
            return nullptr;
    auto* pane = new TMessageListPane(mail, *mail.MailStore(), dock);
    auto* layout = dock->layout() ? dock->layout() : new QVBoxLayout(dock);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);
    return pane;
}

// The separate message windows and the preview answer alike: the switches,
// the instant reply, saving and the address pop-up.
void TMailPanes::WireMessageWindows(TMessageListPane& pane)
{
    const auto switchesChanged = [this](TFrmMsg& changed) {
        CheckSwitchItems();
        for (TFrmMsg* window : MessageWindows())
            if (window != &changed)
                window->TakeProgramSwitches();
    };
    const auto instantReply = [this](TFrmMsg& window, const QString& text) {
        if (TMailController* mail = FHooks.Controller())
            SendInstantReply(*mail, {TCommandSender::TKind::MessageWindow, &window}, window.OwnMessage(),
                             window.CommandItem(), text);
    };
    const auto addressMenu = [this](const QString& address, const QPoint& global) {
        if (FUi.ShowAddressMenu)
            FUi.ShowAddressMenu(address, global);
    };
    FMessageWindows->OnSwitchesChanged = switchesChanged;
    FMessageWindows->OnInstantReply = instantReply;
    FMessageWindows->OnAddressMenu = addressMenu;
    FMessageWindows->SaveMessage = FHooks.SaveMessage;
    if (TFrmMsg* preview = FPreview->Form()) {
        pane.Popup().ShownMessageEntry = [preview](bool task) { task ? preview->MenuTClick() : preview->MenuAClick(); };
        pane.OnViewerScroll = [preview](int key) { preview->ScrollByKey(key); };
        pane.OnViewerSpace = [preview](bool shift) { preview->HTMLKeyUp(shift); };
        preview->OnInstantReply = instantReply;
        preview->OnSwitchesChanged = switchesChanged;
        preview->OnAddressMenu = addressMenu;
    }
}

// After the pane took the view's selection (its own connection came first): the current
// row changes before the selection does, so the list's selection would still be the old one.
void TMailPanes::FollowListSelection(TMessageListPane& pane)
{
    FConnections << QObject::connect(pane.View()->selectionModel(), &QItemSelectionModel::selectionChanged, &pane,
                                     [this, list = &pane] {
                                         list->ShowItemStatus(list->List().GetSelected());
                                         if (TMailController* controller = FHooks.Controller())
                                             controller->OpenSelectedInPreview(false);
                                     });
}

// The frame's list items checked as the settings stand.
void TMailPanes::ShowListSettings(TFrmApp& frame, IMailFrame& mail)
{
    const TProgramSettings& program = mail.Settings().Program;
    if (QAction* item = frame.Menus ? frame.Menus->Action(QStringLiteral("MenuIndexStatus")) : nullptr)
        item->setChecked(program.IndexStatus);
    if (QAction* item = frame.Menus ? frame.Menus->Action(QStringLiteral("MenuIndexOnlineToolbar")) : nullptr)
        item->setChecked(program.IndexOnlineToolbar);
    if (QAction* item = frame.Menus ? frame.Menus->Action(QStringLiteral("MenuInstantReply")) : nullptr)
        item->setChecked(program.ShowInstantReply);
    FWindows->SetMenuChecked(QStringLiteral("EnableFastReading1"), mail.Settings().Mail.FastRead);
}

// Files dropped on the frame, the bar of a shut list, and new settings.
void TMailPanes::WatchListSurroundings(TFrmApp& frame, TMessageListPane& pane)
{
    TFileDropFilter::Install(&frame, [this](const QStringList& files) {
        if (TMailController* controller = FHooks.Controller())
            controller->DropFiles(files);
    });
    // Fast reading: the mouse over the bar of the shut list brings it back.
    if (TSnapSplitter* bar = frame.PnlMainMail ? frame.PnlMainMail->Splitter3 : nullptr) {
        bar->setMouseTracking(true);
        bar->installEventFilter(new TMouseMoveNotice(bar, [this] {
            if (TMailController* controller = FHooks.Controller())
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
void TMailPanes::MessageListGone()
{
    if (TMailController* controller = FHooks.Controller())
        controller->MessageListGone();
    if (FHooks.ListGone)
        FHooks.ListGone();
    FEnabledButtons.reset();
    FWindows.reset();
    FMessageWindows.reset();
    FPreview.reset();
}
