// The message list's context menu with its entries, shortcuts and the rules
// that enable them when it opens; the quick-filter pair a right click
// captures; and the list's clipboard keys (messages as mailbox text) and Del.
#pragma once
#include "mail/ui/CListCommands.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QTreeView;
class TFrmIndex;
class TIndexItem;

// "&Invert Selection": every row of the list changes its selected state.
void InvertRowSelection(QTreeView& view);

class TIndexPopup : public QObject {
public:
    TIndexPopup(TFrmIndex& list, QTreeView& view);
    ~TIndexPopup() override;

    QMenu& PopupMessage() const { return *FMenu; }
    // A right click on a row's column records the quick-filter pair.
    void CaptureQuickFilter(int column, const TIndexItem* item);
    // Captions and enabling as the menu opens; the capture becomes pending.
    void PopupMessagePopup();
    // The entry by its caption (tests and the frame's look-ups).
    QAction* Entry(const QString& caption) const;
    const TQuickFilterPair& PendingFilter() const { return FPending; }

    // "New Appointment...", "New Task...": the shown message through its
    // window, which knows the page's selection; any other row from its
    // subject, preview text and sender.
    void MenuAClick();
    void MenuTClick();
    std::function<void(bool task)> ShownMessageEntry;

    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void Delete1Click();

private:
    void Build();
    void BuildListKeys();
    QMenu* AddSubMenu(QMenu* parent, const QString& caption);
    QAction* AddCommand(QMenu* menu, const QString& caption, const QKeySequence& keys, int command);
    QAction* AddListCommand(QMenu* menu, const QString& caption, const QKeySequence& keys, void (TFrmIndex::*routine)());
    void MenuFilterClick();
    void MenuAddressClick();
    void NewCalendarEntry(bool task);

    TFrmIndex& FList;
    QTreeView& FView;
    QMenu* FMenu;
    QMenu* FMarks = nullptr;
    QMenu* FMoveTo = nullptr;
    QMenu* FCopyTo = nullptr;
    QAction* FAddressBook = nullptr;
    QAction* FQuickFilter = nullptr;
    QList<QAction*> FThreadEntries;
    QList<QAction*> FQuickSearches;
    QAction* FMarkDownload = nullptr;
    QAction* FMarkDelete = nullptr;
    QAction* FMarkLeave = nullptr;
    QAction* FThreading = nullptr;
    TQuickFilterPair FCaptured;
    TQuickFilterPair FPending;
    QString FAddressHint;
};
