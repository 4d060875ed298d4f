/*
 * Turns the lines of an HTML page into a PDF with a web engine page, shows that PDF in a preview
 * dialog and prints it. CreatePreview has to succeed first, since screen, printer and PDF export
 * all work from the document it loads. PageImage draws for the page panels and PrintPages for a
 * printer or file; the footer number is added there, not in the engine's PDF. Zooming goes through
 * the zoom list to LayOut, which places the panels, and paging goes through GoToPage. The free
 * functions at the end build a form for one job each.
 */
#include "mail/ui/forms/FPrintPreview.h"

#include "foundation/CDataPaths.h"
#include "foundation/CHtmlBody.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FProcs.h"
#include "mail/ui/CPdfPageNumbers.h"
#include "mail/model/CMessageTemplates.h"
#include "mail/model/CmsMessage.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace {

// The print page may name pictures on the web; printing fetches nothing.
class TLocalOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QString scheme = info.requestUrl().scheme();
        // The page itself comes from a file URL and embedded pictures from data URLs, so these two
        // schemes pass; http, https and the rest are blocked.
        if (scheme != QLatin1String("file") && scheme != QLatin1String("data"))
            info.block(true);
    }
};

// The paper's margins; the footer holds the page number.
const QMarginsF kMarginsMm(15, 15, 15, 20);

// Writes the page number into the footer, in paper pixels (at dpi).
void DrawFooterNumber(QPainter& painter, int page, const QSize& paper, double dpi)
{
    QFont font(QStringLiteral("Arial"));
    // 8 points in pixels: at 600 dpi int(8 * 600 / 72) is 66. The floor of 1 is there because
    // setPixelSize needs a size above zero.
    font.setPixelSize(qMax(1, int(8 * dpi / 72)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The footer starts the bottom margin's height above the paper's edge: 20 mm at 600 dpi are
    // int(20 / 25.4 * 600) = 472 pixels.
    const int footerTop = paper.height() - int(kMarginsMm.bottom() / 25.4 * dpi);
    const QRect box(0, footerTop + kFooterNumberDown, paper.width() - kFooterNumberRight, int(12 * dpi / 72));
    painter.drawText(box, Qt::AlignRight | Qt::AlignTop, QString::number(page));
}

// The same footer number in the points of a PDF page, whose origin is its
// bottom left: the baseline lies the font's ascent below the box's top.
TPdfFooterNumber FooterInPoints(double dpi)
{
    TPdfFooterNumber footer;
    const double arialAscent = 0.905;
    footer.RightInset = kFooterNumberRight * 72 / dpi;
    // PDF heights count upwards from the page's lower edge, so the 20 mm margin (56.7 points) is
    // the start, and both the offset below the footer's top and the ascent are subtracted from it.
    footer.BaselineUp = kMarginsMm.bottom() / 25.4 * 72 - kFooterNumberDown * 72 / dpi - arialAscent * footer.FontSize;
    return footer;
}

// The print dialog offers a file in the documents folder: its own default is
// the working folder, which is the program's data folder.
class TPdfNameInDocuments : public QObject {
public:
    // The dialog is the parent and so owns this filter; the creator keeps no pointer and deletes
    // nothing.
    TPdfNameInDocuments(QPrintDialog& dialog, const QString& name) : QObject(&dialog), FName(name)
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The dialog fills its fields as it is shown, before the Show event.
        if (event->type() == QEvent::Show)
            if (auto* file = watched->findChild<QLineEdit*>(QStringLiteral("filename"))) {
                const QString folder = DataPaths::GetDocumentsFolder();
                // If the folder is unknown or cannot be made, the dialog keeps the name it filled
                // in itself.
                if (!folder.isEmpty() && QDir().mkpath(folder))
                    file->setText(QDir(folder).filePath(MakeUniqueFileName(FName, folder, false)));
            }
        // The event is only watched, never swallowed: the dialog still has to handle its own Show.
        return false;
    }

private:
    QString FName;
};

QCursor ToolCursor(bool zoom)
{
    // Our own pictures: a magnifier and an open hand, drawn at run time.
    QPixmap picture(32, 32);
    // A new pixmap holds undefined pixels until it is filled.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    if (zoom) {
        p.setBrush(Qt::white);
        p.drawEllipse(QRect(2, 2, 18, 18));
        p.drawLine(18, 18, 29, 29);
        p.drawLine(7, 11, 15, 11);
        p.drawLine(11, 7, 11, 15);
        // The hot spot is the middle of the lens, whose circle runs from 2 to 20, so a click hits
        // what the lens covers.
        return QCursor(picture, 11, 11);
    }
    p.setBrush(QColor(250, 230, 200));
    p.drawRoundedRect(QRect(6, 12, 20, 16), 5, 5);
    // Four fingers, 5 pixels apart; the outer two sit 3 pixels lower, at y 6 instead of 3.
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRect(7 + i * 5, 3 + (i == 0 || i == 3 ? 3 : 0), 4, 12), 2, 2);
    return QCursor(picture, 16, 16);
}

