// Named style sets of the calendar views. Views copy nothing: at paint time
// each asks for its current style and reads the part it needs.
#pragma once
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdFont.h"
#include "calendar/model/CvdSmallClasses.h"
#include "calendar/views/CvdStyleViews.h"

#include <memory>

class TvdRowAttribute;
class TvdRowAttributeControl;
class TvdStyle;

// A font, a back colour and a gradient; linked to a view, each repaints it.
class TvdCanvasStyle {
public:
    // Only the starting back colour is chosen here. No view is linked yet, so changes made before
    // LinkView are stored without a repaint.
    explicit TvdCanvasStyle(TColor backColor = clWindow);
    TvdFont& Font() { return FFont; }
    void SetFont(const TvdFont& value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor value);
    TvdGradient& Gradient() { return FGradient; }
    // Can be called again at any time: the new view replaces the old one, and null unlinks. The
    // canvas does not own the view.
    void LinkView(IvdStyledView* view);

private:
    void Repaint() const;
    TvdFont FFont;
    TColor FBackColor;
    TvdGradient FGradient;
    // A copy of the pointer, not a lookup through the control, so it is only as current as the
    // last LinkView call.
    IvdStyledView* FView = nullptr;
};

// Common base of the parts of a style, one part for each kind of view. A derived class names its
// view through View(); Changed notifies that view, and LinkToView passes it on to the canvases.
class TvdCustomGridStyle {
public:
    TvdCustomGridStyle(TvdStyleControl& control, TvdStyle& style) : FControl(control), FStyle(style) {}
    virtual ~TvdCustomGridStyle() = default;
    // Looked up on each call in the derived classes, so Changed follows the control's present view
    // without being linked again. Null means there is nobody to notify.
    virtual IvdStyledView* View() const { return nullptr; }
    // Repaints the styled view when there is one.
    virtual void Changed();
    // Overrides must renew every view pointer their canvases hold, and must accept a null View(),
    // because the control also calls this after a view has been removed.
    virtual void LinkToView() {}

protected:
    // The control owns the collection of styles and each style owns its parts, so this reference
    // is meant to last as long as the part.
    TvdStyleControl& FControl;
    TvdStyle& FStyle;
};

// Canvas edits and the appointment shadow reach the day view as StyleChanged, while the all-day
// panel switch goes through the view's own SetShowAllDayPanel.
class TvdDayViewStyle : public TvdCustomGridStyle {
public:
    using TvdCustomGridStyle::TvdCustomGridStyle;
    IvdStyledView* View() const override;
    void LinkToView() override;
    TvdCanvasStyle& ResourceNameCanvasStyle() { return FResourceName; }
    TvdCanvasStyle& ResourceDateCanvasStyle() { return FResourceDate; }
    TvdCanvasStyle& ResourceAllDayCanvasStyle() { return FResourceAllDay; }
    TvdCanvasStyle& TimeBarCanvasStyle() { return FTimeBar; }
    bool ShowAllDayPanel() const { return FShowAllDayPanel; }
    // Ignored without a linked day view control.
    void SetShowAllDayPanel(bool value);
    bool AppointmentShadow() const { return FAppointmentShadow; }
    void SetAppointmentShadow(bool value);

private:
    TvdCanvasStyle FResourceName, FResourceDate, FResourceAllDay, FTimeBar;
    bool FShowAllDayPanel = true;
    bool FAppointmentShadow = false;
};

// Colour settings are announced through Changed and header edits through the canvas's own link;
// both end in StyleChanged on the task view.
class TvdTaskViewStyle : public TvdCustomGridStyle {
public:
    using TvdCustomGridStyle::TvdCustomGridStyle;
    IvdStyledView* View() const override;
    void LinkToView() override { FHeader.LinkView(View()); }
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool ColumnsUseParentColor() const { return FColumnsUseParentColor; }
    void SetColumnsUseParentColor(bool value);
    TvdCanvasStyle& HeaderCanvasStyle() { return FHeader; }

private:
    TColor FColor = clWindow;
    bool FColumnsUseParentColor = false;
    TvdCanvasStyle FHeader{clBtnFace};
};

