// PopupLists: the address pop-up that the message windows show for an address
// of a message. Its commands work on the address handed in or on the text of
// the focused edit control.
#include "contacts/forms/FAddress.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressBookService.h"
#include "contacts/CAddressCommands.h"
#include "contacts/forms/FEditText.h"
#include "contacts/forms/FFavouriteMenu.h"
#include "foundation/FtwCommon.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FHintBalloon.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Passed as plain int through ListsEdit to RunEdit, so both switches have to know a new value.
enum TListsEdit { leUndo, leCut, lePaste, leDelete, leSelectAll };

// Null gives false, as qobject_cast passes null through; a pop-up opened with no focused control
// relies on this.
bool IsEditControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QTextEdit*>(w);
}

// QPlainTextEdit and QTextEdit share no base class with these methods, so a template covers both.
// QLineEdit has no textCursor() and is handled in ListsEdit.
template <typename TEdit>
void RunEdit(TEdit* edit, int operation)
{
    switch (operation) {
    case leUndo: edit->undo(); break;
    case leCut: edit->cut(); break;
    case lePaste: edit->paste(); break;
    // textCursor() hands out a copy, yet removing text through it edits the document itself.
    // Without a selection nothing happens.
    case leDelete: edit->textCursor().removeSelectedText(); break;
    case leSelectAll: edit->selectAll(); break;
    }
}

// Takes its argument by value because StripToEmailAddress edits in place; the caller's string
// stays whole.
QString StrippedAddress(QString address)
{
    StripToEmailAddress(address);
    return address;
}

QString GroupName(const TAddressItem& group) { return group.Nick.isEmpty() ? group.Name : group.Nick; }

} // namespace

void TfrmAddress::BuildListsMenu()
{
    PopupLists = new QMenu(this);
    PopupLists->setObjectName(QStringLiteral("PopupLists"));
    // Wraps a command so that the address is read when the item is chosen, not when the menu is
    // built. A blank address beeps and the command is not called.
    const auto needsAddress = [this](void (TfrmAddress::*run)(const QString&)) {
        return [this, run] {
            const QString address = GetPassedAddress().trimmed();
            if (address.isEmpty())
                QApplication::beep();
            else
                (this->*run)(address);
        };
    };
    AddCommand(PopupLists, "AddAddresstMenu", QStringLiteral("Add Contact to Address &Book"),
               needsAddress(&TfrmAddress::AddPassedContact));
    AddCommand(PopupLists, "NewMessageTo1", QStringLiteral("&New Message To..."),
               needsAddress(&TfrmAddress::NewMessageToPassed));
    MenuNewTemplate2 = PopupLists->addMenu(QStringLiteral("New Message From Template"));
    MenuNewTemplate2->setObjectName(QStringLiteral("MenuNewTemplate2"));
    AddCommand(PopupLists, "QuickFilter1", QStringLiteral("&Quick Filter..."), needsAddress(&TfrmAddress::FilterPassed));
    PopupLists->addSeparator();
    MenuInsert = PopupLists->addMenu(QStringLiteral("Insert VIP Contact"));
    MenuInsert->setObjectName(QStringLiteral("MenuInsert"));
    PopupLists->addSeparator();
    AddToListMenu = PopupLists->addMenu(QStringLiteral("Add Contact to Group"));
    AddToListMenu->setObjectName(QStringLiteral("AddToListMenu"));
    RemoveFromListMenu = PopupLists->addMenu(QStringLiteral("Remove Contact from Group"));
    RemoveFromListMenu->setObjectName(QStringLiteral("RemoveFromListMenu"));
    PopupLists->addSeparator();
    AddCommand(PopupLists, "MenuReport", QStringLiteral("Report on Address..."),
               needsAddress(&TfrmAddress::ReportPassed));
    PopupLists->addSeparator();
    // PopupListsPopup finds Undo1, Cut1, Paste1 and Delete1 by object name, so a rename has to be
    // made there too.
    AddCommand(PopupLists, "Undo1", QStringLiteral("&Undo"), [this] { ListsEdit(leUndo); });
    PopupLists->addSeparator();
    AddCommand(PopupLists, "Cut1", QStringLiteral("Cu&t"), [this] { ListsEdit(leCut); });
    AddCommand(PopupLists, "Copy1", QStringLiteral("&Copy"), [this] { ListsCopy(); });
    AddCommand(PopupLists, "Paste1", QStringLiteral("&Paste"), [this] { ListsEdit(lePaste); });
    AddCommand(PopupLists, "Delete1", QStringLiteral("&Delete"), [this] { ListsEdit(leDelete); });
    PopupLists->addSeparator();
    AddCommand(PopupLists, "SelectAll1", QStringLiteral("Select &All"), [this] { ListsEdit(leSelectAll); });
    connect(PopupLists, &QMenu::aboutToShow, this, [this] { PopupListsPopup(); });
}