// Turns the event loop until done(), sleeping between events: the page is
// laid out in the engine's own processes, which a polling loop here would
// take a core from. The tick wakes the wait for a state no event announces.
void TurnEventsUntil(const std::function<bool()>& done)
{
    QTimer tick;
    tick.start(20);
    // The test comes before the wait, so a condition that already holds returns without handling
    // any event, as after PrintPages has done its work.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

// --- The status window ---

TPrnStatusForm::TPrnStatusForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Working..."));
    setObjectName(QStringLiteral("PrnStatusForm"));
    auto* layout = new QVBoxLayout(this);
    FStatus = new QLabel(QStringLiteral("Formatting"), this);
    FStatus->setAlignment(Qt::AlignCenter);
    FStatus->setMinimumWidth(200);
    FCancel = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(FStatus);
    layout->addWidget(FCancel, 0, Qt::AlignCenter);
    connect(FCancel, &QPushButton::clicked, this, [this] {
        // RunStatus and the print loop poll this flag, so a click stops the work at their next
        // check and not at once.
        FCancelled = true;
        reject();
    });
}

// Pages count from 1 here; 0 stands for the layout phase before there are pages.
void TPrnStatusForm::SetPage(int page)
{
    FStatus->setText(page == 0 ? QStringLiteral("Formatting") : QStringLiteral("Page Number ") + QString::number(page));
    // repaint draws at once; update would wait for the event loop, which the print loop turns just
    // once a page.
    FStatus->repaint();
}

QString TPrnStatusForm::StatusText() const
{
    return FStatus->text();
}

// --- A page panel ---

class TPreviewPage : public QWidget {
public:
    // offset is 0 for the first panel and 1 for the second. A panel works out its page from
    // FCurrent each time it paints, so turning pages needs no more than a repaint.
    TPreviewPage(TPreviewForm& form, int offset, QWidget* parent) : QWidget(parent), FForm(form), FOffset(offset) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const int page = FForm.FCurrent + FOffset;
        const QRect clip = event->rect() & rect();
        // A panel past the last page, such as the second one when the last page is current, stays
        // a white sheet. PageImage returns a picture of the clip's size, hence the clip's corner
        // as its place.
        if (page < FForm.PageCount() && !clip.isEmpty())
            p.drawImage(clip.topLeft(), FForm.PageImage(page, size(), clip, FForm.GridShown()));
        p.setPen(Qt::black);
        // A one-pixel pen draws the right and lower edges one pixel outside the given rectangle,
        // so it is made smaller to keep the frame inside the panel.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Global coordinates are needed because dragging scrolls the panel under the mouse;
        // positions relative to the panel would shift with it.
        FDragStart = event->globalPosition().toPoint();
        FDragging = FForm.FHandTool->isChecked() && event->button() == Qt::LeftButton;
        // Zooming works in the first panel only, since ZoomClick reckons the clicked point from
        // FPage1. The left button zooms in, any other zooms out.
        if (FForm.FZoomTool->isChecked() && FOffset == 0)
            FForm.ZoomClick(event->button() == Qt::LeftButton, event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!FDragging)
            return;
        const QPoint now = event->globalPosition().toPoint();
        const QPoint moved = now - FDragStart;
        // The start follows the mouse, so each move scrolls by the last step alone. The bars move
        // against the mouse, which makes the paper follow the hand.
        FDragStart = now;
        QScrollArea* scroll = FForm.FScroll;
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->value() - moved.x());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() - moved.y());
    }
    void mouseReleaseEvent(QMouseEvent*) override { FDragging = false; }

