// The frame's menu bar and pop-ups, built from the command table: one action
// per item, named after it. An item runs its frame-local operation or goes
// through the program's command router; it is disabled while its owner is
// not there, its owner disabled it, or the enabling rules say so.
#pragma once
#include "shell/CFrameCommands.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <optional>

class QAction;
class QMainWindow;
class QMenu;
class QShortcut;

class TFrameMenus : public QObject {
    Q_OBJECT
public:
    // The entries of a run-time sub-menu: captions, each running the command
    // with itself as the sender.
    struct TRuntimeEntries {
        QStringList Captions;
        std::optional<TMenuCommand> RunsCommand;
        QString Empty; // a disabled entry shown when there are none; none: the menu is disabled
        // After a separator, a last item running its command ("Accounts Setup...").
        QString Last;
        TMenuCommand LastCommand{};
    };

    explicit TFrameMenus(QMainWindow& frame);

    // The frame's operation of a frame-local item; none leaves it disabled.
    void SetLocal(TFrameLocal local, std::function<void()> run);
    // Fills a run-time sub-menu each time it opens.
    void SetRuntime(TRuntimeMenu menu, std::function<TRuntimeEntries()> entries);

    QAction* Action(const QString& name) const { return FActions.value(name); }
    QMenu* Menu(const QString& name) const { return FMenus.value(name); }
    QList<QAction*> Actions() const { return FActions.values(); }

    // What the item's owner says (an item disabled at creation starts off).
    void SetItemEnabled(const QString& name, bool enabled);
    // What the enabling rules say (TFrmMain.UpdateEnabledButtons).
    void SetRuleEnabled(const QString& name, bool enabled);
    // Owners show hidden items; their keys work while they are enabled.
    void SetItemVisible(const QString& name, bool visible);
    // Every item again against the command router in force.
    void RefreshStates();
    // False while no router is bound or nothing routes the command.
    static bool CanRun(TMenuCommand command);

    // Runs the item as a click would; false when it is disabled.
    bool Click(const QString& name);

private:
    struct TState {
        const TFrameItem* Item = nullptr;
        bool Owner = true;
        bool Rule = true;
        bool Visible = true;
        QShortcut* HiddenKey = nullptr;
    };

    void BuildMenu(const TFrameItem& item);
    void BuildAction(const TFrameItem& item);
    QMenu* ParentMenu(const TFrameItem& item) const;
    bool IsEnabled(const TState& state) const;
    void ApplyState(QAction* action);
    void Run(QAction* action);
    void FillRuntime(QMenu* menu, TRuntimeMenu kind);

    QMainWindow& FFrame;
    QHash<QString, QAction*> FActions;
    QHash<QString, QMenu*> FMenus;
    QHash<QAction*, TState> FStates;
    QHash<int, std::function<void()>> FLocal;
    QHash<int, std::function<TRuntimeEntries()>> FRuntime;
};
