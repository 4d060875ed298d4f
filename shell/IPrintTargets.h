// What the print command reaches in each main view: the shown view, the
// printer's page, the message printing of the message windows, the calendar's
// and planner's print dialogs and the contact grid. app/ binds one over the
// subsystems that print; unbound, printing does nothing.
#pragma once
#include <QString>

class TmsMessage;

// The default printer's page in its own device units.
struct TPrinterPageExtent {
    int OffsetX = 0;
    int OffsetY = 0;
    int Width = 0;
    int Height = 0;
    // Printer and screen resolutions, dots per inch.
    double PrinterDpiX = 0;
    double PrinterDpiY = 0;
    double ScreenDpiX = 96;
    double ScreenDpiY = 96;
};

// How a calendar print sizes its report definitions before the dialog runs.
struct TCalendarPrintSizing {
    QString Footer1;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // The dialog's preselected definition; -1 keeps the dialog's own.
    int DefaultReport = -1;
};

class IPrintTargets {
public:
    virtual ~IPrintTargets() = default;
    // TFrmApp::GetView's code of the shown main view.
    virtual int CurrentView() const = 0;
    virtual TPrinterPageExtent GetPrinterPageExtent() = 0;
    // The message through the print template: in the preview window, or
    // straight to the printer.
    virtual void PrintPreviewMsg(TmsMessage& message) = 0;
    virtual void PrintMessage(TmsMessage& message) = 0;
    // The calendar manager's print dialog (calendar, tasks and year views)
    // and the planner's, over their definitions sized so; false when
    // nothing printed.
    virtual bool PrintCalendarManager(const TCalendarPrintSizing& sizing) = 0;
    virtual bool PrintPlanner(const TCalendarPrintSizing& sizing) = 0;
    // The contacts window's grid prints itself; false without one.
    virtual bool PrintContacts() = 0;
};
