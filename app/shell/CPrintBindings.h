// The print command of the frame (File, Print..., Ctrl+P, the toolbar's
// Print, "menu/print"): TPrintDispatch over the program's printing roads. A
// message window's own print stays the mail controller's; the frame's print
// follows the shown view: the selected messages
// (mail/ui/forms/FMessagePrinting.h), the calendar manager's
// (calendar/views/forms/FCalendarManagerPrinting.h) or the planner's print
// dialog, the contacts; all on the program's printer
// (shell/forms/FProgramPrinter.h).
#pragma once
#include "app/IBindingUnit.h"
#include "calendar/views/forms/FCalendarManagerPrinting.h"
#include "exchange/CPrintRoutes.h"
#include "shell/IPrintTargets.h"
#include "shell/forms/FProgramPrinter.h"

#include <optional>

class TCalendarManagerBindings;
class TContactsViewBindings;
class TFormUiServices;
class TPlannerBindings;

class TPrintBindings final : public IBindingUnit, public IPrintTargets {
public:
    TPrintBindings(TFormUiServices& ui, TPlannerBindings* planner,
                   TCalendarManagerBindings* calendarViews, TContactsViewBindings* contactsView = nullptr);
    ~TPrintBindings() override;

    void Bind(TFrmMain* main) override;
    // The calendar manager's print dialog and its engine (tests print to PDF).
    TvdPrintDialog& CalendarPrintDialog() const { return FCalendarPrinting.PrintDialog(); }
    TvdQRReportEngine& ReportEngine() const { return FCalendarPrinting.ReportEngine(); }

    // --- IPrintTargets ---
    int CurrentView() const override;
    TPrinterPageExtent GetPrinterPageExtent() override;
    void PrintPreviewMsg(TmsMessage& message) override;
    void PrintMessage(TmsMessage& message) override;
    bool PrintCalendarManager(const TCalendarPrintSizing& sizing) override;
    bool PrintPlanner(const TCalendarPrintSizing& sizing) override;
    bool PrintContacts() override;

    // The program's printer: "Page Set&up..." sets its page, every print takes it.
    QPrinter& Printer() { return FPrinter.Printer(); }

private:
    TFormUiServices& FUi;
    TPlannerBindings* FPlanner;
    TCalendarManagerBindings* FCalendarViews;
    TContactsViewBindings* FContactsView;
    TFrmMain* FMain = nullptr;
    TProgramPrinter FPrinter;
    TCalendarManagerPrinting FCalendarPrinting;
    std::optional<TPrintRoutes> FRoutes;
};