private:
    TPreviewForm& FForm;
    int FOffset;
    QPoint FDragStart;
    bool FDragging = false;
};

// --- The preview ---

TPreviewForm::TPreviewForm(QWidget* owner) : QDialog(owner), FPdf(std::make_unique<QPdfDocument>())
{
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("Print Preview"));
    const QPageSize paper = QPrinter().pageLayout().pageSize();
    const QSizeF points = paper.size(QPageSize::Point);
    // The paper in pixels at FPrinterDpi. A4 has 595 x 842 points, which at 600 dpi gives 4958 x
    // 7016; footer, grid and layout all reckon from this size.
    FPaper = QSize(int(points.width() * FPrinterDpi / 72), int(points.height() * FPrinterDpi / 72));
    // The controls must exist before the form gets a size, because resizeEvent runs LayOut, which
    // uses them.
    BuildControls();
    resize(820, 700);
}

TPreviewForm::~TPreviewForm()
{
    // FPdf reads from the buffer in FPdfData, so it is closed while both still exist, whatever
    // order the members are destroyed in.
    FPdf->close();
}

void TPreviewForm::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    const auto tool = [&](const QString& text, bool checkable) {
        auto* b = new QToolButton(bar);
        b->setText(text);
        b->setCheckable(checkable);
        bar->addWidget(b);
        return b;
    };
    FGrid = tool(QStringLiteral("Show/Hide Grid"), true);
    FZoomTool = tool(QStringLiteral("Zoom"), true);
    FHandTool = tool(QStringLiteral("Hand"), true);
    // Auto-exclusive buttons form one group per parent. The page buttons 1 and 2 share this parent
    // and would join the group, so SetTwoPages switches them by hand instead.
    FZoomTool->setAutoExclusive(true);
    FHandTool->setAutoExclusive(true);
    FZoomTool->setChecked(true);
    FOne = tool(QStringLiteral("&1"), true);
    FTwo = tool(QStringLiteral("&2"), true);
    FOne->setChecked(true);
    QToolButton* fitPage = tool(QStringLiteral("Fit to Page"), false);
    QToolButton* fitWidth = tool(QStringLiteral("Fit to Width"), false);
    FZoomList = new QComboBox(bar);
    FZoomList->addItems(ZoomEntryNames());
    bar->addWidget(FZoomList);
    FUnits = new QComboBox(bar);
    FUnits->addItems({QStringLiteral("Inches"), QStringLiteral("Centimeters")});
    bar->addWidget(FUnits);
    auto* print = new QPushButton(QStringLiteral("&Print..."), bar);
    FNext = new QPushButton(QStringLiteral("&Next"), bar);
    FPrev = new QPushButton(QStringLiteral("Pre&v"), bar);
    auto* close = new QPushButton(QStringLiteral("&Close"), bar);
    for (QPushButton* b : {print, FNext, FPrev, close})
        bar->addWidget(b);
    layout->addWidget(bar);

    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("ScrollBox"));
    FScroll->setBackgroundRole(QPalette::Dark);
    FContainer = new QWidget;
    FPage1 = new TPreviewPage(*this, 0, FContainer);
    FPage2 = new TPreviewPage(*this, 1, FContainer);
    FPage1->setCursor(ToolCursor(true));
    FPage2->setCursor(ToolCursor(true));
    FScroll->setWidget(FContainer);
    // LayOut sets the container's size itself; a resizable widget would be stretched to the
    // viewport and undo it.
    FScroll->setWidgetResizable(false);
    layout->addWidget(FScroll, 1);

    auto* status = new QHBoxLayout;
    status->setContentsMargins(6, 2, 6, 2);
    FPageLabel = new QLabel(this);
    FPageLabel->setObjectName(QStringLiteral("PageLabel"));
    FZoomLabel = new QLabel(this);
    FZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    FFirstPage = new QToolButton(this);
    FFirstPage->setText(QStringLiteral("|<"));
    auto* prev = new QToolButton(this);
    prev->setText(QStringLiteral("<"));
    auto* next = new QToolButton(this);
    next->setText(QStringLiteral(">"));
    FLastPage = new QToolButton(this);
    FLastPage->setText(QStringLiteral(">|"));
    FPageEdit = new QSpinBox(this);
    FGo = new QPushButton(QStringLiteral("Go"), this);
    status->addWidget(FPageLabel);
    status->addWidget(FZoomLabel);
    status->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{FFirstPage, prev, next, FLastPage, FPageEdit, FGo})
        status->addWidget(w);
    layout->addLayout(status);

    connect(FGrid, &QToolButton::toggled, this, [this] { FContainer->update(); });
    // The units affect nothing but the grid, so a repaint is enough and the layout stays.
    connect(FUnits, &QComboBox::currentIndexChanged, this, [this] { FContainer->update(); });
    connect(FZoomTool, &QToolButton::toggled, this, [this](bool on) {
        FPage1->setCursor(ToolCursor(on));
        FPage2->setCursor(ToolCursor(on));
    });
    connect(FOne, &QToolButton::clicked, this, [this] { SetTwoPages(false); });
    connect(FTwo, &QToolButton::clicked, this, [this] { SetTwoPages(true); });
    connect(fitPage, &QToolButton::clicked, this, [this] { SetZoomEntry(zeFitToPage); });
    connect(fitWidth, &QToolButton::clicked, this, [this] { SetZoomEntry(zeFitToWidth); });
    // A changed entry lays out anew, whether the user or SetZoomEntry changed it; ZoomClick blocks
    // this signal and calls LayOut itself.
    connect(FZoomList, &QComboBox::currentIndexChanged, this, [this] { LayOut(); });
    connect(print, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // GoToPage clamps its target, so a step past either end stays on the page at that end.
    const auto step = [this](int delta) { GoToPage(FCurrent + delta); };
    connect(FNext, &QPushButton::clicked, this, [step] { step(1); });
    connect(next, &QToolButton::clicked, this, [step] { step(1); });
    connect(FPrev, &QPushButton::clicked, this, [step] { step(-1); });
    connect(prev, &QToolButton::clicked, this, [step] { step(-1); });
    connect(FFirstPage, &QToolButton::clicked, this, [this] { GoToPage(0); });
    connect(FLastPage, &QToolButton::clicked, this, [this] { GoToPage(PageCount() - 1); });
    // The edit field counts pages from 1, FCurrent from 0.
    connect(FGo, &QPushButton::clicked, this, [this] { GoToPage(FPageEdit->value() - 1); });
    connect(next, &QToolButton::clicked, FNext, [next, this] { next->setEnabled(FNext->isEnabled()); });
    connect(prev, &QToolButton::clicked, FPrev, [prev, this] { prev->setEnabled(FPrev->isEnabled()); });
}

