// The frame's print command as the running program follows the view: in the
// calendar and tasks views Ctrl+P opens the calendar's print dialog over the
// manager's views, sized to the printer and footed with the program's title;
// an overview page prints nothing.
#include "app/tests/CalendarProgramTest.h"
#include "app/tests/MessageListRows.h"

#include "app/calendar/CCalendarManagerBindings.h"
#include "app/shell/CPrintBindings.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/forms/FvdEventPopupMenu.h"
#include "calendar/views/forms/FCalendarDB.h"
#include "calendar/views/forms/FvdCWToolBar.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdTaskGrid.h"
#include "calendar/views/forms/FvdPrintDialog.h"
#include "calendar/views/forms/FvdReportManager.h"
#include "exchange/CPrintDispatch.h"
#include "foundation/CCommandLink.h"
#include "foundation/CDataPaths.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FPrintPreview.h"
#include "shell/CInternalCommand.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>

namespace {

// Sends the print command from the tasks view, an overview page and the message list, and checks
// what comes of it: a dialog, a preview, PDF files or nothing. Run binds the calendar manager's
// views and then printing over them, and leaves both in the fixture for the test's callback. Tests
// that press Ctrl+P set up the answer to the coming window first, then activate the frame, then
// send the key. The last two tests use the print bindings directly, for the page's measures and
// for the calendar screen's own commands.
class PrintRoad : public CalendarProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        RunProgram(
            [this](TFormUiServices& ui) {
                Views = Add<TCalendarManagerBindings>(ui, *Calendar);
                // Views must exist by now, since printing is given it here; there is no planner in
                // these tests.
                Print = Add<TPrintBindings>(ui, nullptr, Views);
            },
            during);
    }
    // Qt matches shortcuts against the active window, so a Ctrl+P sent to an inactive frame could
    // go unanswered. The wait ends after a second at the latest and its result is not checked.
    static void Activate(TFrmApp& frame)
    {
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        FormsTest::WaitFor([&] { return QApplication::activeWindow() == &frame; }, 1000);
    }
    // A message from Ann to Bob, stored in the folder.
    static bool StoreMessage(TtwMailbox& folder, const QByteArray& subject, const QByteArray& body)
    {
        QByteArray text = "From: ann@example.org\r\nTo: bob@example.org\r\nSubject: " + subject + "\r\n\r\n" + body
                          + "\r\n";
        // QBuffer works on the byte array it is pointed to, so text has to outlive raw.
        QBuffer raw(&text);
        raw.open(QIODevice::ReadOnly);
        TmsMessage message;
        message.LoadFromStream(raw);
        return folder.AddMessage(&message, false, false) != nullptr;
    }
    // The text of the PDF with its columns kept in place by -layout; empty if pdftotext cannot be
    // started or the file cannot be read.
    static QString PdfText(const QString& pdf)
    {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    // Both are set by Run while the program starts and are null before that.
    TCalendarManagerBindings* Views = nullptr;
    TPrintBindings* Print = nullptr;
};

} // namespace

