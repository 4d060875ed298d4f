// The print dialog of the calendar views: a list of report definitions, and
// the linked views rendered into the images the report manager prints.
#pragma once
#include "calendar/views/forms/FvdReportManager.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TvdPlannerGrid;

// A view the dialog renders into a report image of a given size.
class IvdReportView {
public:
    virtual ~IvdReportView() = default;
    virtual QImage RenderReportImage(const QSize& size) = 0;
};

// The day view: its image, the shown calendar's caption and the shown date.
class IvdReportDayView : public IvdReportView {
public:
    virtual QString ResourceCaption() const = 0;
    virtual TDateTime ControlDate() const = 0;
};

// A calendar manager's three linked views; any may be none.
class IvdReportCalendarManager {
public:
    virtual ~IvdReportCalendarManager() = default;
    virtual IvdReportDayView* DayView() = 0;
    virtual IvdReportView* TaskGrid() = 0;
    virtual IvdReportView* MultiMonths() = 0;
};

// Any window drawn as it shows, scaled to the image.
class TvdWidgetReportView : public IvdReportView {
public:
    explicit TvdWidgetReportView(QWidget* widget) : FWidget(widget) {}
    QImage RenderReportImage(const QSize& size) override;

private:
    QWidget* FWidget;
};

// The planner's own report rendering (948 x 710 on white).
class TvdPlannerReportView : public IvdReportView {
public:
    explicit TvdPlannerReportView(TvdPlannerGrid* grid) : FGrid(grid) {}
    QImage RenderReportImage(const QSize& size) override;

private:
    TvdPlannerGrid* FGrid;
};

class TfrmPrintDlg : public QDialog {
public:
    explicit TfrmPrintDlg(class TvdPrintDialog* owner, QWidget* parent = nullptr);
    void FormShow();
    void btnPrintClick();
    void btnPreviewClick();
    void DefaultReportManagerNeedData(TvdReportDef& def);

    QLabel* Label1;
    QComboBox* cboReports;
    QPushButton* btnPrint;
    QPushButton* btnPreview;
    QPushButton* BitBtn2;
    TvdReportManager DefaultReportManager;

private:
    bool Run(bool preview);
    TvdPrintDialog* FOwner;
};

class TvdPrintDialog {
public:
    TvdPrintDialog();
    ~TvdPrintDialog();
    // Filled with the four built-ins when read empty.
    TvdReportDefs& DefaultReportDefs();
    TvdReportManager* ReportManager() const { return FReportManager; }
    // Also takes the manager's engine.
    void SetReportManager(TvdReportManager* manager);
    TvdCustomReportEngine* ReportEngine = nullptr;

    void SetCalendarManager(IvdReportCalendarManager* manager) { FCalendarManager = manager; }
    IvdReportCalendarManager* CalendarManager() const { return FCalendarManager; }
    // Each settable alone only while no calendar manager is linked.
    void SetDayViewControl(IvdReportDayView* view);
    void SetTaskGridControl(IvdReportView* view);
    void SetMultiMonths(IvdReportView* view);
    IvdReportView* PlannerGrid = nullptr;
    IvdReportDayView* DayView() const;
    IvdReportView* TaskGrid() const;
    IvdReportView* MultiMonths() const;

    int DefaultReportIndex = 0;
    // 0 none, 1 preview, 2 print, while a report runs.
    int PrintMode = 0;
    std::function<void(TvdPrintDialog*, TfrmPrintDlg*, bool& handled)> OnBeforeShowPrintDialog;
    QWidget* Parent = nullptr;

    // True when the dialog closed with OK after printing.
    bool Execute();

private:
    TvdReportDefs FDefaultReportDefs;
    TvdReportManager* FReportManager = nullptr;
    IvdReportCalendarManager* FCalendarManager = nullptr;
    IvdReportDayView* FDayView = nullptr;
    IvdReportView* FTaskGrid = nullptr;
    IvdReportView* FMultiMonths = nullptr;
};