int TPreviewForm::PageCount() const
{
    // The count is 0 until the document is ready, which keeps callers from asking for pages of a
    // PDF that is still loading or failed to load.
    return FPdf->status() == QPdfDocument::Status::Ready ? FPdf->pageCount() : 0;
}

bool TPreviewForm::GridShown() const
{
    return FGrid->isChecked();
}

bool TPreviewForm::Centimetres() const
{
    return FUnits->currentIndex() == 1;
}

// Shows the status window, calls work, then turns the event loop until done answers true or Cancel
// is clicked. work may finish the whole job itself, as printing does, or merely start it, as the
// page load does. The result is false only after a cancel.
bool TPreviewForm::RunStatus(const std::function<void(TPrnStatusForm&)>& work, const std::function<bool()>& done)
{
    TPrnStatusForm status(this);
    status.setWindowModality(Qt::ApplicationModal);
    // FStatus points at a local window, so it is cleared again before this method returns.
    FStatus = &status;
    status.show();
    if (OnStatusShown)
        OnStatusShown(status);
    work(status);
    TurnEventsUntil([&] { return done() || status.Cancelled(); });
    FStatus = nullptr;
    status.hide();
    return !status.Cancelled();
}

bool TPreviewForm::CreatePreview(const QStringList& lines, const TPrintFonts& fonts)
{
    // While this is set LayOut returns at once, so the change of the zoom entry below does not lay
    // out a document that is not there yet.
    FCreating = true;
    FZoomList->setCurrentIndex(zeFitToPage);
    FUnits->setCurrentIndex(0);
    // The page goes through a private file: any size loads, nobody else reads it.
    QTemporaryDir folder;
    // The folder removes itself and the page file when this method returns; by then the engine's
    // page, which reads the file, has been deleted.
    const QString path = folder.filePath(QStringLiteral("print.html"));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(lines.join(u'\n').toUtf8());
    file.close();

    struct TRun {
        QByteArray Pdf;
        bool Done = false;
    };
    // The PDF callback holds its own share of run, so it can still write there if it comes after a
    // cancel has ended this method.
    auto run = std::make_shared<TRun>();
    auto* profile = new QWebEngineProfile(this);
    profile->setUrlRequestInterceptor(new TLocalOnly(profile));
    auto* page = new QWebEnginePage(profile);
    QWebEngineSettings* settings = page->settings();
    // Scripts in a message must not run or alter the page while it is laid out.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // Only the first 40 lines are searched for a font; an empty answer falls back to fonts.Family.
    const QString baseFace = GetBaseFontFace(lines.mid(0, 40));
    settings->setFontFamily(QWebEngineSettings::StandardFont, baseFace.isEmpty() ? fonts.Family : baseFace);
    // Points become CSS pixels at 96 to the inch, in whole numbers: 10 points give 960 / 72 = 13.
    // Nothing goes below 6.
    settings->setFontSize(QWebEngineSettings::DefaultFontSize, qMax(6, fonts.Size * 96 / 72));
    QPageLayout layout = QPrinter().pageLayout();
    // FPaper comes from the page size, which has no orientation, so the layout is held to portrait
    // to match it.
    layout.setOrientation(QPageLayout::Portrait);
    // setMargins reads its numbers in the layout's current unit, so millimetres must be set before
    // the margins.
    layout.setUnits(QPageLayout::Millimeter);
    layout.setMargins(kMarginsMm);
    // Whether the load succeeded is not looked at: the PDF is asked for either way, since the wait
    // below ends only with its callback or a cancel.
    connect(page, &QWebEnginePage::loadFinished, page, [page, run, layout](bool) {
        page->printToPdf(
            [run](const QByteArray& pdf) {
                run->Pdf = pdf;
                run->Done = true;
            },
            layout);
    });
    const bool laidOut = RunStatus(
        [&](TPrnStatusForm& status) {
            status.SetPage(0);
            page->load(QUrl::fromLocalFile(path));
        },
        [run] { return run->Done; });
    // The page goes now, before its profile: the form may go before the event
    // loop turns (printing without a preview, Cancel), and take the profile,
    // its child, with it; a profile freed under a live page leaves it broken.
    delete page;
    profile->deleteLater();
    if (!laidOut || run->Pdf.isEmpty())
        return false;
    // The document reads from this buffer for as long as it is open, so the buffer is a member and
    // not a local. PrintPages takes the same bytes for PDF export.
    FPdfData = std::make_unique<QBuffer>();
    FPdfData->setData(run->Pdf);
    FPdfData->open(QIODevice::ReadOnly);
    FPdf->load(FPdfData.get());
    // PageCount answers 0 while the document loads, so the result below needs this wait.
    TurnEventsUntil([this] { return FPdf->status() != QPdfDocument::Status::Loading; });
    // From here LayOut works again; the first layout comes with showEvent.
    FCreating = false;
    FCurrent = 0;
    UpdateButtons();
    return PageCount() > 0;
}

