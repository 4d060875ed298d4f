// The contacts view ("Contacts"): the tree of address books and groups, the
// card grid with its jump bar, the find box, the default category and the
// preview of the selected card. The books stay the data: edits, creations,
// deletions and drops go to the address window's operations.
#pragma once
#include "calendar/views/CContactsPane.h"
#include "calendar/views/forms/FvdContactGrid.h"

#include <QTimer>
#include <QWidget>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QMimeData;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TSkin;

class TFrmContacts : public QWidget {
public:
    TFrmContacts(TAddressBookService& books, QWidget* parent = nullptr);
    ~TFrmContacts() override;

    TContactsPaneModel& Model() { return FModel; }
    // The selected card's name and first e-mail (a link's: of the entry it
    // stands for); empty without a selected card.
    QString SelectedCardAddress() const;
    // For a control of a contacts pane's card grid, that pane's selected card
    // address (empty without one); no value for any other control.
    static std::optional<QString> CardGridAddress(const QWidget* focus);
    // What a drag of the selected card carries: its entry for the books, and
    // the contact for the folder tree; none without a selected card.
    QMimeData* CardDragData() const;

    // Bound by the program.
    std::function<void(TAddressItem* entry, QWidget* host)> ShowContactPopupInfo;
    std::function<void()> HideContactPopupInfo;
    std::function<void(TAddressBook* book)> NewContact;
    std::function<void(const QString& address)> NewMessageTo;
    std::function<void()> ManageBooks;
    // Told when the pane closes, with the tree panel's width.
    std::function<void(int navSize)> OnClosing;

    void Init();
    void LoadBooks();
    void AddBook(TAddressBook* list);
    QTreeWidgetItem* FindTreeItem(const TAddressBook* list) const;
    void LoadContacts() { FModel.LoadContacts(); }
    void LoadCategories();
    void RefreshGrid();
    void TriggerPreview();
    void PreviewSelected(bool hide);
    void InitSkin(const TSkin& skin);
    // ContactsSort and ContactsNavSize.
    void ApplySettings(int contactsSort, int navSize);

    // The controls, named as the form names them.
    QLineEdit* EditFind;
    QPushButton* BtnFind;
    QPushButton* BtnRefresh;
    QComboBox* cbCategories;
    QWidget* PnlTree;
    QTreeWidget* Tree;
    QWidget* PnlButtons;
    QPushButton* BtnUseAsDefault;
    QPushButton* BtnNewGroup;
    QPushButton* BtnManageBooks;
    QPushButton* BtnNewContact;
    QWidget* PnlPopup;
    QPushButton* PnlCloseHTML;
    TvdContactGrid* ContactGrid;
    TvdContactJumpBar* JumpBar;
    QTimer TimerUpdate;
    QMenu* PopupGrid;
    QMenu* PopupTree;
    QList<QAction*> SortItems;
    QAction* MenuCollapse;
    QAction* MenuCollapseAll;
    QAction* MenuEditGroup;
    QAction* MenuUseAsDefaultBook;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildToolBar(QWidget* bar);
    void BuildTreePanel();
    void BuildMenus();
    void WireModel();
    void TreeSelectionChanged();
    void TimerUpdateTimer();
    void UseAsDefault();
    void NewGroup();
    void DeleteSelectedCard();
    void NewMessage();
    void SortClick(int sort);
    void EditGroup();
    void EditEntryLater(TAddressItem* entry);
    void StartCardDrag();
    bool HandleTreeDrop(QEvent* event);
    void RefreshAll();

    TContactsPaneModel FModel;
    QSplitter* FSplitter;
    int FTreeLock = 0;
    bool FPreviewAsked = false;
    bool FClosed = false;
    QPoint FPressPos;
};
