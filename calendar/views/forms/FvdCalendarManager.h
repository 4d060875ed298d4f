// The calendar screen in one panel: a heading, the day view, a side panel of
// month calendar over task pad, two splitters that snap to whole months and
// a status bar, laid out by the options the shell sets. The rules sit in
// calendar/views/CvdCalendarManager.
#pragma once
#include "calendar/model/forms/FvdDrawPanel.h"
#include "calendar/views/CvdCalMgrSettings.h"
#include "calendar/views/CvdCalendarManager.h"
#include "calendar/views/CvdCalendarProps.h"
#include "calendar/views/CvdStyleViews.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdMultiMonths.h"
#include "calendar/views/forms/FvdTaskGrid.h"

#include <QFrame>

class QLabel;
class TvdCWToolBar;
class TvdCalendarManager;
class TvdDataAction;
class TvdResources;
class TvdStyle;

class TvdCalMgrDayViewControl : public TvdDayViewControl {
public:
    using TvdDayViewControl::TvdDayViewControl;
};

class TvdCalMgrMultiMonths : public TvdMultiMonths, public IvdMonthSnapper {
public:
    using TvdMultiMonths::TvdMultiMonths;
    void FitToSize(int& width, int& height) const override { Model().FitToSize(width, height); }
};

class TvdCalMgrTaskGridControl : public TvdTaskGridControl {
public:
    using TvdTaskGridControl::TvdTaskGridControl;
};

class TvdCalMgrPanel : public QFrame {
public:
    explicit TvdCalMgrPanel(QWidget* parent);
};

// The black bar that shows where a dragged splitter will land.
class TvdSplitterMarker : public QWidget {
public:
    explicit TvdSplitterMarker(QWidget* parent);
    void AttachToSplitter(QWidget* splitter);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A splitter with no live feedback: the drag moves the marker, the release applies.
class TvdSplitter : public QWidget {
public:
    TvdSplitter(TvdCalendarManager& manager, Qt::Orientation orientation, QWidget* parent);
    Qt::Orientation Orientation() const { return FOrientation; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TvdCalendarManager& FManager;
    Qt::Orientation FOrientation;
    QPoint FPress;
    int FStartSize = 0;
    bool FDragging = false;
};

// A heading caption as the manager shows it.
class TvdTitle {
public:
    explicit TvdTitle(TvdDrawPanel& panel);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    TTitleAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TTitleAlignment value);
    bool Visible() const;
    void SetVisible(bool value);
    std::function<void()> OnLayoutChange;

private:
    TvdDrawPanel& FPanel;
    QString FCaption;
    TTitleAlignment FAlignment = taLeft;
};

class TvdCalendarManager : public QWidget, public IvdStyledManager {
public:
    TvdCalendarManager(TvdResources& resources, TvdDataAction* dataAction, QWidget* parent = nullptr);
    ~TvdCalendarManager() override;

    // The published settings, handed to the day view and the task pad.
    TvdCalMgrSettings& Settings() { return FSettings; }
    // The month calendar's settings.
    TvdCalendarProps& Calendar() { return FCalendar; }
    TvdFont& DateRangeFont() { return FDateRangeFont; }
    // The manager's hints follow the day view's EventHint.
    bool ShowHint() const { return FShowHint; }
    void SetDateRangeFont(const TvdFont& value);
    // A linked component goes away: every setting that refers to it is cleared.
    void RemoveComponent(const void* component) { FSettings.RemoveComponent(component); }

    // Styles: the one at StyleIndex, else the style control's active one.
    TvdStyle* GetStyle() const;
    void ApplyStyle();
    int StyleIndex() const { return FStyleIndex; }
    void SetStyleIndex(int value);
    // The style's colour while one is in effect, else the manager's own.
    TColor Color() const;
    void SetColor(TColor value);
    // IvdStyledManager
    void SetStyleControl(TvdStyleControl* control) override;
    TvdStyleControl* StyleControl() const override { return FStyleControl; }
    void StyleChanged() override;
    IvdStyledDayView* DayView() const override;

    TCalendarManagerOptions Options() const { return FLayout.Options(); }
    void SetOptions(TCalendarManagerOptions options);
    const TvdCalendarManagerLayout& Layout() const { return FLayout; }
    int SavedSidePanelWidth() const { return FLayout.SavedSidePanelWidth; }

    bool Loading() const { return FLoading.Loading(); }
    void SetLoading(bool value) { FLoading.SetLoading(value); }
    virtual bool CanFireEvents() const { return FLoading.CanFireEvents(); }
    TDateTime CalMgrDate() const { return FCalMgrDate; }
    void SetCalMgrDate(TDateTime date);
    // The steps after the calendars are in place: current calendar, date,
    // side panel, focus and the working day's start in view.
    void AfterLoad();
    void CollapseSidePanel();
    // The task pad shows the current calendar's tasks.
    void BindTaskGridToResource();