QImage TPreviewForm::PageImage(int page, const QSize& size, const QRect& clip, bool grid) const
{
    // Only the part shown is drawn: a page zoomed twentyfold is far too big as a whole.
    QPdfDocumentRenderOptions options;
    // size is the whole page at the current zoom and clip the part of it to draw. For a page of
    // 2000 x 3000 and a clip of 600 x 500 at (0, 400) the picture is just 600 x 500.
    options.setScaledSize(size);
    options.setScaledClipRect(clip);
    QImage image = FPdf->render(page, clip.size(), options);
    // A page that cannot be rendered becomes a white sheet, so the painter below still has a
    // picture to draw on.
    if (image.isNull()) {
        image = QImage(clip.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
    }
    QPainter p(&image);
    // Moves the origin to the page's corner, so that footer and grid can use page positions: with
    // a clip at (0, 400), page point (0, 400) falls on the picture's first pixel.
    p.translate(-clip.topLeft());
    p.save();
    // The footer is drawn in paper pixels and scaled down with the page: paper 5000 wide shown
    // 1000 wide gives 0.2. The restore afterwards keeps this scale off the grid lines.
    p.scale(double(size.width()) / FPaper.width(), double(size.height()) / FPaper.height());
    DrawFooterNumber(p, page + 1, FPaper, FPrinterDpi);
    p.restore();
    if (grid) {
        p.setPen(QColor(Qt::lightGray));
        const int across = GridLineCount(FPaper.width(), FPrinterDpi, Centimetres());
        const int down = GridLineCount(FPaper.height(), FPrinterDpi, Centimetres());
        // One grid step in shown pixels. At 600 dpi, with paper 5000 wide shown 1000 wide, an inch
        // is 600 * 1000 / 5000 = 120 pixels and a centimetre about 47.2.
        const double unit = (Centimetres() ? FPrinterDpi / 2.54 : FPrinterDpi) * size.width() / FPaper.width();
        for (int i = 1; i <= across; ++i)
            p.drawLine(QPointF(i * unit, 0), QPointF(i * unit, size.height()));
        for (int i = 1; i <= down; ++i)
            p.drawLine(QPointF(0, i * unit), QPointF(size.width(), i * unit));
    }
    return image;
}

// Prints pages first to last, counted from 1 and both included. Returns false when the printer
// cannot be opened, the file cannot be replaced or the user cancels.
bool TPreviewForm::PrintPages(QPrinter& printer, int first, int last)
{
    first = qMax(1, first);
    last = qMin(last, PageCount());
    // An empty range counts as success: pages 5 to 9 of a 3-page document become 5 to 3, and
    // nothing is printed.
    if (first > last)
        return true;
    // A PDF file gets the laid-out pages themselves, text and links kept.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() && FPdfData) {
        const QByteArray pdf = NumberedPdfPages(FPdfData->data(), first, last, FooterInPoints(FPrinterDpi));
        // An empty result is no failure yet: the pages are then painted into the file as on any
        // printer.
        if (!pdf.isEmpty())
            return ReplaceFile(printer.outputFileName(), pdf);
    }
    // The PDF's pages already contain the margins, so they are drawn over the whole sheet; the
    // printer's own margins would shrink and shift them again.
    printer.setFullPage(true);
    QPainter painter;
    bool ok = true;
    RunStatus(
        [&](TPrnStatusForm& status) {
            if (!painter.begin(&printer)) {
                ok = false;
                return;
            }
            const QRect target = painter.viewport();
            // Pages are drawn from pictures of at most the preview's resolution.
            const double scale = qMin(1.0, FPrinterDpi / printer.resolution());
            for (int page = first; page <= last && !status.Cancelled(); ++page) {
                // begin has already opened the first page, so newPage comes only between pages;
                // one more would leave a blank sheet.
                if (page > first)
                    printer.newPage();
                status.SetPage(page);
                // This loop holds the main thread, so without this turn of the event loop a click
                // on Cancel would not arrive until the last page.
                QCoreApplication::processEvents();
                if (status.Cancelled())
                    break;
                // With 600 in FPrinterDpi and a 1200 dpi printer scale is 0.5: the picture has a
                // quarter of the sheet's pixels, and drawImage stretches it to target.
                const QSize size(int(target.width() * scale), int(target.height() * scale));
                // FPdf counts pages from 0, this loop and the footer from 1.
                painter.drawImage(target, FPdf->render(page - 1, size));
                painter.save();
                painter.scale(double(target.width()) / FPaper.width(), double(target.height()) / FPaper.height());
                DrawFooterNumber(painter, page, FPaper, FPrinterDpi);
                painter.restore();
            }
            painter.end();
            // RunStatus's own result tells of a cancel but not of a failed begin, so ok gathers
            // both.
            ok = ok && !status.Cancelled();
        },
        [] { return true; });
    return ok;
}

