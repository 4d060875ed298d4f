/*
 * Turns the linked calendar views into report images and runs the print dialog around them.
 * TvdPrintDialog::Execute chooses the report manager, lends it an image source where it has none,
 * and shows TfrmPrintDlg, whose buttons print or preview the chosen definition.
 * DefaultReportManagerNeedData renders each view at its size in the definition and stores the
 * images by section. The form lives only as long as Execute, so what was lent or replaced is put
 * back before it returns.
 */
#include "calendar/views/forms/FvdPrintDialog.h"

#include "calendar/model/CvdFormatProfile.h"
#include "calendar/views/forms/FvdPlannerGrid.h"
#include "foundation/IUiPrompts.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

QImage TvdWidgetReportView::RenderReportImage(const QSize& size)
{
    // A hidden part of the calendar screen prints as blank paper.
    if (!FWidget || FWidget->size().isEmpty()) {
        QImage blank(size, QImage::Format_RGB32);
        blank.fill(Qt::white);
        return blank;
    }
    // Painted at the widget's present size and then stretched to the size asked for without
    // keeping proportions: a 400 x 300 widget put into 200 x 300 comes out half as wide.
    QImage image(FWidget->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    FWidget->render(&image);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage TvdPlannerReportView::RenderReportImage(const QSize& size)
{
    TvdPlannerGridModel& model = FGrid->Model();
    // The grid renders its report image only while a report manager is linked.
    static IvdReportManager linked;
    IvdReportManager* previous = model.ReportManager;
    if (!previous)
        model.ReportManager = &linked;
    FGrid->RenderForReport(true);
    model.ReportManager = previous;
    return FGrid->PrintImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// --- the dialog form

TfrmPrintDlg::TfrmPrintDlg(TvdPrintDialog* owner, QWidget* parent) : QDialog(parent), FOwner(owner)
{
    setWindowTitle(QStringLiteral("Print"));
    setFixedSize(462, 98);
    Label1 = new QLabel(QStringLiteral("Reports"), this);
    Label1->move(12, 12);
    cboReports = new QComboBox(this);
    cboReports->setGeometry(12, 30, 438, 24);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnPrint->setGeometry(208, 64, 75, 25);
    btnPrint->setDefault(true);
    btnPreview = new QPushButton(QStringLiteral("Preview..."), this);
    btnPreview->setGeometry(291, 64, 75, 25);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn2->setGeometry(374, 64, 75, 25);
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnPreview, &QPushButton::clicked, this, [this] { btnPreviewClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    DefaultReportManager.OnNeedData = [this](TvdReportDef& def) { DefaultReportManagerNeedData(def); };
}

// Fills the list when the dialog is shown, not in the constructor, because Execute settles the
// manager only after the form exists. Row i of the list is definition i, which Run relies on.
void TfrmPrintDlg::FormShow()
{
    cboReports->clear();
    if (TvdReportManager* manager = FOwner->ReportManager())
        for (int i = 0; i < manager->ReportDefs.Count(); ++i)
            cboReports->addItem(manager->ReportDefs.GetItem(i).ReportDisplayName);
    // A default index past the end falls back to the first report. An empty list still has no
    // current row, and Run then returns false.
    cboReports->setCurrentIndex(FOwner->DefaultReportIndex < cboReports->count() ? FOwner->DefaultReportIndex : 0);
}

bool TfrmPrintDlg::Run(bool preview)
{
    TvdReportManager* manager = FOwner->ReportManager();
    const int index = cboReports->currentIndex();
    if (!manager || index < 0 || index >= manager->ReportDefs.Count())
        return false;
    // 1 while previewing, 2 while printing, and 0 again as soon as the call returns.
    FOwner->PrintMode = preview ? 1 : 2;
    QString error;
    const bool ok = manager->PrintReportDef(manager->ReportDefs.GetItem(index), preview, &error);
    FOwner->PrintMode = 0;
    if (!ok && !error.isEmpty())
        UiPrompts().ShowMessage(error, TMessageKind::Error);
    return ok;
}

void TfrmPrintDlg::btnPrintClick()
{
    // The dialog closes only after a successful print, so Execute returns true only then. A failed
    // print or a preview leaves it open.
    if (Run(false))
        accept();
}

void TfrmPrintDlg::btnPreviewClick()
{
    Run(true);
}

void TfrmPrintDlg::DefaultReportManagerNeedData(TvdReportDef& def)
{
    TvdReportManager* manager = FOwner->ReportManager();
    if (!manager)
        return;
    const auto render = [&](IvdReportView* view, const TReportImagePos& pos, int section) {
        // A missing view or an invisible position leaves that section's image as it was. Sections
        // are 0 for the day view, 1 for tasks, 2 for months and 3 for the planner.
        if (view && pos.Visible)
            manager->SectionBitmaps[size_t(section)] = view->RenderReportImage(QSize(pos.Width, pos.Height));
    };
    // Without a day view the definition keeps its own two headings.
    if (IvdReportDayView* day = FOwner->DayView()) {
        def.Heading3 = day->ResourceCaption();
        def.Heading2 = FormatDateTime(FormatProfile().LongDateFormat, day->ControlDate());
        render(day, def.DayViewPos, 0);
    }
    render(FOwner->TaskGrid(), def.TaskGridPos, 1);
    render(FOwner->MultiMonths(), def.MonthPos, 2);
    // The planner renders whatever its position says.
    if (IvdReportView* planner = FOwner->PlannerGrid) {
        const TReportImagePos& pos = def.PlannerPos;
        manager->SectionBitmaps[3] = planner->RenderReportImage(QSize(pos.Width, pos.Height));
    }
}

// --- the component

TvdPrintDialog::TvdPrintDialog() = default;
TvdPrintDialog::~TvdPrintDialog() = default;

TvdReportDefs& TvdPrintDialog::DefaultReportDefs()
{
    // Filled from the built-in reports on first use. Changes by the caller last as long as at
    // least one definition is left; an emptied list is filled again.
    if (FDefaultReportDefs.Count() == 0)
        FDefaultReportDefs = BuiltInReportDefs();
    return FDefaultReportDefs;
}

// Takes over the manager's engine too. Passing null unlinks the manager but keeps the present
// engine.
void TvdPrintDialog::SetReportManager(TvdReportManager* manager)
{
    FReportManager = manager;
    if (manager)
        ReportEngine = manager->ReportEngine;
}

void TvdPrintDialog::SetDayViewControl(IvdReportDayView* view)
{
    // While a calendar manager is linked the views come from it, and a view set directly is
    // ignored. The same holds for the two setters below.
    if (!FCalendarManager)
        FDayView = view;
}

void TvdPrintDialog::SetTaskGridControl(IvdReportView* view)
{
    if (!FCalendarManager)
        FTaskGrid = view;
}

void TvdPrintDialog::SetMultiMonths(IvdReportView* view)
{
    if (!FCalendarManager)
        FMultiMonths = view;
}

IvdReportDayView* TvdPrintDialog::DayView() const
{
    return FCalendarManager ? FCalendarManager->DayView() : FDayView;
}

IvdReportView* TvdPrintDialog::TaskGrid() const
{
    return FCalendarManager ? FCalendarManager->TaskGrid() : FTaskGrid;
}

IvdReportView* TvdPrintDialog::MultiMonths() const
{
    return FCalendarManager ? FCalendarManager->MultiMonths() : FMultiMonths;
}

// Returns true when the form was accepted; a handler that sets handled skips the form, and the
// result is false.
bool TvdPrintDialog::Execute()
{
    TfrmPrintDlg form(this, Parent);
    form.DefaultReportManager.ReportDefs.CopyReportDefs(DefaultReportDefs());
    TvdReportManager* remembered = FReportManager;
    if (FReportManager)
        form.DefaultReportManager.ReportEngine = FReportManager->ReportEngine;
    // The linked manager's engine comes first, this component's own is the fallback.
    if (!form.DefaultReportManager.ReportEngine)
        form.DefaultReportManager.ReportEngine = ReportEngine;
    bool borrowedNeedData = false;
    // Without a manager, or with one that has no reports, the form's own manager with the copied
    // definitions stands in until the end of this method.
    if (!FReportManager || FReportManager->ReportDefs.Count() == 0) {
        FReportManager = &form.DefaultReportManager;
        ReportEngine = FReportManager->ReportEngine;
    } else if (!FReportManager->OnNeedData) {
        // A host's manager without a source of images of its own takes the linked views'.
        FReportManager->OnNeedData = [&form](TvdReportDef& def) { form.DefaultReportManagerNeedData(def); };
        borrowedNeedData = true;
    }
    bool handled = false;
    if (OnBeforeShowPrintDialog)
        OnBeforeShowPrintDialog(this, &form, handled);
    bool result = false;
    if (!handled) {
        form.FormShow();
        result = form.exec() == QDialog::Accepted;
    }
    // The borrowed handler refers to the local form, so it must not stay in the host's manager
    // after this method.
    if (borrowedNeedData)
        FReportManager->OnNeedData = nullptr;
    // FReportManager may point into the form at this moment, so the remembered manager, or null,
    // goes back before the form is destroyed.
    FReportManager = remembered;
    return result;
}
