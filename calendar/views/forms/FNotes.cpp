/*
 * Lists the controller's notes as a flat tree sorted by title, and turns double clicks and menu
 * choices into controller calls. Each row carries a bare pointer to its note, and rows and notes
 * are matched by comparing that pointer, so a row has to leave the tree before its note is freed.
 * The pane registers itself as an observer of the controller: a reload rebuilds the whole tree,
 * while a change or a removal touches a single row.
 */
#include "calendar/views/forms/FNotes.h"

#include "calendar/views/CPimController.h"
#include "calendar/views/CtwNotes.h"
#include "foundation/IUiPrompts.h"
#include "shell/CSkin.h"
#include "shell/CSkinnedWindows.h"
#include "shell/FMain.h"
#include "shell/forms/FSkinColours.h"

#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

TtwNote* NoteOf(const QTreeWidgetItem* item)
{
    // A null item gives a null note, so callers can pass the tree's current item even when the
    // list is empty.
    return item ? static_cast<TtwNote*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

} // namespace

TFrmNotes::TFrmNotes(TPimController& pim, const TSkin& skin, QWidget* parent)
    : QWidget(parent), Tree(new QTreeWidget(this)), PopupMenu(new QMenu(this)), FPim(pim)
{
    setObjectName(QStringLiteral("FrmNotes"));
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    Tree->setRootIsDecorated(false);
    Tree->setFrameShape(QFrame::NoFrame);
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Tree);
    MenuEdit = PopupMenu->addAction(QStringLiteral("Edit Note..."), this, [this] { EditClick(); });
    MenuNew = PopupMenu->addAction(QStringLiteral("New Note..."), this, [this] { FPim.NewNoteItem(); });
    MenuEmail = PopupMenu->addAction(QStringLiteral("Email Note..."), this, [this] {
        if (TtwNote* note = SelectedNote())
            FPim.EmailNote(*note);
    });
    PopupMenu->addSeparator();
    MenuDelete = PopupMenu->addAction(QStringLiteral("Delete Note"), this, [this] { DeleteClick(); });
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this] { EditClick(); });
    connect(Tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The enabled states are worked out just before the menu shows, since the current row may
        // have changed since it was last open.
        UpdateMenu();
        PopupMenu->popup(Tree->viewport()->mapToGlobal(at));
    });
    // Colours and font must be set before LoadTree, because AddItemToIndex copies both into the
    // rows it fills.
    InitSkin(skin);
    SkinnedWindows().Add(TSkinnedWindow::NotesPane, this, [this](const TSkin& skin) { InitSkin(skin); });
    FPim.AddObserver(this);
    LoadTree();
}

TFrmNotes::~TFrmNotes()
{
    // The controller holds this pane's address from the constructor on, so it has to be withdrawn
    // before the pane is gone.
    FPim.RemoveObserver(this);
}

void TFrmNotes::InitSkin(const TSkin& skin)
{
    FTextColour = ToQColor(skin.WndText);
    QPalette palette = Tree->palette();
    palette.setColor(QPalette::Base, ToQColor(skin.WndBack));
    palette.setColor(QPalette::Text, FTextColour);
    Tree->setPalette(palette);
    if (TFrmMain* main = FPim.Main(); main && !main->MessageFont.Name.isEmpty())
        Tree->setFont(QFont(main->MessageFont.Name, main->MessageFont.Size));
}

void TFrmNotes::LoadTree()
{
    Tree->clear();
    for (const auto& note : FPim.Notes.Items)
        AddItemToIndex(*note);
    Tree->sortItems(0, Qt::AscendingOrder);
}

QTreeWidgetItem* TFrmNotes::ItemOf(const TtwNote* note) const
{
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        if (NoteOf(Tree->topLevelItem(i)) == note)
            return Tree->topLevelItem(i);
    return nullptr;
}

void TFrmNotes::AddItemToIndex(TtwNote& note)
{
    QTreeWidgetItem* item = ItemOf(&note);
    if (!item) {
        item = new QTreeWidgetItem(Tree);
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(&note)));
    }
    item->setText(0, note.Title);
    QFont font = Tree->font();
    font.setItalic(note.Open);
    item->setFont(0, font);
    item->setForeground(0, note.Open ? QColor(0x80, 0x80, 0x80) : FTextColour);
}

// A note enters the list once it was closed with text or is open.
void TFrmNotes::NoteChanged(TtwNote& note)
{
    // The title decides for a note that has no row yet: while it is empty the note stays out. A
    // note already listed is updated even if its title has become empty.
    if (!ItemOf(&note) && note.Title.isEmpty())
        return;
    AddItemToIndex(note);
    Tree->sortItems(0, Qt::AscendingOrder);
}

void TFrmNotes::NoteRemoved(TtwNote& note)
{
    // Deleting a tree item also takes it out of its tree, and deleting null does nothing, so a
    // note that was never listed needs no check.
    delete ItemOf(&note);
}

TtwNote* TFrmNotes::SelectedNote() const
{
    return NoteOf(Tree->currentItem());
}

void TFrmNotes::EditClick()
{
    TtwNote* note = SelectedNote();
    if (!note) {
        FPim.NewNoteItem();
        return;
    }
    // An embedded note stays where it is shown.
    if (note->Window && note->Window->IsEmbedded())
        return;
    FPim.EditNote(note);
}

void TFrmNotes::DeleteClick()
{
    TtwNote* note = SelectedNote();
    // Without a selection no question is asked; an answer other than Yes, Cancel included, leaves
    // the note alone.
    if (!note
        || UiPrompts().Ask(QStringLiteral("Are you sure you want to delete this note?"), TMessageKind::Confirmation,
                           pbYes | pbNo | pbCancel, pbNo)
               != pbYes)
        return;
    FPim.DeleteNote(note);
}

void TFrmNotes::UpdateMenu()
{
    const bool selected = SelectedNote() != nullptr;
    MenuEdit->setEnabled(selected);
    MenuEmail->setEnabled(selected);
    MenuDelete->setEnabled(selected);
}
