// The cell grid, its container, the base control's border and printing,
// driven offscreen with real input.
#include "SorlaTestPaths.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/views/CvdRowAttributes.h"
#include "calendar/views/forms/FvdCustomGrid.h"
#include "calendar/views/forms/FvdGridContainer.h"
#include "calendar/views/forms/FvdTimeBarPainter.h"
#include "shell/forms/FSkinColours.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Hosts grids of 96 rows and 7 columns in a container, or a plain grid in a window, and checks
// scrolling, focus, event forwarding, layout, borders and printing. The test model gives rows a
// fixed height, so scroll positions and pixel rows can be worked out by hand. In the container
// tests the scroll bar belongs to the container and moves the grids together, while each resource
// supplies the bounds of its grid. Other tests read colours from grabbed images, or print to PDF
// and measure the page after external tools have turned it into a picture. A last test paints the
// time bar alone.
constexpr int kRows = 96;
// Cells are numbered row by row, so a cell's index is row * 7 + column.
constexpr int kCols = 7;
constexpr int kRowHeight = 18;

// A day of quarter hours: fixed row heights, rows drawn from the first visible one.
class TTestGridModel : public TvdCustomGridModel {
public:
    TvdRowAttributeControl Rows;
    // Gives the lines inside an hour their own colour, so the screenshot test can tell them from
    // the hour lines.
    TTestGridModel() { Rows.RowAttributes().Add()->SetAlternateLineColor(clSilver); }
    // Four quarter hours form a group, so rows 0, 4, 8 and so on begin an hour.
    int GetLineGroupSize() const override { return 4; }
    TvdRowAttribute* GetRowAttribute() const override { return Rows.DefaultAttribute(); }
    void CalcCellSizes() override
    {
        // The base goes first; the heights and the top that it works out are then replaced by
        // fixed ones.
        TvdCustomGridModel::CalcCellSizes();
        RowHeightArray().fill(kRowHeight);
        // Moves the drawing area up by the rows scrolled away: with top row 7 it starts 7 * 18 =
        // 126 pixels above the normal top.
        DrawingRect().moveTop(GetTopOffset() - GetTopRow() * kRowHeight);
    }
};

class TTestGrid : public TvdCustomGrid {
public:
    explicit TTestGrid(QWidget* parent) : TvdCustomGrid(parent, std::make_unique<TTestGridModel>())
    {
        Model().SetDefaultRowHeight(kRowHeight);
        Model().SetGridSize(kRows, kCols);
        Model().SetShowSelection(true);
        // Labels the first column only where an hour begins.
        for (int row = 0; row < kRows; row += 4)
            Model().CellAt(row, 0)->Text = SlotTimeText(row, 4, 0);
    }
    int Invalidations = 0;
    void InvalidateWindow() override
    {
        // Counts and then passes the call on, so the grid still repaints as usual.
        ++Invalidations;
        TvdCustomGrid::InvalidateWindow();
    }
};

class TTestContainer : public TvdGridContainer {
public:
    int Invalidations = 0;
    void InvalidateWindow() override
    {
        ++Invalidations;
        TvdGridContainer::InvalidateWindow();
    }
};

