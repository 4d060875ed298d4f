// TfrmAddress: the "Addresses" window, the current book as a tree with its
// commands. A thin view over the address-book service: it observes the
// books' notices itself and hands the service its selection.
#pragma once
#include "contacts/CAddressBooks.h"
#include "contacts/CAddressTransfers.h"
#include "contacts/CAddressView.h"
#include "contacts/CFavourites.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;
class QTreeView;
class TAddressBookService;
class TAddressRowDelegate;
class TAddressTreeModel;
class QDropEvent;
class TSkin;
struct TProgramSettings;

class TfrmAddress final : public QWidget, public IAddressObserver {
    Q_OBJECT
public:
    TfrmAddress(TAddressBookService& books, TProgramSettings& program, const TSkin& skin, QWidget* parent = nullptr);
    ~TfrmAddress() override;

    QTreeView* AddressTree = nullptr;
    QMenu* PopupAddress = nullptr;
    QMenu* MenuBooks = nullptr;
    QMenu* CopyMenu = nullptr;
    QMenu* MoveMenu = nullptr;
    QMenu* LinkMenu = nullptr;
    QMenu* MenuNewTemplate1 = nullptr;
    // The address pop-up of the message windows (FAddressLists.cpp): it
    // works on the handed-in address or on the focused edit control's text.
    QMenu* PopupLists = nullptr;
    QMenu* MenuNewTemplate2 = nullptr;
    QMenu* MenuInsert = nullptr;
    QMenu* AddToListMenu = nullptr;
    QMenu* RemoveFromListMenu = nullptr;
    QString IconFolder; // ends with "/"
    QString AddressFolder; // where "ContactsDel.dat" is kept
    // The message templates' names, for the new-message rule.
    std::function<QStringList()> TemplateNames;
    // [DragAndDrop] Forward: messages dropped on a row are forwarded (else
    // redirected) to its entry; unset: forwarded.
    std::function<bool()> ForwardDroppedMessages;

    TAddressBookService& Books() const { return FBooks; }
    TAddressTreeModel* Model() const { return FModel; }

    void ShowBook(TAddressBook* book);
    void AddItemToBook(TAddressItem* entry);
    void RefreshItem(TAddressItem* entry);
    void AddBooksToMenu(QMenu* menu);
    void ChangeBook(int index);
    void LoadIcons(TAddressBook* book);
    void SetItemIcon(TAddressItem& entry);
    QPixmap Image(int index) const { return FImages.value(index); }
    // Adds an image chosen in the editor; its index.
    int AddImage(const QPixmap& image);

    QList<TAddressItem*> SelectedEntries() const;
    TAddressItem* FocusedEntry() const;
    int GetSortMode() const { return FView.SortMode; }
    void SetSortMode(int mode);
    void SetNameView(int view);
    void SetExtraLines(int lines);
    const TAddressViewOptions& View() const { return FView; }
    void UpdateVisibleItemHeights();

    // PopupLists at the point for an address (a viewer's "tavoaddress:" and
    // "mailto:" addresses keep their scheme).
    void ShowPopupLists(const QString& passed, const QPoint& global);
    QString GetPassedAddress() const;
    // Bound by the program: for a focused control of the contacts pane's card
    // grid, the selected card's address (empty without one); no value for any
    // other control.
    std::function<std::optional<QString>(const QWidget* focus)> CardGridAddress;
    // The Options dialog on its "Contacts" page.
    static void BtnSetupClick();

    // Commands.
    bool StartNewMessage();
    void QuickFilter();
    void NewContact();
    void NewGroup();
    void EditAddress();
    void DeleteAddress();
    void SetFavourite(bool favourite);
    void SetPreference(bool styled);
    void CopyName();
    void CopyEmail();
    void CopyNameEmail();
    void TypeAhead(QChar letter);

    // IAddressObserver
    void OnAddressAdded(TAddressItem* item) override;
    void OnAddressDeleted(TAddressItem* item) override;
    void OnAddressChanged(TAddressItem* item) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    QAction* AddCommand(QMenu* menu, const char* name, const QString& caption, std::function<void()> run);
    void BuildViewMenu(QMenu* menu);
    void BuildSortMenu(QMenu* menu);
    void PopupAddressPopup();
    void BuildListsMenu();
    void PopupListsPopup();
    void FillTemplateMenu(QMenu* menu, const std::function<QString()>& passed);
    void InitAddToMenus();
    void FillGroupMenu(QMenu* menu, bool add);
    void AddToList(const TFavouriteItem& group);
    void RemoveFromList(const TFavouriteItem& group);
    void AddPassedContact(const QString& address);
    void NewMessageToPassed(const QString& address);
    void FilterPassed(const QString& address);
    void ReportPassed(const QString& address);
    void ListsEdit(int operation);
    void ListsCopy();
    void InitCopyMenus();
    bool TreeDrop(QDropEvent* drop, bool perform);
    void FillTransferMenu(QMenu* menu, const QList<TTransferMenuItem>& items, TTransferMode mode);
    void RefillTree();
    void ExpandStored(const QModelIndex& parent);
    void SaveCurrentBook();
    void WriteViewSettings();
    bool InCurrentBook(const TAddressItem* item) const;

    TAddressBookService& FBooks;
    TProgramSettings& FProgram;
    const TSkin& FSkin;
    TAddressTreeModel* FModel = nullptr;
    TAddressRowDelegate* FDelegate = nullptr;
    TAddressViewOptions FView;
    QList<QPixmap> FImages;
    QStringList FIconCache; // "<lower-cased Icon>=<index>"
    QActionGroup* FNameGroup = nullptr;
    QActionGroup* FLinesGroup = nullptr;
    QActionGroup* FSortGroup = nullptr;
    bool FFilling = false;
    QPointer<QWidget> FListsFocus; // the focused control when PopupLists opened
};
