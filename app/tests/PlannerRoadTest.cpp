// The year planner as the program shows it: "Show Planner" puts the planner
// pane over the controller's planner events into PnlMainPlanner; a double
// click on a day and OK in the editor add an event that the planner file
// keeps; the print command prints the planner while it is shown; the event
// types reach "PlannerDefs.ini" through the calendar data service.
#include "app/tests/CalendarProgramTest.h"

#include "app/calendar/CPlannerBindings.h"
#include "app/shell/CPrintBindings.h"
#include "calendar/views/forms/FPlanner.h"
#include "calendar/views/forms/FvdPlannerDialogs.h"
#include "calendar/views/forms/FvdPlannerGrid.h"
#include "calendar/views/forms/FvdPrintDialog.h"
#include "shell/CShellServices.h"
#include "shell/CViewPages.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Follows one planner event through the program: made by a double click in the pane, saved and
// loaded again, then printed to a PDF whose text is read back. Run binds the planner and printing
// as the program starts and hands the main and frame forms to the test. The pane works directly on
// the main form's planner events, so the test can check there what was done in the grid. Event
// type settings are tried last, through the calendar service.
class PlannerRoad : public CalendarProgramTest {
protected:
    void Run(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        RunProgram(
            [this](TFormUiServices& ui) {
                Planner = Add<TPlannerBindings>(ui);
                // Printing is given the planner made just before, and no calendar views.
                Add<TPrintBindings>(ui, Planner, nullptr);
            },
            during);
    }
    // Set by Run while the program starts, so it is usable only from within the callback.
    TPlannerBindings* Planner = nullptr;
};

} // namespace

TEST_F(PlannerRoad, ShowPlannerAddsAnEventThePlannerFileKeepsAndPrintsIt)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        QAction* show = frame.Menus->Action(QStringLiteral("MenuShow4"));
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(show->text(), QStringLiteral("Show Planner"));
        show->trigger();
        TFrmPlanner* pane = Planner->Pane();
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(frame.GetView(), mvPlanner);
        EXPECT_EQ(pane->parentWidget(), frame.PnlMainPlanner);
        // The double click below is aimed at a cell's rectangle, so the grid must first be visible
        // and have its size.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->Planner->isVisible() && pane->Planner->height() > 300; }));
        TvdPlannerGridModel& grid = pane->Planner->Model();
        // The same object, not an equal copy: edits in the grid show in main.Planner at once.
        EXPECT_EQ(&grid.PlannerEvents(), &main.Planner);
        QTest::mouseClick(pane->BtnQ2, Qt::LeftButton);
        EXPECT_EQ(grid.PlannerView(), pv2ndQtr);
        QTest::mouseClick(pane->BtnYear, Qt::LeftButton);
        // repaint() paints before it returns, so the year view is drawn again before a day's Rect
        // is read.
        pane->Planner->repaint();

        const TDay* day = nullptr;
        // Takes the first enabled cell of row 4; cells that are not enabled are passed over.
        for (int col = 0; col < grid.ColCount() && !day; ++col)
            if (grid.DayAt(4, col)->Enabled)
                day = grid.DayAt(4, col);
        ASSERT_NE(day, nullptr);
        // Copied now, so the check after the edit need not read through the pointer into the grid.
        const int date = int(day->Date);
        const int before = main.Planner.Count();
        FormsTest::WhenModal([](QWidget* modal) {
            auto* editor = dynamic_cast<TfrmEventEditor*>(modal);
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor->edtDescription, QStringLiteral("Road trip"));
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        });
        QTest::mouseDClick(pane->Planner, Qt::LeftButton, {}, day->Rect.center());
        // The first start's sample event comes before it.
        ASSERT_EQ(main.Planner.Count(), before + 1);
        EXPECT_EQ(main.Planner.NewestEvent()->StartDate, date);
        EXPECT_EQ(main.Planner.NewestEvent()->Description, QStringLiteral("Road trip"));
        FormsTest::Screenshot(&frame, QStringLiteral("planner-in-frame"));

        QString error;
        ASSERT_TRUE(main.SavePlannerEvents(main.CalendarFolder + QStringLiteral("Planner.ini"), &error))
            << qPrintable(error);
        // Loading must replace the events and not add to them: with one event before, the count is
        // 2 here, while adding would give 4.
        main.LoadPlannerEvents(main.CalendarFolder + QStringLiteral("Planner.ini"));
        ASSERT_EQ(main.Planner.Count(), before + 1);
        EXPECT_EQ(main.Planner.NewestEvent()->Description, QStringLiteral("Road trip"));

        const QString pdf = main.CalendarFolder + QStringLiteral("planner.pdf");
        // Sends the print to a file, so that its text can be checked; it must be set before the
        // print command is triggered.
        Planner->ReportEngine().OutputFileName = pdf;
        FormsTest::WhenModal([](QWidget* modal) {
            auto* dialog = dynamic_cast<TfrmPrintDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->cboReports->currentText(), QStringLiteral("Planner"));
            QTest::mouseClick(dialog->btnPrint, Qt::LeftButton);
        });
        QAction* print = frame.Menus->Action(QStringLiteral("Print1"));
        ASSERT_NE(print, nullptr);
        print->trigger();
        QProcess text;
        // The "-" makes pdftotext write to standard output. If the tool cannot be started, the
        // text stays empty and the check below fails.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(printed.contains(QLatin1String("Year Planner"))) << printed.toStdString();

        TShellServices services;
        Planner->AddServices(services);
        Planner->EventTypes().Items(0).SetCaption(QStringLiteral("Leave"));
        ASSERT_TRUE(services.Calendar->SavePlannerSettings(&error)) << qPrintable(error);
        // Changed after saving, so "Leave" can come back only from the stored settings.
        Planner->EventTypes().Items(0).SetCaption(QStringLiteral("Other"));
        services.Calendar->LoadPlannerSettings();
        EXPECT_EQ(Planner->EventTypes().Items(0).Caption(), QStringLiteral("Leave"));
    });
}
