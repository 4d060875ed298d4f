// Calendar printing offscreen: the print dialog driven by real clicks, pages
// written as PDF and read back with poppler's tools.
#include "calendar/model/tests/TestSupport.h"
#include "calendar/views/forms/FvdPlannerGrid.h"
#include "calendar/views/forms/FvdPrintDialog.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using DateTimeUtil::EncodeDate;

namespace {

// Exercises calendar printing from the modal dialog down to the PDF on disk. The fixture wires an
// engine, a manager and a dialog together. A printing test sets the engine's output path, queues a
// scripted answer and only then calls Execute, because the answer has to run inside the dialog's
// own event loop. Poppler's command-line tools then turn the PDF into page sizes, text and pixels
// to compare. The planner test skips the dialog and examines the rendered image directly.
QString Tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30000 ms. A tool that cannot start leaves the output empty, so a caller's
    // contains() check fails instead of hanging.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A day view that draws a blue page with a darker box.
class TPaintedDayView : public IvdReportDayView {
public:
    // One flat colour fills the requested size, so a probe anywhere inside the printed image
    // should read close to red 200 and blue 255.
    QImage RenderReportImage(const QSize& size) override
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(200, 220, 255));
        return image;
    }
    QString ResourceCaption() const override { return QStringLiteral("Main calendar"); }
    // Two days after the fixture's clock, so a printed date shows whether it came from the view
    // (March 20) or from today (March 18).
    TDateTime ControlDate() const override { return EncodeDate(2026, 3, 20); }
};

// Picks a report in the next print dialog and presses Print (or Preview, or Cancel).
void Answer(int report, const char* button, QImage* shot = nullptr)
{
    // The zero timer fires once an event loop runs, which is the one Execute starts for the modal
    // dialog. Queue it before Execute, since afterwards nothing would be there to press a button.
    QTimer::singleShot(0, [report, button, shot] {
        auto* dialog = dynamic_cast<TfrmPrintDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->cboReports->setCurrentIndex(report);
        // Grabbed after the report is chosen but before the click, while the dialog is still open.
        if (shot)
            *shot = dialog->grab().toImage();
        // Any name other than "print" or "cancel" falls through to the preview button.
        QPushButton* pressed = QByteArray(button) == "print"  ? dialog->btnPrint
                               : QByteArray(button) == "cancel" ? dialog->BitBtn2
                                                                : dialog->btnPreview;
        QTest::mouseClick(pressed, Qt::LeftButton);
        // A click that leaves the dialog open would keep Execute waiting, so it is rejected here.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Member order matters: each binding follows the object it refers to, and the dialog comes after
// the manager and engine it uses, so destruction in reverse order drops the users first. The clock
// stands at noon on Wednesday, March 18, 2026.
struct Printing : ::testing::Test {
    TFixedClock Clock{EncodeDate(2026, 3, 18) + 0.5};
    TCalendarClockBinding ClockBinding{Clock};
    TFormatProfileBinding Profile{UsProfile()};
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> PromptsBinding{&Prompts};
    QTemporaryDir Dir;
    TPaintedDayView DayView;
    TvdQRReportEngine Engine;
    TvdReportManager Manager;
    TvdPrintDialog Dialog;

    Printing()
    {
        Manager.ReportEngine = &Engine;
        Dialog.SetReportManager(&Manager);
        Dialog.SetDayViewControl(&DayView);
    }
    QString Pdf(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(Printing, TheDailyReportOnLetterLandscape)
{
    Engine.OutputFileName = Pdf("daily.pdf");
    QImage shot;
    Answer(1, "print", &shot);
    EXPECT_TRUE(Dialog.Execute());
    shot.save(FormsTest::ArtifactPath(QStringLiteral("print-dialog.png")));
    EXPECT_EQ(shot.size(), QSize(462, 98));
    // Points are 1/72 inch, so 792 x 612 is 11 x 8.5 inches, Letter on its side.
    EXPECT_TRUE(Tool(QStringLiteral("pdfinfo"), {Pdf("daily.pdf")}).contains(QLatin1String("792 x 612 pts")));
    const QString text = Tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf("daily.pdf"), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QLatin1String("Daily Calendar/To Do"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Friday, March 20, 2026"))) << "the day view's date for LONGDATE";
    EXPECT_TRUE(text.contains(QLatin1String("Main calendar"))) << "the calendar's caption";
    // With -singlefile the last argument is a name without extension, and pdftoppm adds .png to
    // it.
    Tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), Pdf("daily.pdf"), Dir.filePath(QStringLiteral("daily"))});
    const QImage page(Dir.filePath(QStringLiteral("daily.png")));
    ASSERT_FALSE(page.isNull());
    page.save(FormsTest::ArtifactPath(QStringLiteral("report-daily.png")));
    // The day view's image lies at (6, 11 + 36) report pixels past the margins: 50/96 of that at 50 dpi.
    const QPoint inside(int((48 + 200) * 50.0 / 96), int((19 + 47 + 300) * 50.0 / 96));
    // The point works out as int(248 * 50 / 96) = 129 across and int(366 * 50 / 96) = 190 down.
    // Blank paper would also pass the blue check with 255; it is the red limit that tells the
    // fill's 200 from white's 255.
    const QColor probe = page.pixelColor(inside);
    EXPECT_GT(probe.blue(), 240) << "the day-view image area is not blank";
    EXPECT_LT(probe.red(), 215) << "the day-view image area is not blank";
}

TEST_F(Printing, TheLotusLayoutOnPortrait)
{
    Engine.OutputFileName = Pdf("portrait.pdf");
    Answer(2, "print");
    EXPECT_TRUE(Dialog.Execute());
    // The same Letter sheet upright, 8.5 x 11 inches.
    EXPECT_TRUE(Tool(QStringLiteral("pdfinfo"), {Pdf("portrait.pdf")}).contains(QLatin1String("612 x 792 pts")));
    Tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), Pdf("portrait.pdf"), FormsTest::ArtifactPath(QStringLiteral("report-portrait"))});
    EXPECT_TRUE(QFile::exists(FormsTest::ArtifactPath(QStringLiteral("report-portrait.png"))));
}