    TvdTitle& Heading() { return FHeading; }
    TvdDrawPanel* HeadingPanel() const { return FHeadingPanel; }
    // The toolbar above the day view, linked to it.
    TvdCWToolBar* ToolBar() const { return FToolBar; }
    TvdCalMgrDayViewControl* DayViewControl() const { return FDayView; }
    TvdCalMgrMultiMonths* MultiMonths() const override { return FMultiMonths; }
    TvdCalMgrTaskGridControl* TaskControl() const override { return FTaskControl; }
    TvdCalMgrPanel* SidePanel() const { return FSidePanel; }
    TvdSplitter* VerticalSplitter() const { return FVSplitter; }
    TvdSplitter* HorizontalSplitter() const { return FHSplitter; }
    TvdSplitterMarker* Marker() const { return FMarker; }
    QWidget* StatusBar() const { return FStatusBar; }
    QString StatusText(int panel) const;

    // The manager's own events; the sender is the inner control. None fires while loading.
    std::function<void(QWidget* sender, bool& canCreate)> OnBeforeApptCreate, OnBeforeTaskCreate;
    std::function<void(QWidget* sender, TvdAppointment*, bool& allow)> OnBeforeApptEdit, OnBeforeApptDelete,
        OnBeforeApptDrag;
    std::function<void(QWidget* sender, TvdAppointment*)> OnAfterApptCreate, OnAfterApptEdit, OnAfterApptDrag;
    std::function<void(QWidget* sender)> OnAfterApptDelete, OnAfterTaskDelete;
    std::function<void(QWidget* sender, TvdTask*, bool& allow)> OnBeforeTaskEdit, OnBeforeTaskDelete;
    std::function<void(QWidget* sender, TvdTask*)> OnAfterTaskCreate, OnAfterTaskEdit, OnAfterTaskResourceChange;
    std::function<void(QWidget* sender, TvdTask*, TvdResource* from, TvdResource* to, bool& allow)>
        OnBeforeTaskResourceChange;
    std::function<void(TvdAppointment*, bool& handled, bool& saveChanges)> OnBeforeShowApptEditor;
    std::function<void(TvdTask*, bool& handled, bool& saveChanges)> OnBeforeShowTaskEditor;
    std::function<void(TvdCalendarManager*)> OnViewKindChange;
    std::function<void(TvdCalendarManager*, const QString& caption, TDateTime first, TDateTime last)>
        OnDateRangeChange;

    // A splitter's drag: where it would land, shown by the marker; and the release.
    void SplitterMoving(TvdSplitter& splitter, int proposedSize);
    void SplitterReleased(TvdSplitter& splitter);
    int SplitterSize(const TvdSplitter& splitter) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void Arrange();
    void ArrangeSidePanel();
    // FvdCalendarManagerEvents.cpp
    void WireApptEvents();
    void WireTaskEvents();
    void DayViewKindChanged();
    void DayViewRangeChanged(const QString& caption, TDateTime first, TDateTime last);
    bool DropOutsideDayView(QPoint global);
    // The month calendar shows the current grid's range.
    void SyncMonths();
    void MultiMonthsSelectDays();
    void FocusCurrentGrid();

    TvdCalendarManagerLayout FLayout;
    TvdCalMgrLoading FLoading;
    TDateTime FCalMgrDate = 0;
    TvdResource* FBoundResource = nullptr;
    int FSnappedSize = -1;
    bool FSyncingDates = false;

    TvdSplitterMarker* FMarker;
    TvdDrawPanel* FHeadingPanel;
    QFrame* FBevel;
    QWidget* FStatusBar;
    QLabel* FStatusPanels[3];
    TvdCalMgrPanel* FSidePanel;
    TvdSplitter* FVSplitter;
    TvdCalMgrDayViewControl* FDayView;
    TvdCalMgrMultiMonths* FMultiMonths;
    TvdCalMgrTaskGridControl* FTaskControl;
    TvdSplitter* FHSplitter;
    TvdCWToolBar* FToolBar;
    TvdTitle FHeading;
    TvdCalMgrSettings FSettings;
    TvdCalendarProps FCalendar;
    TvdFont FDateRangeFont;
    TvdStyleControl* FStyleControl = nullptr;
    int FStyleIndex = -1;
    TColor FColor = clBtnFace;
    bool FShowHint = false;
    bool FDestroying = false;
    bool FApplyingStyle = false;
};