TEST_F(PrintRoad, CtrlPInTheCalendarViewsPrintsTheManagersReport)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        Calendar->CalendarDB().LoadCalendars();
        EXPECT_TRUE(HandleInternalLink(MakeCommandLink(QStringLiteral("tavocommand:"), QLatin1String("perform/opentasks"))));
        ASSERT_EQ(frame.GetView(), mvTasks);
        ASSERT_NE(Views->Manager(), nullptr);
        const QString pdf = main.DataFolder + QStringLiteral("/tasks.pdf");
        Print->ReportEngine().OutputFileName = pdf;
        // Kept outside the handler, because the dialog is gone by the time the text is compared.
        QString preselected;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = dynamic_cast<TfrmPrintDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            preselected = dialog->cboReports->currentText();
            FormsTest::Screenshot(dialog, QStringLiteral("print-dialog-tasks"));
            QTest::mouseClick(dialog->btnPrint, Qt::LeftButton);
        });
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_P, Qt::ControlModifier);
        // The blank at the end belongs to the expected name.
        EXPECT_EQ(preselected, QStringLiteral("Daily Calendar/Task (with MultiMonths) "))
            << "the tasks view preselects the second definition";
        const QString printed = PdfText(pdf);
        EXPECT_TRUE(printed.contains(QStringLiteral("Daily Calendar/To Do"))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(main.VersionCaption)) << "Footer1 is the title: " << printed.toStdString();
        // Leaves a picture of the page for a person to look at, in the artifacts folder or else
        // the temporary one; whether the tool succeeds does not affect the test.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                                       QStringLiteral("-singlefile"), pdf,
                                                       qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath()) + QStringLiteral("/print-tasks-view")});

        // With the first print's file gone, a file found at the end could only come from the
        // second Ctrl+P.
        QFile::remove(pdf);
        frame.SetView(mvToday);
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_P, Qt::ControlModifier);
        // Nothing marks a print that does not start: a dialog would be up within the turn.
        FormsTest::Turn(100);

        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "an overview page prints nothing";
        EXPECT_FALSE(QFile::exists(pdf));
    });
}

TEST_F(PrintRoad, CtrlPWithAMessageSelectedShowsItsPrintPreview)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        ASSERT_TRUE(StoreMessage(*in, "Quarterly figures", "The figures are in."));
        Mail->Controller()->OpenMailboxByName(QStringLiteral("In"));
        ASSERT_TRUE(ClickRow(frame, QStringLiteral("Quarterly figures"), Qt::NoModifier));
        ASSERT_EQ(main.SelectedMessages().size(), 1);
        // Set in the handler and waited for below, as the preview need not be up when keyClick
        // returns.
        bool previewed = false;
        // The preview follows the "Working..." window of its rendering.
        FormsTest::WhenModalIs<TPreviewForm>([&](TPreviewForm* preview) {
            previewed = true;
            FormsTest::Screenshot(preview, QStringLiteral("print-preview-message"));
            // Dismisses the preview, so that the program does not stay waiting in it.
            preview->reject();
        });
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return previewed; }, 30000));
    });
}

// "&Print..." over three chosen messages: the first is shown in the print
// preview, the other two go to the printer without it (no printer: PDF
// files in the documents folder).
TEST_F(PrintRoad, CtrlPPreviewsTheFirstChosenMessageAndPrintsTheOthers)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the messages would go to it";
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        const QStringList subjects = {QStringLiteral("First report"), QStringLiteral("Second report"),
                                      QStringLiteral("Third report")};
        for (const QString& subject : subjects)
            ASSERT_TRUE(StoreMessage(*in, subject.toLatin1(), "Figures."));
        Mail->Controller()->OpenMailboxByName(QStringLiteral("In"));
        ASSERT_TRUE(ClickRow(frame, subjects[0], Qt::NoModifier));
        // Ctrl adds each row to the selection; a plain click would leave only the last one chosen.
        for (const QString& subject : subjects.mid(1))
            ASSERT_TRUE(ClickRow(frame, subject, Qt::ControlModifier));
        ASSERT_EQ(main.SelectedMessages().size(), 3);
        const QDir documents(DataPaths::GetDocumentsFolder());
        // The test counts and deletes files in this folder, so it must be the run's own.
        ASSERT_EQ(documents.path(), DocumentsFolder()) << "test runs side by side share no documents folder";
        // Reads the folder anew at each call, which lets the wait below see files as they appear.
        const auto printed = [&] {
            return documents.entryList({QStringLiteral("Message*.pdf")}, QDir::Files);
        };
        const QStringList before = printed();
        int previews = 0;
        FormsTest::WhenModalIs<TPreviewForm>([&](TPreviewForm* preview) {
            ++previews;
            preview->reject();
        });
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_P, Qt::ControlModifier);
        // Three messages less the previewed one make two new files: from an empty folder the count
        // goes from 0 to 2.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return printed().size() == before.size() + 2; }, 30000))
            << "two printed without the preview";
        EXPECT_EQ(previews, 1);
        // Only files that were not there before are removed.
        for (const QString& file : printed())
            if (!before.contains(file))
                QFile::remove(documents.filePath(file));
    });
}

