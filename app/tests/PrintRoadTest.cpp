// The frame's print command as the running program follows the view: in the
// calendar and tasks views Ctrl+P opens the calendar's print dialog over the
// manager's views, sized to the printer and footed with the program's title;
// an overview page prints nothing.
#include "app/tests/CalendarProgramTest.h"

#include "app/CCalendarManagerBindings.h"
#include "app/CPrintBindings.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdPrintDialog.h"
#include "calendar/views/forms/FvdReportManager.h"
#include "foundation/CCommandLink.h"
#include "shell/CInternalCommand.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>

namespace {

class PrintRoad : public CalendarProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        RunProgram(
            [this](TFormUiServices& ui) {
                Views = Add<TCalendarManagerBindings>(ui, *Mail, *Calendar);
                Print = Add<TPrintBindings>(ui, *Mail, nullptr, Views);
            },
            during);
    }
    static void Activate(TFrmApp& frame)
    {
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        FormsTest::WaitFor([&] { return QApplication::activeWindow() == &frame; }, 1000);
    }
    static QString PdfText(const QString& pdf)
    {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput());
    }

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
        EXPECT_EQ(preselected, QStringLiteral("Daily Calendar/Task (with MultiMonths) "))
            << "the tasks view preselects the second definition";
        const QString printed = PdfText(pdf);
        EXPECT_TRUE(printed.contains(QStringLiteral("Daily Calendar/To Do"))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(main.VersionCaption)) << "Footer1 is the title: " << printed.toStdString();
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                                       QStringLiteral("-singlefile"), pdf,
                                                       qEnvironmentVariable("SORLA_TEST_ARTIFACTS", QDir::tempPath()) + QStringLiteral("/print-tasks-view")});

        QFile::remove(pdf);
        frame.SetView(mvToday);
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_P, Qt::ControlModifier);
        QTest::qWait(100);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "an overview page prints nothing";
        EXPECT_FALSE(QFile::exists(pdf));
    });
}