struct ContainerFixture : ::testing::Test {
    TTestContainer container;
    TvdResources resources;
    QList<TTestGrid*> grids;
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            TvdResource* resource = resources.AddResource();
            resource->SetCaption(QStringLiteral("Calendar %1").arg(i + 1));
            grids << new TTestGrid(&container);
            // Ties the resource to its grid's model; the container lays out by resource, and
            // Arrange finds the bounds again by the same key.
            resource->ResourceGrid = &grids.last()->Model();
        }
        container.Model().Resources = &resources;
        container.resize(600, 300);
        container.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));
        // The range is in pixels, 96 * 18 = 1728, so positions are pixel offsets and not row
        // numbers.
        container.Model().VertScrollBar().SetRange(kRows * kRowHeight);
        Arrange();
    }
    void Arrange()
    {
        // This only works out the bounds; the loop then applies them to the widgets. A hidden
        // resource has no bounds, so its grid is hidden and keeps its old geometry.
        container.Model().ArrangeGrids(true);
        for (int i = 0; i < resources.Count(); ++i) {
            TvdResource* resource = resources.GetItem(i);
            grids.at(i)->setVisible(resource->IsShowing());
            if (resource->IsShowing())
                grids.at(i)->setGeometry(container.Model().ResourceBounds.value(resource));
        }
    }
    TvdControlScrollBar& Bar() { return container.Model().VertScrollBar(); }
    QPoint CellCentre(TTestGrid* grid, int row, int col)
    {
        // Repaints at once so that the cell's rectangle fits the current size and scroll position.
        // Without it a click could be aimed at an old place.
        grid->repaint();
        return grid->Model().CellAt(row, col)->Rect.center();
    }
};

TEST_F(ContainerFixture, PageDownScrollsWithoutMovingTheFocus)
{
    TTestGrid* grid = grids.at(1);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 2, 3));
    ASSERT_NE(grid->Model().GetFocusedCell(), nullptr);
    // Row 2, column 3 is cell 2 * 7 + 3 = 17.
    EXPECT_EQ(grid->Model().GetFocusedCell()->Index, 2 * kCols + 3);
    QTest::keyClick(grid, Qt::Key_PageDown);
    // A page is a whole number of rows here: 7 * 18 = 126 pixels.
    EXPECT_EQ(Bar().Position(), 126);
    EXPECT_EQ(grid->Model().GetFocusedCell()->Index, 2 * kCols + 3) << "focus stays";
    EXPECT_EQ(grid->Model().GetTopRow(), 7) << "126 / 18 rows";
    EXPECT_EQ(grids.at(0)->Model().GetTopRow(), 7) << "every hosted grid scrolls";
    QTest::keyClick(grid, Qt::Key_PageUp);
    EXPECT_EQ(Bar().Position(), 0);

    // An angle of -120 is one notch of a usual wheel turned towards the user, which scrolls down
    // by one row of 18 pixels.
    QWheelEvent wheel(QPointF(20, 20), grid->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid, &wheel);
    EXPECT_EQ(Bar().Position(), kRowHeight) << "the wheel moves one Increment";

    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Bar().Position(), Bar().CalcRange());
    // Makes sure that the check before it did not pass just because both sides were 0.
    EXPECT_GT(Bar().Position(), 0);
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Bar().Position(), 0);
}

TEST_F(ContainerFixture, EveryGridEventReachesTheContainer)
{
    QStringList seen;
    container.OnGridMouse = [&](TvdCustomGrid* grid, QMouseEvent* event) {
        // Logs the grid's position in the list and the numeric event type, so the order as well as
        // the sender is compared.
        seen << QStringLiteral("mouse %1 %2").arg(grids.indexOf(static_cast<TTestGrid*>(grid))).arg(event->type());
    };
    container.OnGridKey = [&](TvdCustomGrid* grid, QKeyEvent* event) {
        seen << QStringLiteral("key %1 %2").arg(grids.indexOf(static_cast<TTestGrid*>(grid))).arg(event->type());
    };
    QTest::mouseClick(grids.at(2), Qt::LeftButton, Qt::NoModifier, CellCentre(grids.at(2), 1, 1));
    QTest::keyClick(grids.at(2), Qt::Key_Down);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("mouse 2 %1").arg(QEvent::MouseButtonPress),
                                 QStringLiteral("mouse 2 %1").arg(QEvent::MouseButtonRelease),
                                 QStringLiteral("key 2 %1").arg(QEvent::KeyPress),
                                 QStringLiteral("key 2 %1").arg(QEvent::KeyRelease)}));
    // The click set the focus to row 1, column 1, cell 8; Down adds one row of 7 and gives 15. The
    // handlers only watch, and the grid still acts on the key.
    EXPECT_EQ(grids.at(2)->Model().GetFocusedCell()->Index, 2 * kCols + 1) << "Down moved the focus";
}

