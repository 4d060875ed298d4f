/*
 * Hosts several months in one window and lets the model decide its size. A resize is first offered
 * to the model, which may grant another size, and the model is then told the final one. Afterwards
 * the window is centred in its parent if asked. FSizing keeps these steps from starting over.
 */
#include "calendar/views/forms/FvdMultiMonths.h"

#include "calendar/views/CvdStyles.h"

// --- TvdMultiMonths

TvdMultiMonths::TvdMultiMonths(QWidget* parent) : TvdCustomMonth(parent, std::make_unique<TvdMultiMonthsModel>())
{
    Model().SetMultiMonthsView(this);
    FSizing = true;
    resize(290, 130);
    FSizing = false;
}

TvdMultiMonths::~TvdMultiMonths()
{
    // Unregisters only if the style control still points to this window.
    if (TvdStyleControl* control = StyleControl(); control && control->MultiMonths() == this)
        control->RemoveView(this);
}

void TvdMultiMonths::SetStyleControl(TvdStyleControl* control)
{
    Model().SetStyleControl(control);
    update();
}

void TvdMultiMonths::SetWeekNumbers(bool value)
{
    const TMonthOptions options = Model().Options();
    Model().SetOptions(value ? options | MonthOption(moWeekNumbers) : options & ~MonthOption(moWeekNumbers));
}

void TvdMultiMonths::SetWidth(int width)
{
    resize(width, height());
}

void TvdMultiMonths::SetHeight(int height)
{
    resize(width(), height);
}

bool TvdMultiMonths::SizeParentWidth(int width)
{
    if (!Model().AutoSizeParent || !parentWidget())
        return false;
    parentWidget()->resize(width, parentWidget()->height());
    return true;
}

QSize TvdMultiMonths::sizeHint() const
{
    return {Model().GetPreferredWidth(), Model().GetPreferredHeight()};
}

void TvdMultiMonths::resizeEvent(QResizeEvent* event)
{
    TvdCustomMonth::resizeEvent(event);
    if (FSizing)
        return;
    FSizing = true;
    // Asked for 300 by 140 and granted 290 by 130, the window resizes again; the nested event
    // stops at the check above.
    if (const auto granted = Model().ResizeRequest(width(), height()); granted && *granted != size())
        resize(*granted);
    Model().Resized(width(), height());
    FSizing = false;
    Centre();
}

void TvdMultiMonths::moveEvent(QMoveEvent* event)
{
    TvdCustomMonth::moveEvent(event);
    Centre();
}

void TvdMultiMonths::Centre()
{
    if (!parentWidget() || isWindow() || !(Model().CenterHorz || Model().CenterVert))
        return;
    const QPoint p = Model().Centred(pos(), size(), parentWidget()->size());
    // Moving raises moveEvent, which calls Centre again; the comparison ends that once the
    // position fits.
    if (p != pos())
        move(p);
}
