/*
 * Lets the user add, remove and open linked files on a working copy of an attachment list.
 * SetAttachments copies the caller's list into FWorking and keeps its address; OK assigns the copy
 * back unless the dialog is view only, and Cancel leaves the caller's list as it was. Entry i of
 * FWorking sits in grid row i with one spare row below, so handlers test the row against the
 * count. The caller's list must live until the dialog is finished.
 */
#include "calendar/views/forms/FvdAttachmentListEditor.h"

#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/forms/FvdControls.h"
#include "calendar/views/forms/FvdStringGrid.h"
#include "foundation/FOpenFiles.h"

#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Column 0 shows the file's small icon 2 pixels in from the cell's corner.
class TIconDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base paints with an empty index, which gives the cell's background and selection but no
    // text or icon of its own; the icon is then drawn at a fixed place.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, QModelIndex());
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull())
            icon.paint(painter, QRect(option.rect.topLeft() + QPoint(2, 2), QSize(16, 16)));
    }
};

const char* const kRemoveQuestion = "You are about to remove the file link. The file remains\rintact in its current "
                                    "location and is not actually deleted. Are\ryou sure you want to remove the "
                                    "selected attachment?";

// The loader is shared by every TvdAttachmentList, so one that is already set is kept. It has to
// be in place before FillRow asks for icons.
void InstallShellIcons()
{
    if (!TvdAttachmentList::IconLoader())
        TvdAttachmentList::IconLoader() = [](const QString& path) {
            return QVariant::fromValue(GetShellFileInfo(path, false).Icon);
        };
}

} // namespace

TfrmAttachmentListEditor::TfrmAttachmentListEditor(QWidget* parent)
    : TfrmBaseDialog(parent), btnAdd(new QPushButton(Bevel)), btnRemove(new QPushButton(Bevel)),
      btnOpen(new QPushButton(Bevel)), ButtonPanel(new QWidget(Bevel)), AttachmentGrid(new TvdStringGrid(Bevel)),
      OpenDialog1(new QFileDialog(this))
{
    InstallShellIcons();
    auto* buttons = new QVBoxLayout(ButtonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {btnAdd, btnRemove, btnOpen}) {
        // Moved from the bevel into the panel, so hiding the panel in SetViewOnly hides the three
        // buttons with it.
        b->setParent(ButtonPanel);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(Bevel);
    layout->addWidget(AttachmentGrid, 1);
    layout->addWidget(ButtonPanel);
    AttachmentGrid->SetFlat(true);
    AttachmentGrid->SetHeaderLine3D(false);
    AttachmentGrid->IndexColumn = 0;
    AttachmentGrid->setColumnCount(3);
    // The first column just holds the icon: 2 pixels of offset and 16 of picture make 18 of its
    // 19. The row height of 20 leaves room in the same way.
    const int widths[] = {19, 210, 469};
    for (int c = 0; c < 3; ++c)
        AttachmentGrid->setColumnWidth(c, widths[c]);
    AttachmentGrid->verticalHeader()->hide();
    AttachmentGrid->verticalHeader()->setDefaultSectionSize(20);
    AttachmentGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AttachmentGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    AttachmentGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AttachmentGrid->setItemDelegateForColumn(0, new TIconDelegate(AttachmentGrid));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
    connect(AttachmentGrid, &QTableWidget::cellDoubleClicked, this, [this] { btnOpenClick(); });
    // The base already links OK to accept. That link is cut so that the list is written back
    // before the dialog closes, and accept runs once.
    disconnect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        btnOkClick();
        accept();
    });
    resize(820, 300);
    // The list is still empty here, so this FillGrid sets the headings, one blank row and disabled
    // buttons.
    FormCreate();
    FillGrid();
}

void TfrmAttachmentListEditor::LoadCaptions()
{
    TfrmBaseDialog::LoadCaptions();
    setWindowTitle(QStringLiteral("Attachments"));
    btnAdd->setText(QStringLiteral("Add..."));
    btnRemove->setText(QStringLiteral("Remove..."));
    btnOpen->setText(QStringLiteral("Open..."));
    OpenDialog1->setWindowTitle(QStringLiteral("Select a file attachment"));
}

