/*
 * Connects the folder pane to the frame, the mail controller and the filter engine by filling in
 * callbacks on each side. BindFolderPane is the entry: it sets the pane's own hooks first, then
 * the pane logic's, then the controller's. The objects can go in different orders, so most
 * callbacks hold a QPointer and do nothing once their target is gone. The connection it returns
 * undoes the controller's part.
 */
#include "mail/ui/forms/FFolderPaneBindings.h"

#include "automation/CFilterEngine.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/CViewByCommand.h"
#include "mail/ui/IFolderPaneWindow.h"
#include "mail/ui/forms/FFolderPaneRoutes.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "shell/IAutomationWindows.h"
#include "shell/CViewPages.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FShortcuts.h"
#include "shell/forms/FTavoConsoleHost.h"

#include <QPointer>
#include <QTreeWidget>

namespace {

// The frame's views; those whose windows are not there show the empty view.
class TFrameFolderViews final : public IFolderViews {
public:
    explicit TFrameFolderViews(TFrmApp& frame) : FFrame(&frame) {}

    void DisplayAccountsOverview() override { Run([](TFrmApp& f) { f.DisplayAccountsOverview(); }); }
    void DisplayAccountOverview(const TtwAccount* account) override
    {
        Run([account](TFrmApp& f) { f.DisplayAccountOverview(account); });
    }
    void DisplayQuickGuide() override { Run([](TFrmApp& f) { f.DisplayQuickGuide(); }); }
    void DisplayContacts() override { ByCommand(TMenuCommand::OpenContacts, mvContacts); }
    void DisplayToday() override { Run([](TFrmApp& f) { f.DisplayToday(); }); }
    void DisplayCalendar() override { View(mvCalendar); }
    void DisplayNotes() override { DisplayEmptyView(); }
    void DisplayDiary() override { DisplayEmptyView(); }
    void DisplayTasks() override { ByCommand(TMenuCommand::OpenTasks, mvTasks); }
    void DisplayYear() override { View(mvYear); }
    void DisplayPlanner() override { ByCommand(TMenuCommand::OpenPlanner, mvPlanner); }
    void DisplayEmptyView() override { Run([](TFrmApp& f) { f.DisplayEmptyView(); }); }
    void SetView(int view) override { View(view); }

private:
    // ShowViewByCommand gets both the command and the view number, and calls back into View with
    // the view to show, so even this route ends at the guarded SetView.
    void ByCommand(TMenuCommand command, int view)
    {
        ShowViewByCommand(command, view, [this](int shown) { View(shown); });
    }
    template <class Fn>
    void Run(Fn fn)
    {
        if (FFrame)
            fn(*FFrame);
    }
    void View(int view)
    {
        Run([view](TFrmApp& f) { f.SetView(view); });
    }

    // Becomes null when the frame is destroyed, after which Run skips each request.
    QPointer<TFrmApp> FFrame;
};

// Walks all the frame's descendants and returns the first match, or null while there is no such
// pane.
TFrmShortcuts* ShortcutsPane(TFrmApp& frame)
{
    for (QWidget* child : frame.findChildren<QWidget*>())
        if (auto* shortcuts = dynamic_cast<TFrmShortcuts*>(child))
            return shortcuts;
    return nullptr;
}

// What the pane asks of the frame around it, and its settings re-read after
// the options changed.
void BindPaneToFrame(TFrmMailboxesPane& pane, TFrmApp& frame)
{
    QPointer<TFrmApp> guardedFrame(&frame);
    pane.ConsoleExists = [guardedFrame] { return guardedFrame && guardedFrame->Console && guardedFrame->Console->Exists(); };
    // The pane is looked up on first use and remembered, which is why the lambda is mutable. If it
    // is destroyed the QPointer turns null and the next call searches again. Holding stops the
    // tree's repainting, and releasing it turns updates back on.
    pane.HoldShortcuts = [guardedFrame, shortcuts = QPointer<TFrmShortcuts>()](bool hold) mutable {
        if (!shortcuts && guardedFrame)
            shortcuts = ShortcutsPane(*guardedFrame);
        if (shortcuts)
            shortcuts->Tree->setUpdatesEnabled(!hold);
    };
    pane.Logic().UpdateOnlineMenus = [guardedFrame](bool serverBacked) {
        if (!guardedFrame || !guardedFrame->Menus)
            return;
        for (const char* name : {"OnlineTools1", "MenuNewArticle", "MenuFollowupArticle", "MenuIndexOnlineToolbar"})
            guardedFrame->Menus->SetItemEnabled(QLatin1String(name), serverBacked);
        guardedFrame->RefreshEnabledButtons();
    };
    // The pane is the connection's context object, so Qt drops the connection when the pane is
    // destroyed and the captured reference is not used after that.
    QObject::connect(&frame, &TFrmApp::SettingsApplied, &pane, [&pane] {
        pane.Logic().Refresh1Click();
        const auto& position = pane.Frame().Settings().Position;
        pane.ShowCountColumns(position.MbxShowTotal, position.MbxShowUnread);
    });
}

} // namespace

QMetaObject::Connection BindFolderPane(TFrmMailboxesPane& pane, TFrmApp& frame, TMailController& controller,
                                       std::function<TFilterEngine*()> filters)
{
    TFrmMailboxes& logic = pane.Logic();
    BindPaneToFrame(pane, frame);
    logic.Views = std::make_unique<TFrameFolderViews>(frame);
    // The engine is asked for at each call rather than kept, so one created later is found.
    // Without an engine the answer is false.
    logic.RenameMailboxReferences = [filters](const QString& oldPath, const QString& newPath) {
        TFilterEngine* engine = filters();
        return engine && engine->Lists.RenameMailboxReferences(oldPath, newPath);
    };
    // The incoming flag picks the header and sets two opposite flags: incoming true with copy
    // false passes "From", the address, false, true, and "move" as the action; incoming false
    // passes "To", true, false. Without an engine nothing is added.
    logic.AddRawFilter = [filters](bool incoming, const QString& address, bool copy, const QString& folderPath) {
        if (TFilterEngine* engine = filters())
            engine->AddRawFilter(incoming ? QStringLiteral("From") : QStringLiteral("To"), address, !incoming,
                                 incoming, false, false, folderPath,
                                 copy ? QStringLiteral("copy") : QStringLiteral("move"));
    };
    logic.SearchMessages = [](TtwMailbox* folder) {
        if (IAutomationWindows* windows = AutomationWindows())
            windows->SearchMessages(folder);
    };
    // The pane's commands go with the pane, or when its binding is cut.
    auto routes = std::make_shared<TFolderPaneRoutes>(pane, frame);
    // The controller can outlive the pane, so its two callbacks below check this pointer before
    // using the pane.
    QPointer<TFrmMailboxesPane> guarded(&pane);
    controller.UnTagSelectedFolder = [guarded] {
        if (guarded)
            TFrmMailboxes::UnTagMailbox(guarded->SelectedRow());
    };
    controller.OpenThroughTree = [guarded](TtwMailbox* mailbox) {
        if (guarded)
            guarded->Logic().OpenMailboxItem(mailbox, false, false);
    };
    // The lambda's copy of routes keeps them alive after this function returns, and disconnecting
    // releases that copy. The controller is captured by plain reference, so the connection must be
    // cut before the controller is destroyed if the pane is still there.
    return QObject::connect(&pane, &QObject::destroyed, [&controller, routes] {
        controller.UnTagSelectedFolder = nullptr;
        controller.OpenThroughTree = nullptr;
        routes->Drop();
    });
}
