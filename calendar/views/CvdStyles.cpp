/*
 * Holds sets of display settings for the day, task, month and manager views and notifies those
 * views when a setting or the chosen set changes. A typical setter stores its value and ends in
 * StyleChanged on the linked view, which then reads what it needs from its current style. The
 * control owns the styles but only borrows the views. Canvas parts keep their own copy of a view
 * pointer, so a change of view has to be followed by LinkToView on every style. A view about to be
 * destroyed must first be reported through RemoveView or replaced.
 */
#include "calendar/views/CvdStyles.h"

#include "calendar/views/CvdRowAttributes.h"

TvdCanvasStyle::TvdCanvasStyle(TColor backColor) : FBackColor(backColor) {}

void TvdCanvasStyle::SetFont(const TvdFont& value)
{
    // The handler belongs to this canvas, not to the value, so it is put back after the
    // assignment; otherwise later edits through Font() could reach the wrong view or none.
    auto onChange = FFont.OnChange;
    FFont = value;
    FFont.OnChange = onChange;
    Repaint();
}

void TvdCanvasStyle::SetBackColor(TColor value)
{
    FBackColor = value;
    Repaint();
}

void TvdCanvasStyle::LinkView(IvdStyledView* view)
{
    FView = view;
    // Both handlers capture this, so the canvas must keep its address while linked. They read
    // FView when they fire, so linking to null silences them.
    FFont.OnChange = [this] { Repaint(); };
    FGradient.RepaintControl = [this] { Repaint(); };
}

void TvdCanvasStyle::Repaint() const
{
    if (FView)
        FView->StyleChanged();
}

void TvdCustomGridStyle::Changed()
{
    if (IvdStyledView* view = View())
        view->StyleChanged();
}

IvdStyledView* TvdDayViewStyle::View() const
{
    return FControl.DayViewControl();
}

void TvdDayViewStyle::LinkToView()
{
    for (TvdCanvasStyle* canvas : {&FResourceName, &FResourceDate, &FResourceAllDay, &FTimeBar})
        canvas->LinkView(View());
}

void TvdDayViewStyle::SetShowAllDayPanel(bool value)
{
    // Without a day view the value is dropped, not kept for a view linked later.
    IvdStyledDayView* view = FControl.DayViewControl();
    if (!view)
        return;
    FShowAllDayPanel = value;
    view->SetShowAllDayPanel(value);
}

void TvdDayViewStyle::SetAppointmentShadow(bool value)
{
    FAppointmentShadow = value;
    Changed();
}

IvdStyledView* TvdTaskViewStyle::View() const
{
    return FControl.TaskControl();
}

void TvdTaskViewStyle::SetColor(TColor value)
{
    FColor = value;
    Changed();
}

void TvdTaskViewStyle::SetColumnsUseParentColor(bool value)
{
    FColumnsUseParentColor = value;
    Changed();
}

TvdMultiMonthStyle::TvdMultiMonthStyle(TvdStyleControl& control, TvdStyle& style)
    : TvdCustomGridStyle(control, style)
{
}

IvdStyledView* TvdMultiMonthStyle::View() const
{
    return FControl.MultiMonths();
}

void TvdMultiMonthStyle::LinkToView()
{
    FHeader.LinkView(View());
    // These handlers go through Changed, which looks up the month view at that moment; only
    // FHeader holds a pointer that must be renewed for a new view.
    for (TvdFont* font : {&FFont, &FMonthHeadingFont, &FWeekNumberFont})
        font->OnChange = [this] { Changed(); };
}

void TvdMultiMonthStyle::CopyFont(TvdFont& target, const TvdFont& value)
{
    auto onChange = target.OnChange;
    target = value;
    target.OnChange = onChange;
}

void TvdMultiMonthStyle::SetFont(const TvdFont& value)
{
    CopyFont(FFont, value);
}

void TvdMultiMonthStyle::SetMonthHeadingFont(const TvdFont& value)
{
    CopyFont(FMonthHeadingFont, value);
    Changed();
}

