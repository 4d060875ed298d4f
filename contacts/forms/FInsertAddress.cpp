/*
 * Shows the address books as a tree in one shared pop-up and writes the selected addresses into
 * the opener's field. Open makes or reuses the window, gives it the new target and places it.
 * Insert then collects the selection with GetSelected, has InsertIntoField merge it with the
 * field's present text, writes the result back and closes. The tree nodes carry raw pointers to
 * entries, so the window observes the books and empties the tree when an entry is deleted.
 */
#include "contacts/forms/FInsertAddress.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressView.h"
#include "contacts/forms/FAddressIcons.h"
#include "contacts/forms/FEditText.h"
#include "shell/forms/FWidgetSettings.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Contact and group nodes hold an entry pointer under kEntryRole, address nodes their text under
// kEmailRole. A book's own node has neither, so selecting it adds nothing.
constexpr int kEntryRole = Qt::UserRole + 1;
constexpr int kEmailRole = Qt::UserRole + 2;

// The window deletes itself after closing; the guarded pointer then turns null and the next Open
// makes a new one.
QPointer<TFrmInsertAddress> GPopup;

void SetFieldText(QWidget* field, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        // One line: the addresses one after the other.
        QString joined = text;
        joined.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList parts = joined.split(u'\n', Qt::SkipEmptyParts);
        for (QString& part : parts)
            part = part.trimmed();
        // SkipEmptyParts keeps lines made of blanks; trimmed, they are empty and go here, since a
        // null QString equals an empty one.
        parts.removeAll(QString());
        for (QString& part : parts)
            if (part.endsWith(u','))
                part.chop(1);
        line->setText(parts.join(QStringLiteral(", ")));
        line->end(false);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        plain->setPlainText(QString(text).remove(u'\r'));
        plain->verticalScrollBar()->setValue(plain->verticalScrollBar()->maximum());
    } else if (auto* rich = qobject_cast<QTextEdit*>(field)) {
        rich->setPlainText(QString(text).remove(u'\r'));
        rich->verticalScrollBar()->setValue(rich->verticalScrollBar()->maximum());
    }
}

// A line edit compares with the addresses as it holds them.
QString ComparableText(const QWidget* field) { return EditControlText(field); }

void SendFocus(QWidget* field, QEvent::Type type)
{
    // The event goes straight to the field and is handled before sendEvent returns. The real focus
    // doesn't move, but the field's handlers run as if it had.
    QFocusEvent event(type, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(field, &event);
}

} // namespace

TInsertTarget TInsertTarget::ComposerFields(const QList<QWidget*>& fields)
{
    TInsertTarget target;
    for (QWidget* field : fields)
        if (field)
            target.Fields << field;
    target.OnLeave = [](QWidget* field) { SendFocus(field, QEvent::FocusOut); };
    target.OnEnter = [](QWidget* field) { SendFocus(field, QEvent::FocusIn); };
    return target;
}

TFrmInsertAddress* TFrmInsertAddress::Instance() { return GPopup; }

TFrmInsertAddress* TFrmInsertAddress::Open(TAddressBooks& books, int namingMode, TInsertTarget target, QWidget* button,
                                           TIniFile32* positions, bool* useWindowsSelection)
{
    // The books, naming mode, positions and selection flag are taken when the window is made; a
    // window still open keeps its own and gets a new target and place.
    if (!GPopup)
        GPopup = new TFrmInsertAddress(books, namingMode, positions, useWindowsSelection);
    GPopup->FTarget = std::move(target);
    GPopup->SetPosition(button);
    GPopup->show();
    GPopup->raise();
    GPopup->activateWindow();
    // The keys for insert, close and type-ahead are caught on the tree, so it needs the focus for
    // them to work at once.
    GPopup->AddressTree->setFocus();
    return GPopup;
}

TFrmInsertAddress* TFrmInsertAddress::OpenForMemo(TAddressBooks& books, QPlainTextEdit* memo, QWidget* control,
                                                  bool* useWindowsSelection)
{
    TInsertTarget target;
    target.Fields << memo;
    target.Composer = false;
    return Open(books, 0, std::move(target), control ? control : memo, nullptr, useWindowsSelection);
}