TEST_F(ContainerFixture, HiddenResourceHalvesTheWidth)
{
    const int client = container.ClientSize().width();
    EXPECT_EQ(grids.at(0)->width(), client / 3);
    resources.GetItem(1)->SetVisible(false);
    // Hiding a resource changes no widget by itself here; the layout has to be worked out and
    // applied again.
    Arrange();
    EXPECT_EQ(grids.at(0)->width(), client / 2);
    // QRect::right() is the last pixel inside the rectangle, so a grid that reaches the edge ends
    // at client - 1.
    EXPECT_EQ(grids.at(2)->geometry().right(), client - 1);
    EXPECT_FALSE(container.Model().ResourceBounds.contains(resources.GetItem(1)));
}

TEST_F(ContainerFixture, LoadingDropsTheGridsOwnInvalidation)
{
    container.Model().SetLoading(true);
    // Set to zero because showing and arranging have already caused invalidations.
    grids.at(0)->Invalidations = 0;
    container.Invalidations = 0;
    grids.at(0)->Model().Invalidate();
    EXPECT_EQ(grids.at(0)->Invalidations, 0);
    container.Model().Invalidate();
    EXPECT_EQ(container.Invalidations, 1) << "the container still repaints";
    container.Model().SetLoading(false);
    grids.at(0)->Model().Invalidate();
    // Counting starts again once loading ends; the request dropped during loading is not made up
    // for, so the count is exactly 1.
    EXPECT_EQ(grids.at(0)->Invalidations, 1);
}

TEST_F(ContainerFixture, Screenshot)
{
    TTestGrid* grid = grids.at(0);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 3, 1));
    // With Shift held the arrows stretch the selection from row 3, column 1 to row 4, column 2.
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    // Scrolls by 126 pixels, so row 7 becomes the top row, while the selection made above stays.
    QTest::keyClick(grid, Qt::Key_PageDown);
    grid->Model().CellAt(10, 2)->Enabled = false;
    const QImage shot = container.grab().toImage();
    shot.save(FormsTest::ArtifactPath(QStringLiteral("cellgrid.png")));

    // Rows 8 and 9 start at 8 * 18 - 126 = 18 and 36: an hour line and a quarter line.
    const QImage first = grid->grab().toImage();
    EXPECT_EQ(first.pixelColor(30, 18), ToQColor(clGray)) << "hour line: LineColor";
    EXPECT_EQ(first.pixelColor(30, 36), ToQColor(clSilver)) << "quarter line: AlternateLineColor";
    // The selection runs from cell 3 * 7 + 1 = 22 to cell 4 * 7 + 2 = 30.
    EXPECT_EQ(grid->Model().SelectedLow(), 3 * kCols + 1);
    EXPECT_EQ(grid->Model().SelectedHigh(), 4 * kCols + 2);
}