void TvdMultiMonthStyle::SetWeekNumberFont(const TvdFont& value)
{
    CopyFont(FWeekNumberFont, value);
    Changed();
}

void TvdMultiMonthStyle::SetShowWeekNumber(bool value)
{
    IvdStyledMonth* month = FControl.MultiMonths();
    if (!month)
        return;
    FShowWeekNumber = value;
    month->SetWeekNumbers(value);
}

IvdStyledView* TvdCalendarManagerStyle::View() const
{
    return FControl.CalendarManager();
}

TvdStyle::TvdStyle(TvdCollection& collection) : TvdCollectionItem(collection)
{
    // The control is reached through the owning collection, so that collection must be a
    // TvdStyles.
    TvdStyleControl& control = Styles().StyleControl();
    FDayView = std::make_unique<TvdDayViewStyle>(control, *this);
    FTaskView = std::make_unique<TvdTaskViewStyle>(control, *this);
    FMultiMonth = std::make_unique<TvdMultiMonthStyle>(control, *this);
    FManager = std::make_unique<TvdCalendarManagerStyle>(control, *this);
    // Gives a style added after the views were set its view pointers; for views set later,
    // LinkParts does the same.
    FDayView->LinkToView();
    FTaskView->LinkToView();
    FMultiMonth->LinkToView();
    FManager->LinkToView();
}

TvdStyle::~TvdStyle() = default;

TvdStyles& TvdStyle::Styles() const
{
    return static_cast<TvdStyles&>(Collection());
}

QString TvdStyle::DisplayName() const
{
    return Name.isEmpty() ? QStringLiteral("TvdStyle") : Name;
}

void TvdStyle::SetFlat(bool value)
{
    FFlat = value;
    Changed();
}

void TvdStyle::SetActiveRowAttributeIndex(int value)
{
    FActiveRowAttributeIndex = value;
    Changed();
}

TvdRowAttribute* TvdStyle::ActiveRowAttribute() const
{
    // SetActiveRowAttributeIndex stores any number and the row attributes can change afterwards,
    // so the index is checked on each read.
    TvdRowAttributeControl* control = Styles().StyleControl().RowAttributeControl();
    if (!control || !control->RowAttributes().IndexValid(FActiveRowAttributeIndex))
        return nullptr;
    return control->RowAttributes().GetItem(FActiveRowAttributeIndex);
}

TvdStyles::TvdStyles(TvdStyleControl& control) : TvdCollection(ItemClass<TvdStyle>()), FControl(control) {}

void TvdStyles::Update(TvdCollectionItem* item)
{
    TvdCollection::Update(item);
    // RepaintView is told even when no style is active. If it is also a linked view of the active
    // style, it is told twice.
    if (RepaintView)
        RepaintView->StyleChanged();
    FControl.ApplyActiveStyle();
}

TvdStyleControl::TvdStyleControl() : FStyles(std::make_unique<TvdStyles>(*this)) {}

TvdStyleControl::~TvdStyleControl()
{
    // Members are destroyed after this body, so removal calls that arrive during their destruction
    // find the flag set and do nothing.
    FDestroying = true;
}

TvdStyle* TvdStyleControl::ActiveStyle() const
{
    return FStyles->IndexValid(FActiveStyleIndex) ? FStyles->GetItem(FActiveStyleIndex) : nullptr;
}

void TvdStyleControl::SetActiveStyleIndex(int value)
{
    // With three styles, 3 or more is ignored and the former index stays, so add a style before
    // choosing it.
    if (value >= FStyles->Count())
        return;
    FActiveStyleIndex = value;
    ApplyActiveStyle();
}

void TvdStyleControl::ApplyActiveStyle()
{
    TvdStyle* style = ActiveStyle();
    if (!style)
        return;
    // No values are handed over: each part only sends StyleChanged to its view, if it has one.
    style->DayViewStyle().Changed();
    style->TaskViewStyle().Changed();
    style->MultiMonthStyle().Changed();
    style->CalendarManagerStyle().Changed();
}

