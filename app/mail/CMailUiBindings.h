// The mail windows' unit: the folder tree in the side bars' "Folders"
// section, the message list in the frame's list dock, and the mail
// controller, made for the frame's controller and bound as the program's
// command targets.
#pragma once
#include "app/IBindingUnit.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;
class TEnabledButtonsWatch;
class TFolderTabsBinding;
class TFolderTreeView;
class TFormUiServices;
class TFrmApp;
class TMailController;
class TMailWindows;
class TMessageListPane;
class TMessageWindows;
class TMessageWindowsBinding;
class TPreviewPane;

class TFrmMsg;
struct TCommandSender;

class TMailUiBindings final : public IBindingUnit {
public:
    explicit TMailUiBindings(TFormUiServices& ui);
    ~TMailUiBindings() override;

    void Bind(TFrmMain* main) override;
    // None while no controller is bound.
    TMailController* Controller() const;
    // The frame's folder tabs over the list; none while there is no list.
    TFolderTabsBinding* FolderTabs() const;

private:
    struct TBound;
    QWidget* CreateFolderTree(TFrmApp& frame);
    void CreateMessageList(TFrmApp& frame, TFolderTreeView& tree);
    TMessageListPane* AddListPane(TFrmApp& frame);
    void WireMessageWindows(TMessageListPane& pane);
    QList<TFrmMsg*> MessageWindows() const;
    void BindListToController(TFrmMain& main, TMessageListPane& pane);
    void ShowListSettings(TFrmApp& frame);
    void WatchListSurroundings(TFrmApp& frame, TMessageListPane& pane);
    void MessageListGone();
    // The frame's message-window commands: to the separate window that sent
    // them, else to the preview pane.
    TFrmMsg* MessageWindowOf(const TCommandSender& sender) const;
    // The frame's remote-content items checked as the program's switches stand.
    void CheckSwitchItems() const;

    TFormUiServices& FUi;
    // The panes of the units bound before this one.
    std::function<QWidget*(int section, TFrmApp& frame)> FOtherPanes;
    std::unique_ptr<TBound> FBound;
    std::unique_ptr<TPreviewPane> FPreview;
    std::unique_ptr<TMailWindows> FWindows;
    // The separate message windows, bound as the file messages' opener while the list lives.
    std::unique_ptr<TMessageWindows> FMessageWindows;
    std::unique_ptr<TMessageWindowsBinding> FMessageWindowsBinding;
    // The frame's enabling rules over this list.
    std::unique_ptr<TEnabledButtonsWatch> FEnabledButtons;
    // The windows' calls into this unit, cut when it goes first.
    QList<QMetaObject::Connection> FConnections;
    QPointer<TFolderTabsBinding> FFolderTabs;
    // The list had the focus when the message pane was zoomed.
    // The folder pane's hold on the controller's folder commands.
    QMetaObject::Connection FPaneBinding;
};