// The program's printer as an A4 portrait PDF: its printable area in screen
// pixels is turned, so the area's width is the page's height.
TEST_F(PrintRoad, AnA4PortraitPageGivesAnAreaTurnedToLandscape)
{
    Run([&](TFrmMain&, TFrmApp&) {
        QPrinter& printer = Print->Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        const TPrinterPageExtent extent = Print->GetPrinterPageExtent();
        EXPECT_LT(extent.Width, extent.Height) << "portrait in device units";
        const QRect area = PrintableArea(extent);
        // Falls back to the printer's resolution if the screen's is not known.
        const double screen = extent.ScreenDpiY > 0 ? extent.ScreenDpiY : extent.PrinterDpiY;
        // A4 is 297 mm high, or 11.69 inches: at 96 dots per inch the width should be about 1122.5
        // pixels, give or take 2.
        EXPECT_NEAR(area.width(), 297.0 / 25.4 * screen, 2.0) << "the width is the A4 height";
        EXPECT_GT(area.width(), area.height());
    });
}

// The calendar screen's own print commands open the same print dialog as the
// frame's Print: the task pad's and the day view's pop-up "Print..." and the
// toolbar's Print button.
TEST_F(PrintRoad, TheCalendarScreensOwnPrintCommandsOpenThePrintDialog)
{
    Run([&](TFrmMain& main, TFrmApp&) {
        LoadCalendarFixture(main);
        int shown = 0;
        // Stands in for the dialog: it counts the request and reports it as handled, so no modal
        // window has to be answered.
        Print->CalendarPrintDialog().OnBeforeShowPrintDialog = [&](TvdPrintDialog*, TfrmPrintDlg*, bool& handled) {
            ++shown;
            handled = true;
        };
        Views->DisplayTasks();
        TFrmCalendarDBForm* form = Views->Form();
        ASSERT_NE(form, nullptr);
        TvdTaskGridControlModel& pad = form->CalendarManager->TaskControl()->Control();
        ASSERT_NE(pad.Tasks(), nullptr);
        ASSERT_GT(pad.Tasks()->Count(), 0);
        // The pop-up is prepared with a task selected, which is why the fixture must supply at
        // least one.
        pad.Grid().SelectTask(pad.Tasks()->GetItem(0));
        // The cases run in this order and share the form: the second switches from the tasks to
        // the calendar, and the toolbar's button is pressed after that.
        const struct {
            const char* Command;
            std::function<void()> Run;
        } cases[] = {
            {"the task pad's pop-up Print...", [&] { form->PrepareTaskMenu()->Action(mePrint)->trigger(); }},
            {"the day view's pop-up Print...",
             [&] {
                 Views->DisplayCalendar();
                 TvdDayViewControl* view = form->CalendarManager->DayViewControl();
                 // Aims the menu at the centre of the first date in view.
                 const QPoint middle = view->GridRect(view->Model().InView().value(0)).center();
                 form->PrepareMenu(middle)->Action(mePrint)->trigger();
             }},
            {"the toolbar's Print", [&] { form->CalendarManager->ToolBar()->Button(vtbPrint)->click(); }},
        };
        for (const auto& c : cases) {
            // Counted afresh for each command, so one that asks twice cannot make up for one that
            // does not ask.
            shown = 0;
            c.Run();
            EXPECT_EQ(shown, 1) << c.Command;
        }
        // The handler refers to the local counter, which ends with this callback while the print
        // dialog object belongs to the bindings, so it is taken off first.
        Print->CalendarPrintDialog().OnBeforeShowPrintDialog = nullptr;
    });
}
