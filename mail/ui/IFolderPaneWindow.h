// What the folder pane's logic (TFrmMailboxes) asks of the window that shows
// the tree, and of the frame's views a pseudo-folder opens. The forms layer
// implements the window; app/ implements the views over the frame.
#pragma once
#include <QString>

class IFolderTreeRow;
class TtwAccount;
class TtwMailbox;

class IFolderPaneWindow {
public:
    virtual ~IFolderPaneWindow() = default;

    // The invisible row above the top level.
    virtual IFolderTreeRow* RootRow() const = 0;
    virtual IFolderTreeRow* SelectedRow() const = 0;
    // The row becomes the current one and is scrolled into view; opens nothing.
    virtual void SelectRow(IFolderTreeRow* row) = 0;
    // The row of a folder and its sub-folders under parent (the root row for
    // the top level).
    virtual IFolderTreeRow* AddMailboxRow(TtwMailbox* mailbox, IFolderTreeRow* parent) = 0;
    // Every row built again from the store.
    virtual void Rebuild() = 0;
    // Repainting held while rows change; calls nest.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    // A hint balloon at the mouse: 0 information, 1 note, 2 warning.
    virtual void ShowHint(const QString& text, int kind) = 0;
    virtual void ShowInvalidFileNameHint() = 0;
    // Held while the open was asked for.
    virtual bool ShiftHeld() const = 0;
    virtual bool CtrlHeld() const = 0;
};

// The main window's views that a folder row opens instead of a message list.
class IFolderViews {
public:
    virtual ~IFolderViews() = default;
    virtual void DisplayAccountsOverview() = 0;
    virtual void DisplayAccountOverview(const TtwAccount* account) = 0;
    virtual void DisplayQuickGuide() = 0;
    virtual void DisplayContacts() = 0;
    virtual void DisplayToday() = 0;
    virtual void DisplayCalendar() = 0;
    virtual void DisplayNotes() = 0;
    virtual void DisplayDiary() = 0;
    virtual void DisplayTasks() = 0;
    virtual void DisplayYear() = 0;
    virtual void DisplayPlanner() = 0;
    virtual void DisplayEmptyView() = 0;
    // 0: the messages.
    virtual void SetView(int view) = 0;
};
