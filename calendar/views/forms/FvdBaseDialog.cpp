/*
 * Builds the common frame of the small dialogs and, on top of it, a list editor whose steps are
 * virtual hooks. Clicking OK in the list editor asks ApplyChanges, which may keep the dialog open;
 * a change of row asks SelectItem, which may send the selection back. FEditedIndex holds the row
 * being edited, or -1 at the start, and ties the two together.
 */
#include "calendar/views/forms/FvdBaseDialog.h"

#include "calendar/model/forms/FvdControls.h"
#include "calendar/views/forms/FvdColorPicker.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// FormCreate is left to descendants, because a virtual call from here would not reach their
// LoadCaptions.
TfrmBaseDialog::TfrmBaseDialog(QWidget* parent)
    : QDialog(parent), btnOk(new QPushButton(this)), btnCancel(new QPushButton(this)), Bevel(new QFrame(this))
{
    setBackgroundRole(QPalette::Button);
    Bevel->setFrameShape(QFrame::StyledPanel);
    Bevel->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Bevel, 1);
    layout->addLayout(buttons);
    btnOk->setDefault(true);
    // A descendant that has to do work before closing must disconnect this link first, as the list
    // editor does.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmBaseDialog::LoadCaptions()
{
    btnOk->setText(QStringLiteral("&OK"));
    btnCancel->setText(QStringLiteral("&Cancel"));
}

// The cursor is put back before the base handles the close, so it does not depend on what the base
// decides.
void TfrmBaseDialog::closeEvent(QCloseEvent* event)
{
    RestoreScreenCursor();
    QDialog::closeEvent(event);
}

// accept and reject both end here, so closing by either button puts the cursor back too.
void TfrmBaseDialog::done(int result)
{
    RestoreScreenCursor();
    QDialog::done(result);
}

TfrmBaseListEditor::TfrmBaseListEditor(QWidget* parent)
    : TfrmBaseDialog(parent), lbxItems(new QListWidget(Bevel)), btnAdd(new QPushButton(Bevel)),
      btnDelete(new QPushButton(Bevel)), clrColor(new TvdColorPicker(Bevel)), lblList(new QLabel(Bevel)),
      lblColor(new QLabel(Bevel)), lblDetails(new QLabel(Bevel)), Details(new QWidget(Bevel))
{
    clrColor->SetSelectedColor(clBlack);
    clrColor->FlatButton = true;
    auto* grid = new QGridLayout(Bevel);
    grid->addWidget(lblList, 0, 0);
    grid->addWidget(lbxItems, 1, 0, 3, 1);
    grid->addWidget(btnAdd, 4, 0);
    grid->addWidget(btnDelete, 5, 0);
    grid->addWidget(lblColor, 0, 1);
    grid->addWidget(clrColor, 1, 1);
    grid->addWidget(lblDetails, 2, 1);
    grid->addWidget(Details, 3, 1, 3, 1);
    // The base's direct link would close the dialog even when ApplyChanges refuses.
    disconnect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    // The base's link to reject stays and was made first, so CancelEdit runs after reject.
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelEdit(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddItem(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteItem(); });
    connect(lbxItems, &QListWidget::currentRowChanged, this, [this](int row) { lbxItemsClick(row); });
    // This reaches LoadCaptions of this class at the deepest. A further descendant has to call
    // FormCreate again in its own constructor to get its texts.
    FormCreate();
}

void TfrmBaseListEditor::LoadCaptions()
{
    TfrmBaseDialog::LoadCaptions();
    setWindowTitle(QStringLiteral("List Editor"));
    lblList->setText(QStringLiteral("List"));
    btnAdd->setText(QStringLiteral("&Add"));
    btnDelete->setText(QStringLiteral("&Delete"));
    lblColor->setText(QStringLiteral("Color"));
    lblDetails->setText(QStringLiteral("Details"));
}

// Marks the place the next appended row will have: with 3 rows it becomes 3. It must run before
// the row is added; selecting that row afterwards then returns at once from lbxItemsClick.
void TfrmBaseListEditor::AddItem()
{
    FEditedIndex = lbxItems->count();
}

// When ApplyChanges returns false the dialog stays open with the edit intact.
void TfrmBaseListEditor::btnOkClick()
{
    if (ApplyChanges())
        accept();
}

// FEditedIndex moves only after SelectItem agrees. The index may be -1, which Qt reports when no
// row is current.
void TfrmBaseListEditor::lbxItemsClick(int index)
{
    if (index == FEditedIndex)
        return;
    if (SelectItem(index)) {
        FEditedIndex = index;
        return;
    }
    // The list has already moved, so a refusal must move it back: editing row 1 and clicking row 4
    // ends on row 1 again. The blocker keeps this step back from being reported as another change.
    const QSignalBlocker block(lbxItems);
    lbxItems->setCurrentRow(FEditedIndex);
}
