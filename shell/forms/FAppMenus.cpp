/*
 * Builds the frame's menu bar, pop-ups and actions from the rows of FrameItems, and decides when
 * each may run. Every item and menu has a TState that keeps the owner's wish, the enabling rule
 * and the visibility apart; the setters change one of them and ApplyState carries the result to
 * the QAction. Clicks, keys and Click all end in Run, which checks the state again and then calls
 * a local handler or the command router. Handlers and runtime lists are supplied after
 * construction through SetLocal and SetRuntime.
 */
#include "shell/forms/FAppMenus.h"

#include "shell/CCommandRouter.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

TFrameMenus::TFrameMenus(QMainWindow& frame) : QObject(&frame), FFrame(frame)
{
    frame.menuBar()->setObjectName(QStringLiteral("MainMenu"));
    // The order of the rows matters: a menu must come before its items and separators, because
    // they find their parent by name among the menus built so far.
    for (const TFrameItem& item : FrameItems()) {
        if (item.Kind == TFrameItemKind::Menu || item.Kind == TFrameItemKind::Popup)
            BuildMenu(item);
        else if (item.Kind == TFrameItemKind::Separator)
            ParentMenu(item)->addSeparator();
        else
            BuildAction(item);
    }
    RefreshStates();
}

QMenu* TFrameMenus::ParentMenu(const TFrameItem& item) const
{
    return FMenus.value(item.Parent);
}

void TFrameMenus::BuildMenu(const TFrameItem& item)
{
    auto* menu = new QMenu(item.Caption, &FFrame);
    menu->setObjectName(item.Name);
    if (item.Kind == TFrameItemKind::Menu) {
        // A menu whose parent is not found becomes a top-level entry of the menu bar. A Popup is
        // attached nowhere and waits for its user to open it.
        if (QMenu* parent = ParentMenu(item))
            parent->addMenu(menu);
        else
            FFrame.menuBar()->addMenu(menu);
    }
    FMenus.insert(item.Name, menu);
    TState state;
    // The state keeps the address of the table row, so the table must outlive this object.
    state.Item = &item;
    state.Owner = !(item.Flags & fiDisabled);
    state.Visible = !(item.Flags & fiHidden);
    FStates.insert(menu->menuAction(), state);
    // Every opening shows the targets' current answers.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, kind = item.Runtime] {
        if (kind != TRuntimeMenu::None)
            FillRuntime(menu, kind);
        RefreshStates();
    });
}

void TFrameMenus::BuildAction(const TFrameItem& item)
{
    QMenu* parent = ParentMenu(item);
    QAction* action = parent->addAction(item.Caption);
    action->setObjectName(item.Name);
    action->setProperty("Tag", item.Tag);
    if (!item.Shortcut.isEmpty())
        action->setShortcut(QKeySequence(item.Shortcut, QKeySequence::PortableText));
    action->setCheckable(item.Flags & fiCheckable);
    action->setChecked(item.Flags & fiChecked);
    // All radio items of one menu share one exclusive group, made when the first of them is built.
    // It is looked for among the menu's direct children only.
    if (item.Flags & fiRadio) {
        auto* group = parent->findChild<QActionGroup*>(QStringLiteral("RadioGroup"), Qt::FindDirectChildrenOnly);
        if (!group) {
            group = new QActionGroup(parent);
            group->setObjectName(QStringLiteral("RadioGroup"));
        }
        group->addAction(action);
    }
    // Keys work with the menu bar hidden too.
    FFrame.addAction(action);
    connect(action, &QAction::triggered, this, [this, action] { Run(action); });
    TState state;
    state.Item = &item;
    state.Owner = !(item.Flags & fiDisabled);
    state.Visible = !(item.Flags & fiHidden);
    FActions.insert(item.Name, action);
    FStates.insert(action, state);
}

void TFrameMenus::SetLocal(TFrameLocal local, std::function<void()> run)
{
    // A local item is enabled only while it has a handler, hence the refresh. An empty function
    // switches the item off again.
    FLocal.insert(int(local), std::move(run));
    RefreshStates();
}

void TFrameMenus::SetRuntime(TRuntimeMenu menu, std::function<TRuntimeEntries()> entries)
{
    // No refresh is needed, since the entries are asked for each time the menu opens.
    FRuntime.insert(int(menu), std::move(entries));
}

bool TFrameMenus::CanRun(TMenuCommand command)
{
    return CanRunMenuCommand(command);
}

bool TFrameMenus::IsEnabled(const TState& state) const
{
    // Owner and rule must both agree, so neither can switch on what the other has switched off.
    // Menus need no more than that; an item must also have its local handler or a command that can
    // run now.
    if (!state.Owner || !state.Rule)
        return false;
    const TFrameItem& item = *state.Item;
    if (item.Kind != TFrameItemKind::Item)
        return true;
    if (item.Local != TFrameLocal::None)
        return bool(FLocal.value(int(item.Local)));
    return CanRun(item.Command);
}

