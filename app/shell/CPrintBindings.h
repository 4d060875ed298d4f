// The print command of the frame (File, Print..., Ctrl+P, the toolbar's
// Print, "menu/print"): TPrintDispatch over the program's printing roads. A
// message window's own print stays the mail controller's; the frame's print
// follows the shown view: the selected messages, the calendar manager's or
// the planner's print dialog, the contacts.
#pragma once
#include "app/IBindingUnit.h"
#include "exchange/CPrintRoutes.h"
#include "shell/IPrintTargets.h"

#include <memory>
#include <optional>

class TCalendarManagerBindings;
class TContactsViewBindings;
class TFormUiServices;
class TPlannerBindings;
class QPrinter;
class TvdPrintDialog;
class TvdQRReportEngine;
class TvdReportManager;

class TPrintBindings final : public IBindingUnit, public IPrintTargets {
public:
    TPrintBindings(TFormUiServices& ui, TPlannerBindings* planner,
                   TCalendarManagerBindings* calendarViews, TContactsViewBindings* contactsView = nullptr);
    ~TPrintBindings() override;

    void Bind(TFrmMain* main) override;
    // The calendar manager's print dialog and its engine (tests print to PDF).
    TvdPrintDialog& CalendarPrintDialog() const { return *FPrintDialog; }
    TvdQRReportEngine& ReportEngine() const { return *FEngine; }

    // --- IPrintTargets ---
    int CurrentView() const override;
    TPrinterPageExtent GetPrinterPageExtent() override;
    void PrintPreviewMsg(TmsMessage& message) override;
    void PrintMessage(TmsMessage& message) override;
    bool PrintCalendarManager(const TCalendarPrintSizing& sizing) override;
    bool PrintPlanner(const TCalendarPrintSizing& sizing) override;
    bool PrintContacts() override;

    // The program's printer: "Page Set&up..." sets its page, every print takes it.
    QPrinter& Printer();

private:
    void PageSetup1Click();
    static void ToPdfWithoutPrinter(QPrinter& printer, const QString& name);

    TFormUiServices& FUi;
    TPlannerBindings* FPlanner;
    TCalendarManagerBindings* FCalendarViews;
    TContactsViewBindings* FContactsView;
    TFrmMain* FMain = nullptr;
    std::unique_ptr<TvdQRReportEngine> FEngine;
    std::unique_ptr<TvdReportManager> FManager;
    std::unique_ptr<TvdPrintDialog> FPrintDialog;
    std::unique_ptr<QPrinter> FPrinter;
    std::optional<TPrintRoutes> FRoutes;
};
