/*
 * Keeps a maximum and a position for two bars and passes changes to the attached sink. The numbers
 * are kept without a sink too, so only the display is lost.
 */
#include "ingestor/CImportTracker.h"

#include <algorithm>

void TImportTracker::SetAction(const QString& text)
{
    if (Sink)
        Sink->SetActionText(text);
}

void TImportTracker::SetMessage(const QString& text)
{
    if (Sink)
        Sink->SetMessageText(text);
}

void TImportTracker::KeepResponsive()
{
    if (!Application || !Sink)
        return;
    // With an interval of 5 the events run at the 5th, 10th and 15th counted call, as pumping at
    // each step would slow the import.
    if (++UpdateCount % PumpInterval == 0)
        Sink->ProcessPendingEvents();
}

void TImportTracker::StepIt()
{
    for (TBar bar : {OverallBar, CurrentBar}) {
        ++Bars[bar].Position;
        Show(bar);
    }
    KeepResponsive();
}

void TImportTracker::MoreItems(int n, bool currentOnly)
{
    ChangeMaximum(CurrentBar, n);
    if (!currentOnly)
        ChangeMaximum(OverallBar, n);
    KeepResponsive();
}

void TImportTracker::LessItems(int n, bool currentOnly)
{
    ChangeMaximum(CurrentBar, -n);
    if (!currentOnly)
        ChangeMaximum(OverallBar, -n);
    KeepResponsive();
}

void TImportTracker::ResetCurrent()
{
    Bars[CurrentBar] = {};
    Show(CurrentBar);
    KeepResponsive();
}

void TImportTracker::ResetAll()
{
    ResetCurrent();
    Bars[OverallBar] = {};
    Show(OverallBar);
    KeepResponsive();
}

void TImportTracker::ChangeMaximum(TBar bar, int delta)
{
    // Taking away more than was announced stops at 0: a maximum of 3 less 5 gives 0, not -2.
    Bars[bar].Maximum = std::max(0, Bars[bar].Maximum + delta);
    Show(bar);
}

void TImportTracker::Show(TBar bar)
{
    if (!Sink)
        return;
    Sink->SetBarMaximum(bar, Bars[bar].Maximum);
    Sink->SetBarPosition(bar, Bars[bar].Position);
}