void TFrameMenus::ApplyState(QAction* action)
{
    // A reference is needed because the shortcut made below is stored in it. The action must
    // already have a state with its table row, which IsEnabled reads.
    TState& state = FStates[action];
    const bool enabled = IsEnabled(state);
    action->setVisible(state.Visible);
    action->setEnabled(enabled);
    // A hidden item keeps its key while it is enabled (the hidden "&Options..." on F7).
    if (state.Visible || action->shortcut().isEmpty()) {
        // Once the item is visible its own shortcut works again. Two active shortcuts on one key
        // would be ambiguous in Qt, and neither would run.
        if (state.HiddenKey)
            state.HiddenKey->setEnabled(false);
        return;
    }
    // Qt ignores the shortcut of an invisible action, so a QShortcut on the frame stands in for
    // it. It is made once, on first need, and afterwards only switched on and off.
    if (!state.HiddenKey) {
        state.HiddenKey = new QShortcut(action->shortcut(), &FFrame);
        connect(state.HiddenKey, &QShortcut::activated, this, [this, action] { Run(action); });
    }
    state.HiddenKey->setEnabled(enabled);
}

void TFrameMenus::RefreshStates()
{
    // ApplyState looks up keys that are already there, so nothing is added during the walk.
    for (auto it = FStates.keyBegin(); it != FStates.keyEnd(); ++it)
        ApplyState(*it);
}

namespace {
QAction* StateAction(const QHash<QString, QAction*>& actions, const QHash<QString, QMenu*>& menus,
                     const QString& name)
{
    // Items are searched before menus, so an item wins if both have the name. A menu is
    // represented by its menuAction, the key its state is stored under.
    if (QAction* action = actions.value(name))
        return action;
    QMenu* menu = menus.value(name);
    return menu ? menu->menuAction() : nullptr;
}
} // namespace

void TFrameMenus::SetItemEnabled(const QString& name, bool enabled)
{
    if (QAction* action = StateAction(FActions, FMenus, name)) {
        // Only the owner's part changes. If the network code sets it to false and a rule later
        // says true, the item stays disabled.
        FStates[action].Owner = enabled;
        ApplyState(action);
    }
}

void TFrameMenus::SetRuleEnabled(const QString& name, bool enabled)
{
    if (QAction* action = StateAction(FActions, FMenus, name)) {
        FStates[action].Rule = enabled;
        ApplyState(action);
    }
}

void TFrameMenus::SetItemVisible(const QString& name, bool visible)
{
    if (QAction* action = StateAction(FActions, FMenus, name)) {
        FStates[action].Visible = visible;
        ApplyState(action);
    }
}

bool TFrameMenus::Click(const QString& name)
{
    QAction* action = FActions.value(name);
    // Menus cannot be clicked this way, and visibility is not tested, so a hidden but enabled item
    // still runs. True means that the item was handed to Run.
    if (!action || !IsEnabled(FStates.value(action)))
        return false;
    Run(action);
    return true;
}

void TFrameMenus::Run(QAction* action)
{
    const TState state = FStates.value(action);
    // The check is repeated because a command's answer may have changed since the states were last
    // applied.
    if (!state.Item || !IsEnabled(state))
        return;
    const TFrameItem& item = *state.Item;
    if (item.Local != TFrameLocal::None) {
        if (const auto& run = FLocal.value(int(item.Local)))
            run();
        return;
    }
    RunMenuCommand(item.Command, TCommandSender{TCommandSender::TKind::Frame, action});
}

void TFrameMenus::FillRuntime(QMenu* menu, TRuntimeMenu kind)
{
    const auto source = FRuntime.value(int(kind));
    // Without a source the menu keeps the entries it has.
    if (!source)
        return;
    menu->clear();
    const TRuntimeEntries entries = source();
    for (int i = 0; i < entries.Captions.size(); ++i) {
        QString caption = entries.Captions[i];
        // A single ampersand would mark an access key, so "R&D" is passed as "R&&D" to be shown
        // correctly. EntryText keeps the unchanged text for the command to read.
        QAction* entry = menu->addAction(caption.replace(u'&', QStringLiteral("&&")));
        entry->setProperty("EntryText", entries.Captions[i]);
        // The command is captured by value, because entries is gone by the time of the click.
        // Without a command the entry does nothing.
        connect(entry, &QAction::triggered, this, [command = entries.RunsCommand, entry] {
            if (command)
                RunMenuCommand(*command, TCommandSender{TCommandSender::TKind::Frame, entry});
        });
    }
    // An empty list shows its placeholder as a disabled line, and the closing entry below is added
    // all the same.
    if (entries.Captions.isEmpty() && !entries.Empty.isEmpty())
        menu->addAction(entries.Empty)->setEnabled(false);
    if (entries.Last.isEmpty())
        return;
    menu->addSeparator();
    QAction* last = menu->addAction(entries.Last);
    connect(last, &QAction::triggered, this, [command = entries.LastCommand, last] {
        RunMenuCommand(command, TCommandSender{TCommandSender::TKind::Frame, last});
    });
}
