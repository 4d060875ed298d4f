// The print command: a message window's own message; else what the view
// shows: the selected messages (the first previewed, the rest printed), the
// calendar views' and the planner's print dialogs sized to the printer, the
// contact grid; nothing on overview pages.
#pragma once
#include "shell/IPrintTargets.h"

#include <QList>
#include <QRect>

class TFrmMain;
class TIndexItem;
struct TCommandSender;

// The printable area in screen pixels, turned to landscape.
QRect PrintableArea(const TPrinterPageExtent& page);
// What a calendar view's definitions get: the title as Footer1, 85 % of the
// area, the tasks view preselecting its definition.
TCalendarPrintSizing CalendarPrintSizing(int view, const QRect& area, const QString& title);

class TPrintDispatch {
public:
    TPrintDispatch(TFrmMain& main, IPrintTargets& targets) : FMain(main), FTargets(targets) {}
    // A message window's print is its own message's, through the mail
    // controller; any other follows the shown view.
    void Print(const TCommandSender& sender);
    void PrintwithPreview1Click();

private:
    TCalendarPrintSizing CalendarSizing(int view);
    void PrintMessages(const QList<TIndexItem*>& selection);

    TFrmMain& FMain;
    IPrintTargets& FTargets;
};