void TvdStyleControl::LinkParts(void (*link)(TvdStyle&))
{
    // Inactive styles are linked too, since their canvases hold view pointers that would otherwise
    // be stale once edited or activated.
    for (int i = 0; i < FStyles->Count(); ++i)
        link(*FStyles->GetItem(i));
}

// A view that is replaced forgets this control; the new one takes it.
template <class View>
static void Relink(TvdStyleControl* self, View*& field, View* value)
{
    // The old view is released only if it still names this control; one that has since moved to
    // another control keeps that link.
    if (field && field != value && field->StyleControl() == self)
        field->SetStyleControl(nullptr);
    field = value;
    if (value)
        value->SetStyleControl(self);
}

void TvdStyleControl::SetCalendarManager(IvdStyledManager* value)
{
    Relink(this, FManager, value);
    LinkParts([](TvdStyle& s) { s.CalendarManagerStyle().LinkToView(); });
    // The manager decides the other three views as well, so a null manager clears them even if
    // they were set separately. Each of these setters applies the active style itself, which with
    // the last call below makes four runs.
    SetDayViewControl(value ? value->DayView() : nullptr);
    SetTaskControl(value ? value->TaskControl() : nullptr);
    SetMultiMonths(value ? value->MultiMonths() : nullptr);
    ApplyActiveStyle();
}

void TvdStyleControl::SetDayViewControl(IvdStyledDayView* value)
{
    Relink(this, FDayView, value);
    LinkParts([](TvdStyle& s) { s.DayViewStyle().LinkToView(); });
    // The row attributes keep their own pointer to the day view, which must follow every change of
    // FDayView.
    GiveRowAttributesToDayView();
    ApplyActiveStyle();
}

void TvdStyleControl::SetTaskControl(IvdStyledView* value)
{
    Relink(this, FTaskControl, value);
    LinkParts([](TvdStyle& s) { s.TaskViewStyle().LinkToView(); });
    ApplyActiveStyle();
}

void TvdStyleControl::SetMultiMonths(IvdStyledMonth* value)
{
    Relink(this, FMultiMonths, value);
    LinkParts([](TvdStyle& s) { s.MultiMonthStyle().LinkToView(); });
    ApplyActiveStyle();
}

void TvdStyleControl::SetRowAttributeControl(TvdRowAttributeControl* value)
{
    FRowAttributes = value;
    GiveRowAttributesToDayView();
    ApplyActiveStyle();
}

void TvdStyleControl::GiveRowAttributesToDayView()
{
    if (FRowAttributes)
        FRowAttributes->RowAttributes().ViewControl = FDayView;
}

void TvdStyleControl::RemoveView(IvdStyledView* view)
{
    if (FDestroying || !view)
        return;
    // The slots are tested independently, so a view held in several is cleared from each. Removing
    // the manager leaves the other three linked, unlike SetCalendarManager with null.
    if (FManager && view == FManager)
        FManager = nullptr;
    if (FDayView && view == FDayView)
        FDayView = nullptr;
    if (view == FTaskControl)
        FTaskControl = nullptr;
    if (FMultiMonths && view == FMultiMonths)
        FMultiMonths = nullptr;
    // The canvases still hold the old pointer until they are linked again from the cleared slots.
    LinkParts([](TvdStyle& s) {
        s.DayViewStyle().LinkToView();
        s.TaskViewStyle().LinkToView();
        s.MultiMonthStyle().LinkToView();
        s.CalendarManagerStyle().LinkToView();
    });
    GiveRowAttributesToDayView();
}

void TvdStyleControl::RemoveRowAttributeControl(TvdRowAttributeControl* control)
{
    if (!FDestroying && control == FRowAttributes)
        FRowAttributes = nullptr;
}

TvdStyle* CurrentStyleOf(const TvdStyleControl* control, int styleIndex)
{
    if (!control)
        return nullptr;
    // The cast is needed only because Styles() is not const; nothing is modified. With three
    // styles and style 1 active, index 2 gives style 2 and index 5 gives style 1.
    auto& styles = const_cast<TvdStyleControl*>(control)->Styles();
    return styles.IndexValid(styleIndex) ? styles.GetItem(styleIndex) : control->ActiveStyle();
}
