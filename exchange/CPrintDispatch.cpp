/*
 * Decides what a print command prints and passes it to the print targets. Print separates message
 * windows from the main frame, whose current view then picks messages, a calendar dialog, the
 * planner or contacts. Calendar and planner sizes start from the printer's page extent, which
 * PrintableArea converts to screen pixels and CalendarPrintSizing reduces.
 */
#include "exchange/CPrintDispatch.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"

#include <cmath>

namespace {

// Device units to screen pixels, halves to the even neighbour.
int ToScreen(int units, double printerDpi, double screenDpi)
{
    // With a resolution of zero or less there is no ratio to divide by, so the units pass through
    // unconverted.
    if (printerDpi <= 0 || screenDpi <= 0)
        return units;
    return int(std::nearbyint(double(units) / (printerDpi / screenDpi)));
}

} // namespace

QRect PrintableArea(const TPrinterPageExtent& page)
{
    int left = ToScreen(page.OffsetX, page.PrinterDpiX, page.ScreenDpiX);
    // The far edge is converted as a whole, so offset and width are not rounded separately. At 600
    // printer and 96 screen dpi the ratio is 6.25: offset 150 and width 4800 give 24 and 792.
    int right = ToScreen(page.OffsetX + page.Width, page.PrinterDpiX, page.ScreenDpiX);
    int top = ToScreen(page.OffsetY, page.PrinterDpiY, page.ScreenDpiY);
    int bottom = ToScreen(page.OffsetY + page.Height, page.PrinterDpiY, page.ScreenDpiY);
    // A portrait page swaps its axes, margins included: 24 to 792 across and 24 to 1080 down
    // become 1056 wide and 768 high.
    if (right - left < bottom - top) {
        std::swap(left, top);
        std::swap(right, bottom);
    }
    // QRect counts both corner points as inside, hence the 1 taken off.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

TCalendarPrintSizing CalendarPrintSizing(int view, const QRect& area, const QString& title)
{
    TCalendarPrintSizing sizing;
    sizing.Footer1 = title;
    sizing.Left = area.left();
    sizing.Top = area.top();
    // Fractions are cut off: a width of 1056 gives 897. Left and top stay put, so the spare room
    // falls to the right and below.
    sizing.Width = int(area.width() * 0.85);
    sizing.Height = int(area.height() * 0.85);
    if (view == mvTasks)
        sizing.DefaultReport = 1;
    return sizing;
}

void TPrintDispatch::Print(const TCommandSender& sender)
{
    if (!sender.IsMessageWindow())
        return PrintwithPreview1Click();
    if (ICommandTargets* targets = CommandTargets())
        targets->PrintPreviewMsg(sender);
}

TCalendarPrintSizing TPrintDispatch::CalendarSizing(int view)
{
    return CalendarPrintSizing(view, PrintableArea(FTargets.GetPrinterPageExtent()), FMain.VersionCaption);
}

void TPrintDispatch::PrintwithPreview1Click()
{
    const int view = FTargets.CurrentView();
    switch (view) {
    case mvMessages:
        // The callback may be unset; the empty list then prints nothing.
        return PrintMessages(FMain.SelectedMessages ? FMain.SelectedMessages() : QList<TIndexItem*>());
    case mvCalendar:
    case mvTasks:
    case mvYear:
        FTargets.PrintCalendarManager(CalendarSizing(view));
        return;
    case mvPlanner:
        FTargets.PrintPlanner(CalendarSizing(view));
        return;
    case mvContacts:
        FTargets.PrintContacts();
        return;
    default:
        return;
    }
}

void TPrintDispatch::PrintMessages(const QList<TIndexItem*>& selection)
{
    bool first = true;
    for (TIndexItem* item : selection) {
        auto* folder = item ? dynamic_cast<TtwMailbox*>(item->Mailbox) : nullptr;
        // Skipped items leave first untouched, so the preview goes to the first item that has a
        // mailbox.
        if (!folder)
            continue;
        // Lives for one pass only, so a target must not keep a reference to it.
        TmsMessage message;
        folder->LoadMessage(item, &message, true);
        if (first)
            FTargets.PrintPreviewMsg(message);
        else
            FTargets.PrintMessage(message);
        first = false;
    }
}
