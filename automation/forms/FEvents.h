// "Events": the automation events of one trigger kind at a time, switched on
// and off by their check boxes, added, edited and deleted on a copy of the
// controller's list; OK copies it back and saves "events.ini" when changed.
#pragma once
#include "automation/CEvents.h"
#include "automation/forms/FAutomationHost.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFrmEvents : public QDialog {
    Q_OBJECT
public:
    // mailboxes: every mailbox path, for the editor's folder box.
    TFrmEvents(const TAutomationHost& host, TtwEvents& events, const QStringList& mailboxes, QWidget* parent = nullptr);

    QListWidget* SideBar = nullptr;
    QComboBox* cbEventKind = nullptr;
    QTreeWidget* EventTree = nullptr;
    QPushButton* BtnNew = nullptr;
    QPushButton* BtnEdit = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

    // The window's own copy.
    const TtwEvents& Events() const { return FEvents; }
    bool Changed() const { return FChanged; }
    TEventKind GetCurrentEventKind() const;
    // The event shown by an item of the tree.
    TtwEvent* EventOf(const QTreeWidgetItem* item) const;

    void InitTree();
    void AddToTree(TtwEvent* event);
    void RemoveFromTree(TtwEvent* event);
    void SideBarItemChange(int row);
    void BtnNewClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void BtnOKClick();
    void EventTreeItemChecked(QTreeWidgetItem* item);
    void EventTreeItemSelectedChange();
    bool SaveEvents(QString* error);

private:
    void CreateSideBar();
    QTreeWidgetItem* ItemOf(const TtwEvent* event) const;
    // The editor on the event; true after OK.
    bool EditEvent(TtwEvent& event);

    TAutomationHost FHost;
    TtwEvents& FController;
    TtwEvents FEvents;
    QStringList FMailboxes;
    bool FChanged = false;
};