TEST_F(Printing, HiddenImagesPrintHeadingsOnlyAndLongDateIsToday)
{
    TvdReportDef& def = Manager.ReportDefs.Add();
    def.ReportDisplayName = QStringLiteral("Headings only");
    def.ReportClassName = QStringLiteral("TfrmRptBase");
    // The placeholder is written in mixed case on purpose of the check: it must still be replaced
    // by a date.
    def.Heading1 = QStringLiteral("longDate");
    def.DayViewPos.Visible = def.TaskGridPos.Visible = def.MonthPos.Visible = def.PlannerPos.Visible = false;
    // Undoes the fixture's day view, leaving the clock as the source of the date; the heading must
    // therefore read March 18, not March 20.
    Dialog.SetDayViewControl(nullptr);
    Engine.OutputFileName = Pdf("headings.pdf");
    Answer(0, "print");
    EXPECT_TRUE(Dialog.Execute());
    const QString text = Tool(QStringLiteral("pdftotext"), {Pdf("headings.pdf"), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QLatin1String("Wednesday, March 18, 2026"))) << text.toStdString();
    Tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), Pdf("headings.pdf"), Dir.filePath(QStringLiteral("h"))});
    const QImage page(Dir.filePath(QStringLiteral("h.png")));
    // Probes pixel (130, 208), where a visible image could have left colour. If the page failed to
    // load, pixelColor would give an invalid colour, which does not equal white, so the check
    // fails then too.
    EXPECT_EQ(page.pixelColor(int(250 * 50.0 / 96), int(400 * 50.0 / 96)), QColor(Qt::white));
}

TEST_F(Printing, FailuresAreShownAndExecuteAnswersFalse)
{
    const struct {
        bool engine;
        const char* file;
        const char* message;
    } kCases[] = {
        {false, "none.pdf", "Report engine missing or invalid!"},
        {true, "/nonexistent-folder/x.pdf", "Could not write /nonexistent-folder/x.pdf"},
    };
    for (const auto& c : kCases) {
        // Both the manager and the dialog hold an engine pointer, so both are set for each case.
        Manager.ReportEngine = Dialog.ReportEngine = c.engine ? &Engine : nullptr;
        // A path starting with a slash is used as it stands to reach a folder that cannot be
        // written; a plain name goes into the temporary folder.
        Engine.OutputFileName = c.file[0] == '/' ? QString::fromLatin1(c.file) : Pdf(c.file);
        // Emptied for each case so that the last entry cannot be the previous case's message.
        Prompts.Log.clear();
        Answer(0, "print");
        EXPECT_FALSE(Dialog.Execute()) << c.message;
        ASSERT_FALSE(Prompts.Log.isEmpty()) << c.message;
        // Only the start is compared, which leaves room for further detail after the path.
        EXPECT_TRUE(Prompts.Log.last().Text.startsWith(QLatin1String(c.message))) << Prompts.Log.last().Text.toStdString();
        EXPECT_FALSE(QFile::exists(Engine.OutputFileName)) << c.message;
    }
}

TEST_F(Printing, AnEmptyLayoutNameIsRefused)
{
    // ReportClassName stays unset, and the refusal must come as a message with no file left
    // behind.
    TvdReportDef& def = Manager.ReportDefs.Add();
    def.ReportDisplayName = QStringLiteral("No layout");
    Engine.OutputFileName = Pdf("none.pdf");
    Answer(0, "print");
    EXPECT_FALSE(Dialog.Execute());
    ASSERT_FALSE(Prompts.Log.isEmpty());
    EXPECT_TRUE(Prompts.Log.last().Text.contains(QLatin1String("not known")));
    EXPECT_FALSE(QFile::exists(Engine.OutputFileName));
}

TEST_F(Printing, ThePlannerPrintsItsWholeImage)
{
    TvdPlannerGrid grid;
    grid.resize(900, 600);
    grid.Model().SetYear(2026);
    // The int casts turn the dates into whole day numbers, March 2 to March 13.
    grid.Model().PlannerEvents().AddEvent(0, QStringLiteral("a"), int(EncodeDate(2026, 3, 2)),
                                          int(EncodeDate(2026, 3, 13)), false)->Description = QStringLiteral("Fair");
    TvdPlannerReportView planner(&grid);
    // Asks for more than the widget's 900 x 600, so the result must follow the requested size and
    // not the grid's own.
    const QImage image = planner.RenderReportImage(QSize(948, 710));
    EXPECT_EQ(image.size(), QSize(948, 710));
    EXPECT_EQ(image.pixelColor(60, 5), QColor(Qt::white)) << "white headings in the report";
    // The white headings belong to the report alone; the grid's model must have its own heading
    // colour back once rendering returns.
    EXPECT_NE(grid.Model().HeadingColor, clWhite) << "colours restored";
    image.save(FormsTest::ArtifactPath(QStringLiteral("planner-report.png")));
}
