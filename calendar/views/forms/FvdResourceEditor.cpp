/*
 * Runs the modal dialogs that edit one resource and pick several. The editor base loads the
 * controls when the form is shown and saves them before it accepts. The resource editor puts a
 * model between the controls and the resource: LoadFromObject fills the model and then the
 * controls, and ReadControls copies the controls back before the model saves. The picker shows the
 * collection in a bound list box and hands the check marks to its own model, whose answer decides
 * the dialog's result.
 */
#include "calendar/views/forms/FvdResourceEditor.h"

#include "calendar/model/CvdResources.h"
#include "calendar/model/forms/FvdImageList.h"
#include "calendar/views/forms/FvdColorPicker.h"
#include "calendar/views/forms/FvdComboBoxes.h"
#include "calendar/views/forms/FvdEdit.h"
#include "calendar/views/forms/FvdResourceControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TfrmBaseObjectEditor::TfrmBaseObjectEditor(QWidget* parent) : TfrmBaseDialog(parent)
{
    // The direct link to accept has to go, or the dialog could close before anything is saved. The
    // lambda calls the virtual btnOkClick, so a derived editor's version runs.
    disconnect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelEdit(); });
}

void TfrmBaseObjectEditor::LoadCaptions()
{
    TfrmBaseDialog::LoadCaptions();
    setWindowTitle(QStringLiteral("Object Editor"));
}

void TfrmBaseObjectEditor::showEvent(QShowEvent* event)
{
    // Loading waits for the show event because a virtual call from the base constructor would not
    // reach a derived LoadFromObject.
    LoadFromObject();
    TfrmBaseDialog::showEvent(event);
}

void TfrmBaseObjectEditor::btnOkClick()
{
    SaveToObject();
    accept();
}

TfrmResourceEditor::TfrmResourceEditor(QWidget* owner, TvdResource& resource, TvdTimeBlocks* blocks,
                                       TvdImageList* images)
    : TfrmBaseObjectEditor(owner), edtCaption(new TvdEdit(Bevel)), cbxConflicts(new QComboBox(Bevel)),
      lbxTimeBlocks(new QListWidget(Bevel)), cbxIcon(new TvdComboBox(Bevel)), clrColor(new TvdColorPicker(Bevel)),
      edtBuffer(new QLineEdit(Bevel)), btnModifyTimeBlocks(new QPushButton(Bevel)), Label1(new QLabel(Bevel)),
      Label2(new QLabel(Bevel)), Label3(new QLabel(Bevel)), Label4(new QLabel(Bevel)), Label5(new QLabel(Bevel)),
      Label6(new QLabel(Bevel)), Label7(new QLabel(Bevel)), FModel(resource, blocks), FImages(images)
{
    // Digits and the editing keys, at most four digits.
    edtBuffer->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edtBuffer));
    edtBuffer->setFixedWidth(60);
    auto* grid = new QGridLayout(Bevel);
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(edtCaption, 0, 1, 1, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(clrColor, 1, 1);
    grid->addWidget(Label6, 1, 2);
    grid->addWidget(cbxIcon, 1, 3);
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(cbxConflicts, 2, 1, 1, 3);
    grid->addWidget(Label7, 3, 0, 1, 2);
    grid->addWidget(edtBuffer, 3, 2);
    grid->addWidget(Label3, 3, 3);
    grid->addWidget(Label1, 4, 0);
    grid->addWidget(lbxTimeBlocks, 5, 0, 1, 4);
    grid->addWidget(btnModifyTimeBlocks, 6, 0, 1, 2);
    connect(lbxTimeBlocks, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = lbxTimeBlocks->row(item);
        // The model may keep a row checked although the user cleared it; the mark is then put
        // back. Setting it raises itemChanged once more, but that second pass finds the item
        // checked and stops.
        FModel.ClickCheck(row, item->checkState() == Qt::Checked);
        if (row < FModel.Rows.size() && FModel.Rows[row].Checked && item->checkState() != Qt::Checked)
            item->setCheckState(Qt::Checked);
    });
    connect(btnModifyTimeBlocks, &QPushButton::clicked, this, [this] {
        // The model's rows may differ after the call, so the list is rebuilt from them.
        FModel.ModifyTimeBlocks();
        ShowTimeBlocks();
    });
    FormCreate();
    setFixedSize(422, 340);
}

void TfrmResourceEditor::LoadCaptions()
{
    TfrmBaseObjectEditor::LoadCaptions();
    btnModifyTimeBlocks->setText(QStringLiteral("Modify TimeBlocks..."));
    setWindowTitle(QStringLiteral("Resource Editor"));
    Label1->setText(QStringLiteral("Timeblocks"));
    Label2->setText(QStringLiteral("Header Color"));
    Label3->setText(QStringLiteral("minutes"));
    Label4->setText(QStringLiteral("Resource name"));
    Label5->setText(QStringLiteral("Conflicting appointments"));
    Label6->setText(QStringLiteral("Icon"));
    Label7->setText(QStringLiteral("Minimum time between appointments"));
    // Clearing the box loses its selection, so the index is kept and restored. The order of the
    // entries matters, since the index itself is the model's Conflicts value: 0 is Allowed, 1
    // Disallowed and 2 Warning.
    const int selected = cbxConflicts->currentIndex();
    cbxConflicts->clear();
    cbxConflicts->addItems({QStringLiteral("Allowed"), QStringLiteral("Disallowed"), QStringLiteral("Warning")});
    cbxConflicts->setCurrentIndex(selected);
}