bool TPreviewForm::PrintAll(QPrinter& printer)
{
    return PrintPages(printer, 1, PageCount());
}

void TPreviewForm::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    new TPdfNameInDocuments(dialog, QStringLiteral("Message.pdf"));
    dialog.setMinMax(1, PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // fromPage and toPage are read only when the user chose a range; otherwise the whole document
    // prints.
    const bool range = printer.printRange() == QPrinter::PageRange;
    PrintPages(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : PageCount());
}

TPreviewGeometry TPreviewForm::Geometry() const
{
    TPreviewGeometry g;
    // The viewport is the room inside the scroll area's frame and bars, which is what the pages
    // can fill.
    g.Client = FScroll->viewport()->size();
    g.ScreenDpi = logicalDpiY();
    g.Paper = FPaper;
    g.PrinterDpiX = FPrinterDpi;
    g.PrinterDpiY = FPrinterDpi;
    g.TwoPages = FTwoPages;
    return g;
}

void TPreviewForm::LayOut()
{
    if (FCreating)
        return;
    // The list's row numbers are used as TZoomEntry values, so ZoomEntryNames must keep the order
    // of that enum. A list without a selection gives -1, which becomes 0.
    const auto entry = TZoomEntry(qMax(0, FZoomList->currentIndex()));
    const TPreviewLayout l = LayOutPreview(entry, Geometry(), FZoom);
    // The layout may allow one page only. The two-page choice is dropped before the second panel's
    // visibility is set below; setChecked sends no clicked signal, so SetTwoPages does not run
    // again.
    if (l.OnePage && FTwoPages) {
        FTwoPages = false;
        FOne->setChecked(true);
        FTwo->setChecked(false);
    }
    FZoom = l.Zoom;
    FContainer->resize(l.Container);
    FPage1->setGeometry(QRect(l.First, l.Page));
    FPage2->setGeometry(QRect(l.Second, l.Page));
    FPage2->setVisible(FTwoPages);
    const auto policy = l.ScrollBars ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    FScroll->setHorizontalScrollBarPolicy(policy);
    FScroll->setVerticalScrollBarPolicy(policy);
    FZoomLabel->setText(QLocale().toString(FZoom * 100, 'f', 0) + u'%');
    FContainer->update();
}

