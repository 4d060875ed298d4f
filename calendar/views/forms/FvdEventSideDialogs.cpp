/*
 * Asks the user a question in a small modal-style form and keeps the answer as a number that the
 * caller reads after closing. Each constructor builds its controls on the base dialog's Bevel,
 * sets a default choice and then calls FormCreate; LoadCaptions writes to those controls, so it
 * can only run once they exist. Three of the dialogs store their answer in a step that runs on OK,
 * while the recurrence box works it out on request from the dialog result.
 */
#include "calendar/views/forms/FvdEventSideDialogs.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdCustomEvent.h"
#include "calendar/model/CvdEventExtras.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdResources.h"
#include "calendar/views/forms/FvdStringGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The OK button answers through the dialog's own step before it closes.
template <class Dialog>
void RouteOk(Dialog* dialog, void (Dialog::*step)())
{
    // Slots run in connection order, so a direct link from clicked to accept would close the
    // dialog before the step had stored its answer, and accept would then run a second time.
    QObject::disconnect(dialog->btnOk, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(dialog->btnOk, &QPushButton::clicked, dialog, [dialog, step] {
        (dialog->*step)();
        dialog->accept();
    });
}

QLabel* WrappedLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmSharedEventDlg::TfrmSharedEventDlg(QWidget* parent)
    : TfrmBaseDialog(parent), lblPrompt(WrappedLabel(Bevel)), rbAllResources(new QRadioButton(Bevel)),
      rbSelectedGroup(new QRadioButton(Bevel)), rbSelectedResources(new QRadioButton(Bevel))
{
    auto* layout = new QVBoxLayout(Bevel);
    // The casts give the list one element type, which cannot be deduced from a label mixed with
    // buttons.
    for (QWidget* w : {static_cast<QWidget*>(lblPrompt), static_cast<QWidget*>(rbAllResources),
                       static_cast<QWidget*>(rbSelectedGroup), static_cast<QWidget*>(rbSelectedResources)})
        layout->addWidget(w);
    // Radio buttons under one parent exclude each other, so from here on one of the three is
    // checked.
    rbAllResources->setChecked(true);
    // While it stays hidden the user cannot pick it, so ShareMode 1 needs code that shows or
    // checks this button.
    rbSelectedGroup->hide();
    RouteOk(this, &TfrmSharedEventDlg::btnOkClick);
    resize(380, 200);
    FormCreate();
}

void TfrmSharedEventDlg::LoadCaptions()
{
    TfrmBaseDialog::LoadCaptions();
    setWindowTitle(QStringLiteral("Shared Events"));
    lblPrompt->setText(QStringLiteral("You can share an event across resources, with all resources. You can also "
                                      "share an event for selected resources only.  What do you want to do?"));
    rbAllResources->setText(QStringLiteral("Share with all resources"));
    rbSelectedGroup->setText(QStringLiteral("Share with selected resource group(s)"));
    rbSelectedResources->setText(QStringLiteral("Share with selected resources only"));
}

void TfrmSharedEventDlg::btnOkClick()
{
    // OK with the buttons untouched gives 0. Closing without OK skips this step and leaves
    // ShareMode at 3.
    ShareMode = rbAllResources->isChecked()        ? 0
                : rbSelectedGroup->isChecked()     ? 1
                : rbSelectedResources->isChecked() ? 2
                                                   : 3;
}

TfrmRecurDlgBox::TfrmRecurDlgBox(QWidget* parent)
    : TfrmBaseDialog(parent), lblMessage(WrappedLabel(Bevel)), rbOption1(new QRadioButton(Bevel)),
      rbOption2(new QRadioButton(Bevel))
{
    auto* layout = new QVBoxLayout(Bevel);
    layout->addWidget(lblMessage);
    layout->addWidget(rbOption1);
    layout->addWidget(rbOption2);
    // No OK step is routed here, because Choice reads the buttons after the dialog has closed.
    rbOption1->setChecked(true);
    resize(380, 160);
    FormCreate();
}

TfrmRecurDlgBox* TfrmRecurDlgBox::CreateWithTexts(QWidget* owner, const QString& caption, const QString& option2,
                                                  const QString& option1, const QString& message)
{
    // The texts are set after construction so that they replace the default ones. The caller gets
    // a box that has not been run yet, and passes the second option's text before the first's.
    auto* box = new TfrmRecurDlgBox(owner);
    box->setWindowTitle(caption);
    box->lblMessage->setText(message);
    box->rbOption1->setText(option1);
    box->rbOption2->setText(option2);
    return box;
}

void TfrmRecurDlgBox::LoadCaptions()
{
    TfrmBaseDialog::LoadCaptions();
    setWindowTitle(QStringLiteral("Confirm Delete"));
    lblMessage->setText(
        QStringLiteral("Do you want to delete all occurrences of the recurring appointment, or just this one?"));
    rbOption1->setText(QStringLiteral("Delete this occurrence."));
    rbOption2->setText(QStringLiteral("Delete the series."));
}

int TfrmRecurDlgBox::Choice() const
{
    // Checked first because one button is always checked, even after a cancel. With the default
    // texts, 1 means this occurrence and 2 the series; with CreateWithTexts the meaning follows
    // the texts passed in.
    if (result() != QDialog::Accepted)
        return 0;
    return rbOption1->isChecked() ? 1 : 2;
}

TfrmConflictDlg::TfrmConflictDlg(QWidget* parent, const QList<TvdCustomEvent*>& conflicts)
    : TfrmBaseDialog(parent), lblPrompt(WrappedLabel(Bevel)), lblList(new QLabel(Bevel)),
      grdConflicts(new TvdStringGrid(Bevel)), rbCancelAll(new QRadioButton(Bevel)),
      rbIgnoreAndCreate(new QRadioButton(Bevel)), rbCancelAffected(new QRadioButton(Bevel)),
      rbPresentAndDecide(new QRadioButton(Bevel)), FConflicts(conflicts)
{
    // FConflicts is a copy of the list but not of the events, so the events must live as long as
    // the dialog.
    auto* layout = new QVBoxLayout(Bevel);
    layout->addWidget(lblPrompt);
    layout->addWidget(lblList);
    layout->addWidget(grdConflicts, 1);
    for (QRadioButton* r : {rbCancelAll, rbIgnoreAndCreate, rbCancelAffected, rbPresentAndDecide})
        layout->addWidget(r);
    rbCancelAll->setChecked(true);
    grdConflicts->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdConflicts->setSelectionMode(QAbstractItemView::SingleSelection);
    grdConflicts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdConflicts->verticalHeader()->hide();
    grdConflicts->verticalHeader()->setDefaultSectionSize(18);
    // The columns must exist before their widths are set and before FillGrid puts cells into them.
    grdConflicts->setColumnCount(3);
    const int widths[] = {94, 116, 359};
    for (int c = 0; c < 3; ++c)
        grdConflicts->setColumnWidth(c, widths[c]);
    connect(grdConflicts, &QTableWidget::cellDoubleClicked, this, [this] { grdConflictsDblClick(); });
    RouteOk(this, &TfrmConflictDlg::btnOkClick);
    resize(620, 400);
    FormCreate();
    FillGrid();
}

void TfrmConflictDlg::LoadCaptions()
{
    TfrmBaseDialog::LoadCaptions();
    setWindowTitle(QStringLiteral("Conflicting Appointments"));
    lblPrompt->setText(QStringLiteral("The appointments below conflit with the appointment(s) you are attempting to "
                                      "create.  You can view details by double-clicking on the event.  How would you "
                                      "like to proceed?"));
    lblList->setText(QStringLiteral("Previously scheduled appointments"));
    rbCancelAll->setText(QStringLiteral("Do not create the appointment(s)"));
    rbIgnoreAndCreate->setText(QStringLiteral("Ignore and create the appointment(s) anyway"));
    rbCancelAffected->setText(QStringLiteral("Cancel the affected appointment(s)"));
    rbPresentAndDecide->setText(QStringLiteral("Present the conflicting appointment(s) individually and then decide"));
}

void TfrmConflictDlg::FillGrid()
{
    grdConflicts->setHorizontalHeaderLabels(
        {QStringLiteral("Resource"), QStringLiteral("Date"), QStringLiteral("Subject")});
    grdConflicts->setRowCount(int(FConflicts.size()));
    const TFormatProfile profile = FormatProfile();
    const QString format = profile.ShortDateFormat + u' ' + profile.ShortTimeFormat;
    // Row n shows FConflicts[n], and grdConflictsDblClick uses the row as an index into that list,
    // so the rows must not be sorted or moved.
    for (int row = 0; row < FConflicts.size(); ++row) {
        const TvdCustomEvent* item = FConflicts.at(row);
        // An event without a resource gets an empty first cell.
        const QString texts[] = {item->Resource() ? item->Resource()->Caption() : QString(),
                                 FormatDateTime(format, item->StartDateTime()), item->Subject()};
        for (int c = 0; c < 3; ++c)
            grdConflicts->setItem(row, c, new QTableWidgetItem(texts[c]));
    }
    if (!FConflicts.isEmpty())
        grdConflicts->selectRow(0);
}

void TfrmConflictDlg::btnOkClick()
{
    // The last branch needs no test: rbCancelAll starts out checked and the four exclude each
    // other, so 4 means rbPresentAndDecide. Decision stays 0 unless OK is pressed.
    Decision = rbCancelAll->isChecked()         ? 1
               : rbIgnoreAndCreate->isChecked() ? 2
               : rbCancelAffected->isChecked()  ? 3
                                                : 4;
}

void TfrmConflictDlg::grdConflictsDblClick()
{
    const int row = grdConflicts->currentRow();
    // The current row is -1 when no cell is current, for example in an empty grid.
    if (row >= 0 && row < FConflicts.size())
        FConflicts.at(row)->Edit();
}

TfrmApptTemplatePickerDlg::TfrmApptTemplatePickerDlg(QWidget* parent)
    : TfrmBaseDialog(parent), lbxTemplates(new QListWidget(Bevel)), memoDesc(new QPlainTextEdit(Bevel))
{
    auto* layout = new QHBoxLayout(Bevel);
    layout->addWidget(lbxTemplates, 1);
    layout->addWidget(memoDesc, 1);
    memoDesc->setReadOnly(true);
    connect(lbxTemplates, &QListWidget::currentRowChanged, this, [this] { lbxTemplatesClick(); });
    // Goes through the button's click rather than accept, so a double click also runs btnOkClick
    // and Selected is stored before closing.
    connect(lbxTemplates, &QListWidget::itemDoubleClicked, btnOk, &QPushButton::click);
    RouteOk(this, &TfrmApptTemplatePickerDlg::btnOkClick);
    resize(460, 260);
    FormCreate();
}

void TfrmApptTemplatePickerDlg::LoadCaptions()
{
    TfrmBaseDialog::LoadCaptions();
    setWindowTitle(QStringLiteral("Appointment Templates"));
}

void TfrmApptTemplatePickerDlg::SetTemplateList(TvdApptTemplateList& list)
{
    // Only the address is kept, so the list must outlive the dialog's use of it.
    FList = &list;
    lbxTemplates->clear();
    TvdAppointments& templates = list.ApptTemplates();
    // Names are added in list order, which lets a row number serve as the template index in
    // lbxTemplatesClick and in Selected. The cast expects every entry to be a
    // TvdTemplateAppointment.
    for (int i = 0; i < templates.Count(); ++i)
        lbxTemplates->addItem(static_cast<TvdTemplateAppointment*>(templates.GetItem(i))->TemplateName);
}

void TfrmApptTemplatePickerDlg::lbxTemplatesClick()
{
    const int row = lbxTemplates->currentRow();
    // Clearing the list box can report row -1, and no list is set before SetTemplateList; both end
    // here.
    if (!FList || !FList->ApptTemplates().IndexValid(row))
        return;
    memoDesc->setPlainText(static_cast<TvdTemplateAppointment*>(FList->ApptTemplates().GetItem(row))->TemplateDescription);
}

void TfrmApptTemplatePickerDlg::btnOkClick()
{
    // With nothing picked the current row is -1, the same value Selected uses for none.
    Selected = lbxTemplates->currentRow();
}
