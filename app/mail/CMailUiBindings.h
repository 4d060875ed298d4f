// The mail windows' unit: the mail controller, made for the frame's
// controller and bound as the program's command targets, and the mail panes
// (mail/ui/forms/FMailPanes.h) in the side bars' "Folders" section and the
// frame's list dock.
#pragma once
#include "app/IBindingUnit.h"

#include <QList>
#include <QMetaObject>
#include <functional>
#include <memory>

class QWidget;
class TFolderTabsBinding;
class TFormUiServices;
class TFrmApp;
class TMailController;
class TMailPanes;
class TMessageListPane;
class TMessageWindows;
class TMessageWindowsBinding;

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
    void ListMade(TFrmApp& frame, TMessageListPane& pane, TMessageWindows& windows);
    void ListGone();

    TFormUiServices& FUi;
    // The panes of the units bound before this one.
    std::function<QWidget*(int section, TFrmApp& frame)> FOtherPanes;
    std::unique_ptr<TBound> FBound;
    std::unique_ptr<TMailPanes> FPanes;
    // The separate message windows, bound as the file messages' opener while the list lives.
    std::unique_ptr<TMessageWindowsBinding> FMessageWindowsBinding;
    // The list's calls into this unit, cut when it goes first.
    QList<QMetaObject::Connection> FConnections;
};