void TPreviewForm::SetZoomEntry(TZoomEntry entry)
{
    // Setting the entry that is already current sends no signal, so LayOut is called directly;
    // otherwise the signal calls it.
    if (FZoomList->currentIndex() == entry)
        LayOut();
    else
        FZoomList->setCurrentIndex(entry);
}

void TPreviewForm::SetTwoPages(bool two)
{
    FTwoPages = two;
    FOne->setChecked(!two);
    FTwo->setChecked(two);
    SetZoomEntry(zeFitToPage);
}

void TPreviewForm::ZoomClick(bool in, const QPoint& at)
{
    const double before = FZoom;
    const double zoom = in ? ZoomedIn(FZoom) : ZoomedOut(FZoom);
    FZoom = zoom;
    {
        // With the signal blocked, LayOut runs exactly once, below, whether or not the list
        // already stood at zeCustom.
        const QSignalBlocker quiet(FZoomList);
        FZoomList->setCurrentIndex(zeCustom);
    }
    LayOut();
    // The clicked point of the page comes to the middle of the scroll box.
    const double factor = before > 0 ? zoom / before : 1;
    // LayOut must have run, since the panel's new position is used. Going from zoom 0.5 to 0.75
    // gives factor 1.5, so a click at (100, 200) is now at (150, 300) in the page.
    const QPoint point = FPage1->pos() + QPoint(int(at.x() * factor), int(at.y() * factor));
    // Margins of half the viewport on each side leave the middle as the only place for the point,
    // as far as the scroll range allows.
    FScroll->ensureVisible(point.x(), point.y(), FScroll->viewport()->width() / 2, FScroll->viewport()->height() / 2);
}