TFrmInsertAddress::TFrmInsertAddress(TAddressBooks& books, int namingMode, TIniFile32* positions,
                                     bool* useWindowsSelection)
    : QWidget(nullptr, Qt::Window), FBooks(books), FMode(namingMode), FPositions(positions),
      FUseWindowsSelection(useWindowsSelection)
{
    setObjectName(QStringLiteral("FrmInsertAddress"));
    setWindowTitle(QStringLiteral("Insert Addresses"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(300, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    AddressTree = new QTreeWidget;
    AddressTree->setObjectName(QStringLiteral("AddressTree"));
    AddressTree->setHeaderHidden(true);
    AddressTree->installEventFilter(this);
    AddressTree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(AddressTree);
    TreePopup = new QMenu(this);
    TreePopup->addAction(QStringLiteral("Expand All"), AddressTree, &QTreeWidget::expandAll);
    TreePopup->addAction(QStringLiteral("Collapse All"), AddressTree, &QTreeWidget::collapseAll);
    TreePopup->addSeparator();
    QAction* windows = TreePopup->addAction(QStringLiteral("Use Windows Selection Mode"));
    windows->setCheckable(true);
    windows->setChecked(FUseWindowsSelection && *FUseWindowsSelection);
    connect(windows, &QAction::toggled, this, [this](bool on) { SetWindowsSelection(on); });
    connect(AddressTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { TreePopup->popup(AddressTree->viewport()->mapToGlobal(at)); });
    connect(AddressTree, &QTreeWidget::itemDoubleClicked, this, [this] { Insert(); });
    auto* buttons = new QHBoxLayout;
    BtnInsert = new QPushButton(QStringLiteral("&Insert"));
    BtnInsert->setObjectName(QStringLiteral("BtnInsert"));
    connect(BtnInsert, &QPushButton::clicked, this, [this] { Insert(); });
    auto* booksButton = new QPushButton(QStringLiteral("&Books"));
    booksButton->setMenu(new QMenu(booksButton));
    buttons->addWidget(BtnInsert);
    buttons->addWidget(booksButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    SetWindowsSelection(FUseWindowsSelection && *FUseWindowsSelection);
    // From here on the books may call OnAddressDeleted, which uses AddressTree, so the tree has to
    // exist first. The destructor ends the subscription.
    FBooks.Subscribe(this);
    UpdateWindow();
}

TFrmInsertAddress::~TFrmInsertAddress() { FBooks.Unsubscribe(this); }

void TFrmInsertAddress::SetWindowsSelection(bool on)
{
    // With ExtendedSelection a plain click replaces the selection and Ctrl or Shift extends it;
    // with MultiSelection a click toggles one row. Without a flag pointer the choice lasts as long
    // as the window.
    AddressTree->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::MultiSelection);
    if (FUseWindowsSelection)
        *FUseWindowsSelection = on;
}

void TFrmInsertAddress::SetPosition(QWidget* control)
{
    // The stored position is applied first, so the move beside the control has the last word;
    // without a control the stored one stands.
    if (FPositions)
        LoadFormPosition(*FPositions, QStringLiteral("InsertAddress"), this);
    if (!control)
        return;
    QScreen* screen = control->screen() ? control->screen() : QGuiApplication::primaryScreen();
    const QRect rect(control->mapToGlobal(QPoint(0, 0)), control->size());
    move(InsertPopupPosition(frameGeometry().size(), rect, screen->availableGeometry()));
}

void TFrmInsertAddress::UpdateWindow()
{
    AddressTree->setUpdatesEnabled(false);
    AddressTree->clear();
    for (const TAddressBook* book : FBooks.Books)
        AddBookNodes(nullptr, *book, book->Name);
    // Sorting reaches all levels, so a contact's addresses also end up in alphabetical order. It
    // has to wait until the tree is built, because AddBookNodes relies on new nodes being the last
    // child.
    AddressTree->sortItems(0, Qt::AscendingOrder);
    AddressTree->setUpdatesEnabled(true);
}

void TFrmInsertAddress::AddBookNodes(QTreeWidgetItem* parent, const TAddressBook& list, const QString& caption)
{
    auto* node = parent ? new QTreeWidgetItem(parent, {caption}) : new QTreeWidgetItem(AddressTree, {caption});
    node->setIcon(0, DefaultAddressImage(QString(), true));
    for (const TAddressItem* item : list.Items) {
        if (item->IsGroup()) {
            AddBookNodes(node, *item->Members(), item->Name);
            // The recursive call appended the group's node last, after any earlier children, so
            // childCount() - 1 finds it. The pointer makes the group selectable as a whole.
            node->child(node->childCount() - 1)->setData(0, kEntryRole, QVariant::fromValue<void*>(const_cast<TAddressItem*>(item)));
            continue;
        }
        // A link is shown as the entry it points to, and the node keeps that entry, not the link.
        // A link that resolves to nothing is left out.
        const TAddressItem* entry = item->IsLink ? item->ResolveLink() : item;
        if (!entry)
            continue;
        auto* contact = new QTreeWidgetItem(node, {InsertNodeText(*entry, FMode)});
        contact->setIcon(0, DefaultAddressImage(QString(), false));
        contact->setData(0, kEntryRole, QVariant::fromValue<void*>(const_cast<TAddressItem*>(entry)));
        for (const QString* email : {&entry->Email, &entry->Email2, &entry->Email3, &entry->Email4})
            if (!email->trimmed().isEmpty()) {
                auto* address = new QTreeWidgetItem(contact, {email->trimmed()});
                address->setData(0, kEmailRole, email->trimmed());
            }
    }
    // Books and groups start open, while contacts stay closed over their addresses.
    node->setExpanded(true);
}

QString TFrmInsertAddress::GetSelected() const
{
    QList<TInsertPick> picks;
    for (QTreeWidgetItemIterator it(AddressTree); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (!node->isSelected())
            continue;
        const QString email = node->data(0, kEmailRole).toString();
        QTreeWidgetItem* owner = email.isEmpty() ? node : node->parent();
        auto* entry = owner ? static_cast<const TAddressItem*>(owner->data(0, kEntryRole).value<void*>()) : nullptr;
        if (entry)
            picks.append({entry, email});
    }
    return GetSelectedText(picks);
}

QWidget* TFrmInsertAddress::TargetField() const
{
    if (!FTarget.Composer)
        return FTarget.Fields.value(0);
    // The pop-up is the active window now, so the application's focus widget would be in it. A
    // window's own focusWidget() still names the child that last had the focus there. If that is
    // none of the fields, the result is null and Insert leaves the pop-up open.
    for (const QPointer<QWidget>& field : FTarget.Fields)
        if (field && field->window()->focusWidget() == field)
            return field;
    return nullptr;
}

void TFrmInsertAddress::Insert()
{
    if (FTarget.Fields.isEmpty()) {
        close();
        return;
    }
    QWidget* field = TargetField();
    const QString selection = GetSelected();
    if (!field || selection.trimmed().isEmpty())
        return;
    const std::optional<QString> text = InsertIntoField(ComparableText(field), selection, FTarget.Composer);
    if (!text)
        return;
    SetFieldText(field, *text);
    if (FTarget.Composer) {
        // Runs after SetFieldText, so the leave handler sees the new text; the enter event then
        // puts the field back into its focused state.
        if (FTarget.OnLeave)
            FTarget.OnLeave(field);
        if (FTarget.OnEnter)
            FTarget.OnEnter(field);
    }
    close();
}

void TFrmInsertAddress::TypeAhead(QChar letter)
{
    QList<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(AddressTree); *it; ++it)
        rows.append(*it);
    const int current = int(rows.indexOf(AddressTree->currentItem()));
    // The rows include nodes inside closed branches, and current is -1 when the tree has no
    // current item.
    const int found = TypeAheadFind(letter, current, int(rows.size()), [&](int row) { return rows[row]->text(0); });
    if (found < 0)
        return;
    // Whether setCurrentItem also selects depends on the selection mode, so the selection is
    // cleared before and set outright after, leaving one row selected in both modes.
    AddressTree->clearSelection();
    AddressTree->setCurrentItem(rows[found]);
    rows[found]->setSelected(true);
    AddressTree->scrollToItem(rows[found]);
}

void TFrmInsertAddress::OnAddressDeleted(TAddressItem*)
{
    // The nodes point at entries: none may outlive them.
    AddressTree->clear();
}

bool TFrmInsertAddress::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps a handled key from the tree, which would otherwise act on it as well.
    if (watched == AddressTree && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Insert();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Upper-case letters and other characters pass on to the tree's own key handling.
        if (key->text().size() == 1 && key->text()[0] >= u'a' && key->text()[0] <= u'z') {
            TypeAhead(key->text()[0]);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmInsertAddress::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The context menu takes the activation while it is open; closing then would destroy the menu
    // along with its parent window.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !TreePopup->isVisible())
        close();
}

void TFrmInsertAddress::closeEvent(QCloseEvent* event)
{
    if (FPositions)
        SaveFormPosition(*FPositions, QStringLiteral("InsertAddress"), this);
    // Hands the activation back to the opener. A field destroyed in the meantime reads as null
    // here and is passed over.
    if (QWidget* field = FTarget.Fields.value(0))
        field->window()->activateWindow();
    QWidget::closeEvent(event);
}