// Call before the dialog is shown to the user. The copy keeps later edits away from the caller's
// list, and a new call drops edits made so far.
void TfrmAttachmentListEditor::SetAttachments(TvdAttachmentList& list)
{
    FList = &list;
    FWorking.Assign(list);
    FillGrid();
}

// Double-clicking a row still opens the file, since that link goes to the grid and not to the
// hidden button.
void TfrmAttachmentListEditor::SetViewOnly(bool value)
{
    FViewOnly = value;
    ButtonPanel->setVisible(!value);
}

// Going back to one row drops the rows of removed entries; FillRow then adds rows as it needs
// them.
void TfrmAttachmentListEditor::FillGrid()
{
    AttachmentGrid->clearContents();
    AttachmentGrid->setRowCount(1);
    AttachmentGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("Filename"), QStringLiteral("Location")});
    for (int i = 0; i < FWorking.Count(); ++i)
        FillRow(i);
    UpdateButtons();
}

// Row 0 holds the headings of the original grid; here it is the header, so
// entry i sits in table row i and one empty row stays below the last entry.
void TfrmAttachmentListEditor::FillRow(int index)
{
    // Loaded before Icon(index) is read below.
    FWorking.LoadIcon(index);
    const QFileInfo file(FWorking.Strings(index));
    auto* icon = new QTableWidgetItem;
    icon->setData(Qt::DecorationRole, FWorking.Icon(index));
    AttachmentGrid->setItem(index, 0, icon);
    AttachmentGrid->setItem(index, 1, new QTableWidgetItem(file.fileName()));
    AttachmentGrid->setItem(index, 2, new QTableWidgetItem(QDir::toNativeSeparators(file.path())));
    // Keeps the spare row. With two entries the grid starts at 1 row, grows to 2 after entry 0 and
    // to 3 after entry 1.
    if (index + 1 >= AttachmentGrid->rowCount())
        AttachmentGrid->setRowCount(index + 2);
}

// Looks at the number of entries, not at the selection, so the handlers still have to check the
// current row.
void TfrmAttachmentListEditor::UpdateButtons()
{
    const bool any = FWorking.Count() > 0;
    btnRemove->setEnabled(any);
    btnOpen->setEnabled(any);
}

void TfrmAttachmentListEditor::btnAddClick()
{
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    // The new entry's index is also its row, and FillRow puts it into the grid without rebuilding
    // the other rows.
    const int index = FWorking.Add(OpenDialog1->selectedFiles().constFirst());
    FillRow(index);
    AttachmentGrid->setCurrentCell(index, 1);
    UpdateButtons();
    AttachmentGrid->setFocus();
}

void TfrmAttachmentListEditor::btnRemoveClick()
{
    // The current row is -1 when nothing is selected and equals Count() on the spare row; neither
    // has an entry to remove.
    const int row = AttachmentGrid->currentRow();
    if (row < 0 || row >= FWorking.Count())
        return;
    if (CalendarDialogs().MessageBox(QString(), QLatin1String(kRemoveQuestion), TMessageKind::Confirmation,
                                     pbYes | pbNo)
        != pbYes)
        return;
    FWorking.Delete(row);
    // The entries after the deleted one move up by one, so the whole grid is filled again to keep
    // row and index equal.
    FillGrid();
}

void TfrmAttachmentListEditor::btnOpenClick()
{
    const int row = AttachmentGrid->currentRow();
    if (row < 0 || row >= FWorking.Count())
        return;
    // The shell layer shows its own refusal (a missing file, a program); a
    // desktop opener that did not start is said here.
    const QString path = FWorking.Strings(row);
    // The order matters: the file is tried first, and the message appears only when that failed
    // and there is no refusal text for the path.
    if (!ShellOpenFile(path) && RefusalOfTarget(path).isEmpty())
        CalendarDialogs().MessageBox(QString(), QStringLiteral("\"%1\" could not be opened.").arg(path),
                                     TMessageKind::Error, pbOK);
}

void TfrmAttachmentListEditor::btnOkClick()
{
    // FList is null when SetAttachments was not called, and then there is nowhere to write.
    if (FList && !FViewOnly)
        FList->Assign(FWorking);
}