struct PlainGrid : ::testing::Test {
    QWidget parent;
    // A child of the window above, which deletes it; the window must therefore be declared first.
    TvdCustomGrid* grid = new TvdCustomGrid(&parent);
    void SetUp() override
    {
        parent.resize(300, 200);
        grid->setGeometry(0, 0, 200, 120);
        grid->Model().SetGridSize(4, 4);
        grid->Model().SetShowSelection(true);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
};

TEST_F(PlainGrid, BorderStripsAndCornerMarks)
{
    // The picture without a border, used below to show that two different settings both draw
    // nothing.
    QImage before = grid->grab().toImage();
    // Without the gradient a strip has one flat colour, so single pixels can be compared exactly.
    grid->BorderEx().SetGradientFill(false);
    grid->BorderEx().SetColor(clRed);
    grid->BorderEx().SetCornerColor(clBlue);
    grid->BorderEx().SetCornerVisible(true);
    EXPECT_EQ(grid->grab().toImage(), before) << "width 0 draws nothing";
    grid->BorderEx().SetWidth(4);
    grid->BorderEx().SetVisible(false);
    EXPECT_EQ(grid->grab().toImage(), before) << "invisible draws nothing";
    // An invisible border takes up no room either, although its width is 4 by now.
    EXPECT_EQ(grid->BorderEx().Size(), 0);

    grid->BorderEx().SetVisible(true);
    const QImage framed = grid->grab().toImage();
    framed.save(FormsTest::ArtifactPath(QStringLiteral("border.png")));
    // Inside the two lines of the focus frame.
    EXPECT_EQ(framed.pixelColor(2, 19), ToQColor(clBlue)) << "corner mark";
    EXPECT_EQ(framed.pixelColor(2, 20), ToQColor(clRed)) << "20 pixels long";
    // The grid is 200 wide, so a corner mark of 20 pixels covers x 180 to 199 and x 179 is already
    // strip.
    EXPECT_EQ(framed.pixelColor(180, 2), ToQColor(clBlue));
    EXPECT_EQ(framed.pixelColor(179, 2), ToQColor(clRed));
    // A width of 4 covers x 196 to 199; 197 is inside it but clear of the focus frame's two lines.
    EXPECT_EQ(framed.pixelColor(197, 60), ToQColor(clRed)) << "right strip";
}

// Adds nothing to its base; it is there so that the model has a report manager to point at.
class TReportManager : public IvdReportManager {};

TEST_F(PlainGrid, RenderForReportPaintsThePrintImage)
{
    // The target must be the print image whether or not the control normally paints through a
    // buffer.
    for (bool doubleBuffered : {false, true}) {
        grid->DoubleBuffered = doubleBuffered;
        TReportManager manager;
        grid->Model().ReportManager = &manager;
        // Differs from the grid's 200 by 120, so an image of this size can only come from the
        // print settings.
        grid->Model().PrintRect = QRect(0, 0, 321, 111);
        grid->Model().PaintWidth = 321;
        grid->Model().PaintHeight = 111;
        QPaintDevice* during = nullptr;
        // The canvas is noted inside the callback, since the question is where the control draws
        // while the report is being made.
        grid->OnBeforeReport = [&](TvdCustomControl* control) { during = control->GetDrawCanvas(); };
        grid->RenderForReport(true);
        EXPECT_EQ(grid->PrintImage().size(), QSize(321, 111));
        EXPECT_EQ(during, static_cast<const QPaintDevice*>(&grid->PrintImage())) << doubleBuffered;
        // Rendering has to clear this flag again, or the control would go on as if it were still
        // printing.
        EXPECT_FALSE(grid->Model().Printing);
    }
}

// Pages and the picture of a PDF printed with pdfinfo and pdftoppm.
struct TPdf {
    int Pages = 0;
    QImage FirstPage;
};

// Relies on two command line tools. If either one fails or is not installed, the result keeps 0
// pages or a null picture, and the callers check for both.
TPdf ReadPdf(const QString& path)
{
    TPdf pdf;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished();
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            pdf.Pages = line.mid(6).trimmed().toInt();
    QProcess render;
    // At 72 dpi one picture pixel is one point. With -singlefile only the first page is written,
    // and no page number is added to the name, so the file is found as path plus "-page.png".
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), path, path + QStringLiteral("-page")});
    render.waitForFinished();
    pdf.FirstPage.load(path + QStringLiteral("-page.png"));
    return pdf;
}

// The width of what was printed on the page, in page pixels.
int PrintedWidth(const QImage& page)
{
    // Starts with an impossible range, so that the first dark pixel sets both ends and a blank
    // page is recognised by last still being -1.
    int first = page.width(), last = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y).lightness() < 250) {
                // Pixels of lightness 250 and more count as paper, which leaves out the faint
                // edges of smoothed lines.
                first = std::min(first, x);
                last = std::max(last, x);
            }
    // Both ends are included: columns 10 to 159 give 159 - 10 + 1 = 150.
    return last < 0 ? 0 : last - first + 1;
}

