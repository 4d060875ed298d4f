// The mail panes of the running program: the folder tree in the side bars'
// "Folders" section and, beside it, the message list in the frame's list
// dock with the preview pane, the separate message windows, the folder tabs
// and the frame's enabling watch over them. The message windows and the
// preview answer alike (remote-content switches, instant reply, a changed
// row, saving, the address pop-up); the frame's items show the program's
// switches.
#pragma once
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <memory>

class IMailFrame;
class QWidget;
class TEnabledButtonsWatch;
class TFilterEngine;
class TFolderTabsBinding;
class TFolderTreeView;
class TFormUiServices;
class TFrmApp;
class TFrmMsg;
class TMailController;
class TMailWindows;
class TMessageListPane;
class TMessageWindows;
class TPreviewPane;
class TmsMessage;
struct TCommandSender;

class TMailPanes {
public:
    // What the program adds around the panes.
    struct THooks {
        // None once the controller is gone.
        std::function<TMailController*()> Controller;
        // The program's filter engine; none.
        std::function<TFilterEngine*()> Filters;
        // "&Save Message" of a message window.
        std::function<void(TmsMessage& message)> SaveMessage;
        // The list and its windows are made, before the controller opens a
        // folder in them; MessageListGone() is to be called when the pane goes.
        std::function<void(TFrmApp& frame, TMessageListPane& pane, TMessageWindows& windows)> ListMade;
        // They are going: what hangs on them lets go first.
        std::function<void()> ListGone;
    };

    TMailPanes(TFormUiServices& ui, THooks hooks);
    ~TMailPanes();

    // The "Folders" pane with the list beside it; none without a controller.
    QWidget* CreateFolderTree(TFrmApp& frame);
    // The controller's folder commands go back from the pane.
    void DropFolderPane();
    TFolderTabsBinding* FolderTabs() const;
    // The frame's message-window commands: to the separate window that sent
    // them, else to the preview pane.
    TFrmMsg* MessageWindowOf(const TCommandSender& sender) const;
    // The separate message windows and the preview's.
    QList<TFrmMsg*> MessageWindows() const;
    TFrmMsg* Preview() const;
    // The list pane went: what hangs on it goes with it.
    void MessageListGone();
    // The windows' calls into this object are cut (its owner goes first).
    void Unhook();

private:
    void CreateMessageList(TFrmApp& frame, IMailFrame& mail, TFolderTreeView& tree);
    TMessageListPane* AddListPane(TFrmApp& frame, IMailFrame& mail);
    void WireMessageWindows(TMessageListPane& pane);
    void FollowListSelection(TMessageListPane& pane);
    void CheckSwitchItems() const;
    void ShowListSettings(TFrmApp& frame, IMailFrame& mail);
    void WatchListSurroundings(TFrmApp& frame, TMessageListPane& pane);

    TFormUiServices& FUi;
    THooks FHooks;
    // The frame's mail side, once the panes are made.
    IMailFrame* FMail = nullptr;
    std::unique_ptr<TPreviewPane> FPreview;
    std::unique_ptr<TMailWindows> FWindows;
    std::unique_ptr<TMessageWindows> FMessageWindows;
    // The frame's enabling rules over this list.
    std::unique_ptr<TEnabledButtonsWatch> FEnabledButtons;
    // The windows' calls into this object, cut when it goes first.
    QList<QMetaObject::Connection> FConnections;
    QPointer<TFolderTabsBinding> FFolderTabs;
    // The folder pane's hold on the controller's folder commands.
    QMetaObject::Connection FPaneBinding;
};