void TfrmAddress::ShowPopupLists(const QString& passed, const QPoint& global)
{
    // Both values are stored before popup(), which emits aboutToShow and so runs PopupListsPopup.
    // popup() returns while the menu is still open; the commands read the two fields later, and
    // the QPointer turns null if the control is destroyed meanwhile.
    FBooks.PassedAddress = passed;
    FListsFocus = QApplication::focusWidget();
    PopupLists->popup(global);
}

// The edit items and the favourites act on an edit control only.
void TfrmAddress::PopupListsPopup()
{
    const bool edit = IsEditControl(FListsFocus);
    // Copy and Select All are left out: they also work without an edit control, through the passed
    // address and a Ctrl+A key press.
    for (const char* name : {"Undo1", "Cut1", "Paste1", "Delete1"})
        if (QAction* item = PopupLists->findChild<QAction*>(QLatin1String(name)))
            item->setEnabled(edit);
    FillTemplateMenu(MenuNewTemplate2, [this] { return GetPassedAddress().trimmed(); });
    FillFavouriteMenu(*MenuInsert, FBooks.AddressBooks,
                      [this](const TAddressItem& entry) { InsertFavourite(FListsFocus, entry); });
    // Has to follow the fill, since an empty favourites menu is disabled too.
    MenuInsert->setEnabled(edit && !MenuInsert->isEmpty());
    InitAddToMenus();
}

QString TfrmAddress::GetPassedAddress() const
{
    // Order of precedence: the focused edit's text, then the card grid, then the address handed
    // in. A QTextEdit is not tested here and falls through to the later sources. A card grid
    // without a selected card gives an empty string, which still ends the search, so PassedAddress
    // is not consulted.
    if (qobject_cast<const QLineEdit*>(FListsFocus) || qobject_cast<const QPlainTextEdit*>(FListsFocus))
        return EditControlText(FListsFocus);
    if (CardGridAddress)
        if (const std::optional<QString> card = CardGridAddress(FListsFocus))
            return *card;
    return PassedAddressText(FBooks.PassedAddress);
}

// "New Message From Template" of both pop-ups: the controller's templates, to
// the passed address, else to the selected rows.
void TfrmAddress::FillTemplateMenu(QMenu* menu, const std::function<QString()>& passed)
{
    menu->clear();
    const QStringList names = TemplateNames ? TemplateNames() : QStringList();
    for (const QString& name : names) {
        // replace() edits in place, so the caption is a copy: "R&D" is shown through "R&&D" while
        // the command still asks for "R&D".
        QString caption = name;
        connect(menu->addAction(caption.replace(u'&', QStringLiteral("&&"))), &QAction::triggered, this,
                [this, name, passed] {
                    // passed() runs at the click, and so sees the address as it is then.
                    if (ICommandTargets* targets = CommandTargets())
                        targets->NewFromTemplateToContact(name, passed(), FBooks.PopupAddresses);
                });
    }
    menu->setEnabled(!names.isEmpty());
}

void TfrmAddress::AddPassedContact(const QString& address)
{
    FBooks.AddContactFromAddress(address, true, true, FBooks.CurrentBook);
}

void TfrmAddress::NewMessageToPassed(const QString& address)
{
    if (ICommandTargets* targets = CommandTargets())
        targets->btnSendClick(QString(), address);
}

void TfrmAddress::FilterPassed(const QString& address)
{
    ICommandTargets* targets = CommandTargets();
    // The filters are saved only when NewFilter reports success.
    if (targets && targets->NewFilter(QStringLiteral("From"), StrippedAddress(address), false))
        targets->SaveFilters();
}