TEST_F(PlainGrid, PrintControlScalesByMode)
{
    QTemporaryDir dir;
    // Black lines on white let the width be measured by lightness alone.
    grid->Model().SetColor(clWhite);
    grid->Model().SetLineColor(clBlack);
    // Prints the grid in one scaling mode to a file of its own, so the two results cannot
    // overwrite each other.
    const auto print = [&](int mode) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(144);
        const QString path = dir.filePath(QStringLiteral("mode%1.pdf").arg(mode));
        printer.setOutputFileName(path);
        grid->Model().PrintScalingMode = mode;
        // With the printer at 144 dpi, mode 1 scales by 144 / 96 = 1.5, and 200 pixels become 300
        // printer dots, or 150 points.
        grid->Model().DesignResolution = 96;
        grid->PrintControl(printer);
        return ReadPdf(path);
    };
    const TPdf one = print(1);
    EXPECT_EQ(one.Pages, 1);
    // Measuring needs a picture, so the test stops here if there is none.
    ASSERT_FALSE(one.FirstPage.isNull());
    one.FirstPage.save(FormsTest::ArtifactPath(QStringLiteral("print-mode1.png")));
    // 200 pixels at 96 dpi are 150 points: 150 pixels at 72 dpi.
    EXPECT_NEAR(PrintedWidth(one.FirstPage), 150, 3) << "mode 1: printer over design resolution";
    const TPdf two = print(2);
    EXPECT_EQ(two.Pages, 1);
    ASSERT_FALSE(two.FirstPage.isNull());
    two.FirstPage.save(FormsTest::ArtifactPath(QStringLiteral("print-mode2.png")));
    // More than 80 percent of the page, which leaves room for margins and is clearly wider than
    // the 150 points of mode 1.
    EXPECT_GT(PrintedWidth(two.FirstPage), two.FirstPage.width() * 8 / 10) << "mode 2 fits the page width";
}

TEST(TimeBarPainting, Screenshot)
{
    // Pins the locale, so the slot texts are the same on every machine.
    TFormatProfileBinding binding(TFormatProfile::FromLocale(QLocale(QStringLiteral("en_US"))));
    TvdTimeBar bar;
    bar.SetIntervals(Min30);
    TvdTimeBarCanvas canvas;
    FillTimeList(bar.SlotsPerHour(), canvas.SlotTexts, 0, 0);
    // With two slots an hour, slot 16 is 08:00, and the twelve slots taken run to 13:30.
    canvas.SlotTexts = canvas.SlotTexts.mid(16, 12);
    canvas.RowHeights = QList<int>(canvas.SlotTexts.size(), 22);
    // Twelve rows of 22 pixels, 264 in all, which is also the height of the image below.
    canvas.Bottom = 22 * 12;
    QImage image(bar.Width(), canvas.Bottom, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintTimeBar(painter, bar, canvas);
    // Ends the painting before the image is saved and its pixels are read.
    painter.end();
    image.save(FormsTest::ArtifactPath(QStringLiteral("timebar.png")));
    // y 44 is the top of the third row, 2 * 22, where 09:00 starts, so a full hour line is
    // expected.
    EXPECT_EQ(image.pixelColor(5, 44), ToQColor(clBtnShadow)) << "hour line from x 5";
    EXPECT_EQ(image.pixelColor(bar.Width() - 7, 44), ToQColor(clBtnShadow)) << "to Width - 6";
    // The end is exclusive: Width - 7 is the last pixel of the line and Width - 6 is already free.
    EXPECT_NE(image.pixelColor(bar.Width() - 6, 44), ToQColor(clBtnShadow));
    EXPECT_NE(image.pixelColor(20, 22), ToQColor(clBtnShadow)) << "half-hour line only across the minutes";
    // y 22 is the top of the 08:30 row; its line is present near the right side but not at x 20.
    EXPECT_EQ(image.pixelColor(bar.Width() - 23, 22), ToQColor(clBtnShadow));
}

} // namespace