// The header reports through its canvas link, edits of the fonts through handlers set in
// LinkToView, and the plain public values only when written with Set.
class TvdMultiMonthStyle : public TvdCustomGridStyle {
public:
    TvdMultiMonthStyle(TvdStyleControl& control, TvdStyle& style);
    IvdStyledView* View() const override;
    void LinkToView() override;
    TvdFont& Font() { return FFont; }
    void SetFont(const TvdFont& value);
    TvdFont& MonthHeadingFont() { return FMonthHeadingFont; }
    void SetMonthHeadingFont(const TvdFont& value);
    TvdFont& WeekNumberFont() { return FWeekNumberFont; }
    void SetWeekNumberFont(const TvdFont& value);
    TvdCanvasStyle& HeaderCanvasStyle() { return FHeader; }
    bool ShowWeekNumber() const { return FShowWeekNumber; }
    // Only with a linked month.
    void SetShowWeekNumber(bool value);
    // The colour and switch values, by their property names.
    bool ShowGridLines = false;
    // Assigning such a field directly tells no view; write style.Set(style.LineColor, value) to
    // store and notify in one step.
    TColor LineColor = clBlack;
    TColor TrailDaysFontColor = clBtnShadow;
    TColor DisabledDayColor = SystemColor(11); // clInactiveBorder
    TColor Color = clWindow;
    TColor DayHeadingColor = clBtnFace;
    TColor DayBorderColor = clBtnShadow;
    TColor MonthHeadingColor = clBtnFace;
    bool MonthHeadingHanging = true;
    TColor WeekEndColor = clWindow;
    TColor WeekEndFontColor = clBlack;
    // Writers of the plain values above: store, then Changed.
    template <class T>
    void Set(T& field, T value)
    {
        // T is deduced from both arguments, so the value must have exactly the field's type or the
        // call does not compile.
        field = value;
        Changed();
    }

private:
    void CopyFont(TvdFont& target, const TvdFont& value);
    TvdFont FFont, FMonthHeadingFont, FWeekNumberFont;
    TvdCanvasStyle FHeader{clWindow};
    bool FShowWeekNumber = false;
};

class TvdCalendarManagerStyle : public TvdCustomGridStyle {
public:
    using TvdCustomGridStyle::TvdCustomGridStyle;
    IvdStyledView* View() const override;
    void LinkToView() override { FHeader.LinkView(View()); }
    TColor Color = clBtnFace;
    bool ShowStatusBar = true;
    TColor StatusBarColor = clBtnFace;
    bool ShowHeading = true;
    TvdCanvasStyle& HeaderCanvasStyle() { return FHeader; }
    template <class T>
    void Set(T& field, T value)
    {
        // Pass a field of this same object: the value is stored wherever the reference points, but
        // only this part's own view is notified.
        field = value;
        Changed();
    }

private:
    TvdCanvasStyle FHeader{clBtnShadow};
};

class TvdStyles;