void TfrmAddress::ReportPassed(const QString& address) { FBooks.ShowAddressReport(StrippedAddress(address)); }

void TfrmAddress::InitAddToMenus()
{
    FillGroupMenu(AddToListMenu, true);
    FillGroupMenu(RemoveFromListMenu, false);
}

void TfrmAddress::FillGroupMenu(QMenu* menu, bool add)
{
    menu->clear();
    for (const TFavouriteItem& item : GroupMenuItems(FBooks.AddressBooks)) {
        QString caption = item.Caption;
        QAction* action = menu->addAction(caption.replace(u'&', QStringLiteral("&&")));
        action->setEnabled(item.Enabled);
        // The item is captured by value because the loop variable is gone by the time the action
        // fires; the group itself is looked up again then.
        connect(action, &QAction::triggered, this, [this, item, add] {
            if (add)
                AddToList(item);
            else
                RemoveFromList(item);
        });
    }
}

void TfrmAddress::AddToList(const TFavouriteItem& item)
{
    const QString address = GetPassedAddress().trimmed();
    // Looked up afresh, as the group may have gone since the menu was filled; that case beeps like
    // a blank address.
    TAddressItem* group = FindFavourite(FBooks.AddressBooks, item);
    if (address.isEmpty() || !group) {
        QApplication::beep();
        return;
    }
    // False is reported as a duplicate, and the book is then not saved.
    if (!TAddressBookService::AddToBook(group->Members(), address)) {
        ShowHintBalloon(this, QCursor::pos(), QStringLiteral("Address already present"), 1, FSkin);
        return;
    }
    ShowHintBalloon(this, QCursor::pos(), QStringLiteral("Added \"%1\"\r\nto %2").arg(address, GroupName(*group)), 0, FSkin);
    // A group's owner may itself be nested, so the save goes to the root book.
    group->Owner->GetRootBook()->Save();
}

void TfrmAddress::RemoveFromList(const TFavouriteItem& item)
{
    const QString address = GetPassedAddress().trimmed();
    TAddressItem* group = FindFavourite(FBooks.AddressBooks, item);
    // The order of the tests matters: group is dereferenced only after the null check, and nothing
    // is removed for a blank address.
    if (address.isEmpty() || !group || !TAddressBookService::RemoveFromBook(group->Members(), address)) {
        QApplication::beep();
        return;
    }
    ShowHintBalloon(this, QCursor::pos(),
                    QStringLiteral("Deleted \"%1\"\r\nfrom %2").arg(CutNoticeAddress(address), GroupName(*group)), 0, FSkin);
    group->Owner->GetRootBook()->Save();
}

void TfrmAddress::ListsEdit(int operation)
{
    QWidget* focus = FListsFocus;
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        switch (operation) {
        case leUndo: line->undo(); break;
        case leCut: line->cut(); break;
        case lePaste: line->paste(); break;
        // Unlike RunEdit's delete, del() with no selection removes the character to the right of
        // the cursor.
        case leDelete: line->del(); break;
        case leSelectAll: line->selectAll(); break;
        }
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(focus)) {
        RunEdit(memo, operation);
    } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
        RunEdit(rich, operation);
    } else if (focus && operation == leSelectAll) {
        // The message viewer selects its page as its own key does.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
        // sendEvent() delivers at once and takes no ownership, so an event on the stack will do.
        QApplication::sendEvent(focus, &press);
    }
}

// A single line with nothing selected copies its address part; a viewer the
// handed-in address.
void TfrmAddress::ListsCopy()
{
    QWidget* focus = FListsFocus;
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        // copy() without a selection would leave the clipboard as it was.
        if (line->hasSelectedText())
            line->copy();
        else
            QApplication::clipboard()->setText(StrippedAddress(line->text()));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(focus)) {
        memo->copy();
    } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
        rich->copy();
    } else {
        QApplication::clipboard()->setText(PassedAddressText(FBooks.PassedAddress));
    }
}

// Static, so it needs no address window; when CommandTargets() gives null it does nothing.
void TfrmAddress::BtnSetupClick()
{
    if (ICommandTargets* targets = CommandTargets())
        targets->ShowSettings(QStringLiteral("Contacts"));
}
