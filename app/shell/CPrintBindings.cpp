#include "app/shell/CPrintBindings.h"

#include "app/calendar/CCalendarManagerBindings.h"
#include "app/contacts/CContactsViewBindings.h"
#include "app/calendar/CPlannerBindings.h"
#include "calendar/views/CvdReportSizing.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdCalendarManagerReport.h"
#include "calendar/views/forms/FvdPrintDialog.h"
#include "foundation/CDataPaths.h"
#include "foundation/FProcs.h"
#include "mail/model/CMessageTemplates.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/forms/FPrintPreview.h"
#include "shell/CMainVariables.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

#include <QApplication>
#include <QDir>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

namespace {

TPrintFonts MessageFonts(const TFrmMain& main)
{
    return {main.Settings.Program.MessageFont, main.Settings.Program.MessageFontSize};
}

} // namespace

TPrintBindings::TPrintBindings(TFormUiServices& ui, TPlannerBindings* planner,
                               TCalendarManagerBindings* calendarViews, TContactsViewBindings* contactsView)
    : FUi(ui), FPlanner(planner), FCalendarViews(calendarViews), FContactsView(contactsView),
      FEngine(std::make_unique<TvdQRReportEngine>()), FManager(std::make_unique<TvdReportManager>()),
      FPrintDialog(std::make_unique<TvdPrintDialog>())
{
    FManager->ReportEngine = FEngine.get();
    FPrintDialog->ReportEngine = FEngine.get();
}


TPrintBindings::~TPrintBindings() = default;

void TPrintBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    FMain = main;
    if (main)
        FRoutes.emplace(*main, *this, [this] { PageSetup1Click(); });
}

QPrinter& TPrintBindings::Printer()
{
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FPrinter;
}

void TPrintBindings::PageSetup1Click()
{
    QPageSetupDialog dialog(&Printer(), FUi.Frame());
    dialog.exec();
}

int TPrintBindings::CurrentView() const
{
    const TFrmApp* frame = FUi.Frame();
    return frame ? frame->GetView() : mvMessages;
}

TPrinterPageExtent TPrintBindings::GetPrinterPageExtent()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(Printer().pageLayout());
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    TPrinterPageExtent extent;
    extent.OffsetX = page.left() - paper.left();
    extent.OffsetY = page.top() - paper.top();
    extent.Width = paper.width();
    extent.Height = paper.height();
    extent.PrinterDpiX = printer.logicalDpiX();
    extent.PrinterDpiY = printer.logicalDpiY();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        extent.ScreenDpiX = screen->logicalDotsPerInchX();
        extent.ScreenDpiY = screen->logicalDotsPerInchY();
    }
    return extent;
}

void TPrintBindings::PrintPreviewMsg(TmsMessage& message)
{
    QStringList lines;
    if (FMain && BuildPrintPage(message, lines, TMainVariables(*FMain)))
        ShowPrintPreview(lines, MessageFonts(*FMain), FUi.Frame());
}

// Without a printer the pages go to a PDF of that name in the documents folder.
void TPrintBindings::ToPdfWithoutPrinter(QPrinter& printer, const QString& name)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return;
    const QString folder = DataPaths::GetDocumentsFolder();
    QDir().mkpath(folder);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder + u'/' + MakeUniqueFileName(name, folder, false));
}

void TPrintBindings::PrintMessage(TmsMessage& message)
{
    if (!FMain)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(Printer().pageLayout());
    ToPdfWithoutPrinter(printer, QStringLiteral("Message.pdf"));
    ::PrintMessage(message, TMainVariables(*FMain), MessageFonts(*FMain), printer, FUi.Frame());
}

// The contacts window's card grid prints itself on the default printer.
bool TPrintBindings::PrintContacts()
{
    if (!FContactsView || !FContactsView->Pane())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    ToPdfWithoutPrinter(printer, QStringLiteral("Contacts.pdf"));
    return FContactsView->PrintCards(printer);
}

bool TPrintBindings::PrintPlanner(const TCalendarPrintSizing& sizing)
{
    return FPlanner && FPlanner->Pane() && FPlanner->PrintPlanner(&sizing);
}

bool TPrintBindings::PrintCalendarManager(const TCalendarPrintSizing& sizing)
{
    TvdCalendarManager* manager = FCalendarViews ? FCalendarViews->Manager() : nullptr;
    if (!manager || !FMain)
        return false;
    LoadProgramReportDefs(*FManager, *FMain);
    // Without a file the dialog's own built-ins are the ones sized and printed.
    if (FManager->ReportDefs.Count() == 0)
        FManager->ReportDefs.CopyReportDefs(FPrintDialog->DefaultReportDefs());
    SizeReportDefs(FManager->ReportDefs, sizing, false);
    TvdCalendarManagerReport views(manager);
    FPrintDialog->SetCalendarManager(&views);
    FPrintDialog->Parent = manager;
    FPrintDialog->DefaultReportIndex = sizing.DefaultReport >= 0 ? sizing.DefaultReport : 0;
    FPrintDialog->SetReportManager(FManager.get());
    const bool printed = FPrintDialog->Execute();
    FPrintDialog->SetCalendarManager(nullptr);
    FPrintDialog->Parent = nullptr;
    return printed;
}