// One named set: four parts, created and linked in the constructor and never replaced, plus the
// settings that belong to no single view.
class TvdStyle : public TvdCollectionItem {
public:
    explicit TvdStyle(TvdCollection& collection);
    ~TvdStyle() override;
    TvdStyles& Styles() const;
    // A plain field, so renaming notifies nobody by itself. While it is empty, DisplayName gives
    // the class name instead.
    QString Name;
    QString DisplayName() const;
    TvdDayViewStyle& DayViewStyle() { return *FDayView; }
    TvdTaskViewStyle& TaskViewStyle() { return *FTaskView; }
    TvdMultiMonthStyle& MultiMonthStyle() { return *FMultiMonth; }
    TvdCalendarManagerStyle& CalendarManagerStyle() { return *FManager; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    int ActiveRowAttributeIndex() const { return FActiveRowAttributeIndex; }
    void SetActiveRowAttributeIndex(int value);
    TvdRowAttribute* ActiveRowAttribute() const;

private:
    // Handlers inside the parts capture the address of their part or canvas. Holding the parts by
    // pointer keeps those addresses fixed for the life of the style.
    std::unique_ptr<TvdDayViewStyle> FDayView;
    std::unique_ptr<TvdTaskViewStyle> FTaskView;
    std::unique_ptr<TvdMultiMonthStyle> FMultiMonth;
    std::unique_ptr<TvdCalendarManagerStyle> FManager;
    bool FFlat = false;
    // May point at no row attribute at all; ActiveRowAttribute then returns null, so its callers
    // must test the result.
    int FActiveRowAttributeIndex = 0;
};

// The styles of one control. A change to any item applies the active style again, even if the
// changed item is another one.
class TvdStyles : public TvdCollection {
public:
    explicit TvdStyles(TvdStyleControl& control);
    TvdStyleControl& StyleControl() const { return FControl; }
    // The cast relies on the constructor naming TvdStyle as the item class. Callers here test
    // IndexValid or stay below Count first.
    TvdStyle* GetItem(int index) const { return static_cast<TvdStyle*>(TvdCollection::GetItem(index)); }
    TvdStyle* Add() { return static_cast<TvdStyle*>(TvdCollection::Add()); }
    // An optional view repainted on every change.
    IvdStyledView* RepaintView = nullptr;
    void Update(TvdCollectionItem* item) override;

private:
    TvdStyleControl& FControl;
};

// Joins the styles to the views: it owns the former, points to the latter, and relinks every style
// whenever one of its views is set or removed.
class TvdStyleControl {
public:
    TvdStyleControl();
    ~TvdStyleControl();
    TvdStyles& Styles() { return *FStyles; }
    // Null when the index matches no style, for example while the collection is empty, so callers
    // must test it.
    TvdStyle* ActiveStyle() const;
    int ActiveStyleIndex() const { return FActiveStyleIndex; }
    void SetActiveStyleIndex(int value);
    void ApplyActiveStyle();

    IvdStyledManager* CalendarManager() const { return FManager; }
    // Also replaces the day, task and month views with the manager's own. To combine a manager
    // with a separate view, set the manager first.
    void SetCalendarManager(IvdStyledManager* value);
    IvdStyledDayView* DayViewControl() const { return FDayView; }
    void SetDayViewControl(IvdStyledDayView* value);
    IvdStyledView* TaskControl() const { return FTaskControl; }
    void SetTaskControl(IvdStyledView* value);
    IvdStyledMonth* MultiMonths() const { return FMultiMonths; }
    void SetMultiMonths(IvdStyledMonth* value);
    TvdRowAttributeControl* RowAttributeControl() const { return FRowAttributes; }
    void SetRowAttributeControl(TvdRowAttributeControl* value);
    // A linked view or row-attribute control is going away: forgotten.
    void RemoveView(IvdStyledView* view);
    // A control other than the linked one is ignored, so a late call from a replaced one does no
    // harm to the present link.
    void RemoveRowAttributeControl(TvdRowAttributeControl* control);

private:
    void LinkParts(void (*link)(TvdStyle&));
    void GiveRowAttributesToDayView();
    std::unique_ptr<TvdStyles> FStyles;
    int FActiveStyleIndex = 0;
    // This pointer and the four below are borrowed and may be null; whoever owns the objects must
    // have them removed here before destroying them.
    IvdStyledManager* FManager = nullptr;
    IvdStyledDayView* FDayView = nullptr;
    IvdStyledView* FTaskControl = nullptr;
    IvdStyledMonth* FMultiMonths = nullptr;
    TvdRowAttributeControl* FRowAttributes = nullptr;
    bool FDestroying = false;
};

// The view's current style: its own index in its style control, else the
// active style, else none.
TvdStyle* CurrentStyleOf(const TvdStyleControl* control, int styleIndex);