void TfrmResourceEditor::FillIconList()
{
    cbxIcon->Clear();
    cbxIcon->ImageList = FImages;
    if (!FImages)
        return;
    // Entry i shows image i, so the box's current index is the icon index without any mapping.
    for (int i = 0; i < FImages->Count(); ++i)
        cbxIcon->AddItem(QString(), clWindow, clWindowText, i);
}

void TfrmResourceEditor::ShowTimeBlocks()
{
    // Setting flags and check states raises itemChanged, which would send every row to ClickCheck
    // as if the user had clicked it.
    const QSignalBlocker block(lbxTimeBlocks);
    lbxTimeBlocks->clear();
    for (const TResourceBlockRow& row : FModel.Rows) {
        auto* item = new QListWidgetItem(row.Text, lbxTimeBlocks);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(row.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmResourceEditor::LoadFromObject()
{
    FModel.LoadFromObject();
    // The icons must be listed before the index is set below, as that test uses the number of
    // entries.
    FillIconList();
    edtCaption->setText(FModel.Caption);
    clrColor->SetSelectedColor(FModel.HeaderColor);
    // An index past the last icon selects nothing: with 3 icons, index 2 is selected but 5 becomes
    // -1.
    cbxIcon->setCurrentIndex(FModel.IconIndex < cbxIcon->count() ? FModel.IconIndex : -1);
    cbxConflicts->setCurrentIndex(FModel.Conflicts);
    edtBuffer->setText(FModel.BufferText);
    ShowTimeBlocks();
}

void TfrmResourceEditor::ReadControls()
{
    FModel.Caption = edtCaption->text();
    FModel.HeaderColor = clrColor->SelectedColor();
    // Without icons the box is empty and its index is -1, so the model keeps the icon index it
    // loaded.
    if (cbxIcon->count() > 0)
        FModel.IconIndex = cbxIcon->currentIndex();
    FModel.Conflicts = cbxConflicts->currentIndex();
    FModel.BufferText = edtBuffer->text();
}

void TfrmResourceEditor::SaveToObject()
{
    ReadControls();
    FModel.SaveToObject();
}

void TfrmResourceEditor::btnOkClick()
{
    ReadControls();
    // Replaces the base's SaveToObject step with the model's OkClick, which works on the fields
    // ReadControls has just filled.
    FModel.OkClick();
    accept();
}

TfrmResourcePicker::TfrmResourcePicker(QWidget* owner, TvdResources& resources, TvdResourceList& result)
    : TfrmBaseDialog(owner), lbxResources(new TvdResourceListBox(Bevel)), vdButton1(new QPushButton(Bevel)),
      vdButton2(new QPushButton(Bevel)), FModel(resources), FResult(result)
{
    auto* grid = new QGridLayout(Bevel);
    grid->addWidget(lbxResources, 0, 0, 3, 1);
    grid->addWidget(vdButton1, 0, 1);
    grid->addWidget(vdButton2, 1, 1);
    grid->setRowStretch(2, 1);
    lbxResources->SetResources(&resources);
    // Binding checks the visible resources, so the marks can be cleared only after SetResources.
    lbxResources->SetAllChecked(false);
    connect(vdButton1, &QPushButton::clicked, this, [this] { lbxResources->SetAllChecked(true); });
    connect(vdButton2, &QPushButton::clicked, this, [this] { lbxResources->SetAllChecked(false); });
    disconnect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    FormCreate();
    setFixedSize(508, 404);
}

void TfrmResourcePicker::LoadCaptions()
{
    TfrmBaseDialog::LoadCaptions();
    setWindowTitle(QStringLiteral("Resource Picker"));
    vdButton1->setText(QStringLiteral("Select all"));
    vdButton2->setText(QStringLiteral("UNSelect all"));
}

void TfrmResourcePicker::btnOkClick()
{
    // Row i of the list and flag i of the model stand for the same resource, because the list box
    // keeps collection order.
    for (int i = 0; i < FModel.Checked.size(); ++i)
        FModel.Checked[i] = lbxResources->Checked(i);
    // The dialog closes either way; when the model returns false, OK ends as Rejected and
    // ShowResourcePicker returns false.
    done(FModel.OkClick(FResult) ? QDialog::Accepted : QDialog::Rejected);
}

bool ShowResourcePicker(TvdResources& resources, TvdResourceList& result, QWidget* owner)
{
    TfrmResourcePicker picker(owner, resources, result);
    // The picker lives only for this call, and its list box gives the collection's refresh link
    // back when it is destroyed.
    return picker.exec() == QDialog::Accepted;
}