void TPreviewForm::GoToPage(int page)
{
    // Without pages the upper bound is held at 0, so FCurrent never becomes negative.
    FCurrent = qBound(0, page, qMax(0, PageCount() - 1));
    UpdateButtons();
    FContainer->update();
}

void TPreviewForm::UpdateButtons()
{
    const TPageButtons b = PageButtons(FCurrent, PageCount());
    FPageLabel->setText(b.Label);
    FNext->setEnabled(b.Next);
    FPrev->setEnabled(b.Previous);
    FFirstPage->setEnabled(b.First);
    FLastPage->setEnabled(b.Last);
    FGo->setEnabled(b.Go);
    // The range is set before the value, because a spin box cuts a value to its present range. It
    // starts at 1 even when there are no pages.
    FPageEdit->setRange(1, qMax(1, PageCount()));
    FPageEdit->setValue(FCurrent + 1);
}

void TPreviewForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The fitting zoom entries depend on the room in the window, so each new size needs a new
    // layout.
    LayOut();
}

void TPreviewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The preview opens on its first page each time it is shown.
    GoToPage(0);
    LayOut();
}

// --- The callers ---

bool PrintLines(const QStringList& lines, const TPrintFonts& fonts, QPrinter& printer, QWidget* owner)
{
    TPreviewForm preview(owner);
    // The form is never shown itself; only its status windows appear. Printing is skipped when the
    // document could not be built.
    return preview.CreatePreview(lines, fonts) && preview.PrintAll(printer);
}

bool PrintMessage(TmsMessage& message, const TVariableSources& sources, const TPrintFonts& fonts, QPrinter& printer,
                  QWidget* owner)
{
    QStringList lines;
    // The message is turned into lines first; if that fails, no form is made and the result is
    // false.
    return BuildPrintPage(message, lines, sources) && PrintLines(lines, fonts, printer, owner);
}

void ShowPrintPreview(const QStringList& lines, const TPrintFonts& fonts, QWidget* owner)
{
    TPreviewForm preview(owner);
    // After a cancel or a failed layout no preview opens, and the caller is not told.
    if (preview.CreatePreview(lines, fonts))
        preview.exec();
}
