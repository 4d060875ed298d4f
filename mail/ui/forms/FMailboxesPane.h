// The "Folders" pane: the folder tree control with its context menu, the
// delayed open, type-ahead, row hints and drops. What a command does is the
// logic's (TFrmMailboxes, FMailboxes.h); this window shows and asks.
#pragma once
#include "mail/ui/FMailboxes.h"
#include "mail/ui/IFolderPaneWindow.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QAction;
class QDropEvent;
class QMenu;
class QTreeWidgetItem;
class TFolderTreeView;
class IMailFrame;
class TMainSettings;
class TMailController;

class TFrmMailboxesPane final : public QWidget, public IFolderPaneWindow {
public:
    static constexpr int kExpandDelayMs = 2000;

    TFrmMailboxesPane(IMailFrame& main, TMailController& controller, QWidget* parent = nullptr);
    IMailFrame& Frame() const { return FMain; }
    ~TFrmMailboxesPane() override;

    // What the frame around the pane answers; each may stay unbound.
    std::function<bool()> ConsoleExists;
    // Holds or releases the repainting of the shortcuts tree with this one.
    std::function<void(bool hold)> HoldShortcuts;

    TFolderTreeView* Tree() const { return FTree; }
    TFrmMailboxes& Logic() { return FLogic; }
    QMenu* Popup() const { return FPopup; }
    // The entry of the context menu of that object name ("Rename1" ...).
    QAction* PopupAction(const QString& name) const;
    QTimer& TimerDelay() { return FTimerDelay; }
    QTimer& TimerExpand() { return FTimerExpand; }
    QTreeWidgetItem* PendingExpandRow() const { return FPendingExpand; }

    // Every row built from the store and the [Program] settings; the online
    // folders add their groups where the settings place them.
    void Init();
    // "Show &Total Messages" and "Show &Unread Messages".
    void ShowCountColumns(bool total, bool unread);
    // The row's hint: the name and the counts the hidden columns would show;
    // empty when both are shown or the row has no folder.
    QString RowHint(QTreeWidgetItem* item) const;

    // IFolderPaneWindow
    IFolderTreeRow* RootRow() const override;
    IFolderTreeRow* SelectedRow() const override;
    void SelectRow(IFolderTreeRow* row) override;
    IFolderTreeRow* AddMailboxRow(TtwMailbox* mailbox, IFolderTreeRow* parent) override;
    void Rebuild() override { Init(); }
    void BeginUpdate() override;
    void EndUpdate() override;
    void SetBusyCursor(bool busy) override;
    void ShowHint(const QString& text, int kind) override;
    void ShowInvalidFileNameHint() override;
    bool ShiftHeld() const override;
    bool CtrlHeld() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildPopup();
    void UpdatePopup();
    void CurrentRowChanged(QTreeWidgetItem* item);
    // Messages 3433 and 3434 of the delayed open, as queued calls.
    void EnterMailbox();
    void ReleasedOnRow(const QMouseEvent& release);
    void LeaveMailbox();
    void TimerDelayTimer();
    bool TypeAhead(QChar key);
    bool RunKeyCommand(QKeyCombination key);
    void DragHover(QTreeWidgetItem* item, bool messages);
    void CancelExpand();
    bool DragMove(QDropEvent* event);
    bool Drop(QDropEvent* event);
    QTreeWidgetItem* ItemAt(const QPoint& point) const;

    IMailFrame& FMain;
    const TMainSettings& FSettings;
    TMailController& FController;
    TFolderTreeView* FTree;
    TFrmMailboxes FLogic;
    QMenu* FPopup = nullptr;
    QTimer FTimerDelay;
    QTimer FTimerExpand;
    QTreeWidgetItem* FPendingExpand = nullptr;
    bool FRebuilding = false;
    bool FWidthsRestored = false;
    int FUpdates = 0;
    int FBusy = 0;
    Qt::KeyboardModifiers FModifiers;
};
