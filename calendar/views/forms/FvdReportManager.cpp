/*
 * Loads and saves report definitions and turns one of them into a printed or previewed page. The
 * manager prepares the section bitmaps, lets the data handler fill them, and then passes headings,
 * footers and images to its engine between BeginReport and EndReport. The engine here looks up a
 * layout by class name, collects those parts in it and paints the page through QPainter, the same
 * way for preview, printer and PDF. A layout exists only between BeginReport and EndReport, so
 * printing outside that span ends in an error message.
 */
#include "calendar/views/forms/FvdReportManager.h"

#include "calendar/model/CvdClock.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/views/CvdReportLayout.h"
#include "foundation/IUiPrompts.h"
#include "shell/forms/FSkinColours.h"

#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

const char* const kReportEngineMissing = "Report engine missing or invalid!";

namespace {

struct TLabel {
    QString Text;
    TvdReportFont Font;
};

QFont ToFont(const TvdReportFont& f)
{
    QFont font(f.Name);
    // The height's sign is dropped, so -13 and 13 both give 13 pixels. Zero becomes 1, because
    // QFont does not accept a pixel size of 0.
    font.setPixelSize(std::max(1, std::abs(f.Height)));
    font.setBold(f.Style & fsBold);
    font.setItalic(f.Style & fsItalic);
    font.setUnderline(f.Style & fsUnderline);
    font.setStrikeOut(f.Style & fsStrikeOut);
    return font;
}

QFont SmallFont()
{
    // 5 × 96 / 72 is about 6.67, rounded up to 7.
    QFont font(QStringLiteral("Arial"));
    // 5 points at 96 pixels an inch.
    font.setPixelSize(7);
    return font;
}

} // namespace

// A layout form created by class name: its labels and images are filled by
// the engine, then it paints one page.
class TReportLayout {
public:
    explicit TReportLayout(const TReportLayoutGeometry& geometry) : Geometry(geometry)
    {
        // This text lasts only until SetFooter(1) replaces it, which PrintReportDef does on each
        // run, even with an empty text.
        Footer1.Text = QStringLiteral("Created with Veldane Calendar Widgets");
        for (int i = 0; i < 4; ++i)
            Images[size_t(i)].Rect = geometry.Images[size_t(i)];
    }
    struct TImage {
        QRect Rect;
        QImage Bitmap;
    };
    TReportLayoutGeometry Geometry;
    std::array<TLabel, 3> Headers;
    TLabel Footer1;
    std::array<TImage, 4> Images;

    void Paint(QPainter& p, TDateTime now) const
    {
        const TReportLayoutGeometry& g = Geometry;
        p.fillRect(QRect(0, 0, g.BandWidth, g.HeaderHeight + g.DetailHeight), Qt::white);
        p.fillRect(g.HeaderRect, Qt::black);
        // The first heading's distance from the bar's left edge serves as the margin on both sides
        // for all three headings. With a bar 700 wide and an inset of 10, each strip is 680 wide;
        // the headings differ in height and in left, centre or right alignment.
        const int inset = g.HeaderAt[0].x() - g.HeaderRect.left();
        for (int i = 0; i < 3; ++i) {
            const TLabel& label = Headers[size_t(i)];
            p.setFont(ToFont(label.Font));
            p.setPen(ToQColor(label.Font.Color));
            const QString text = ReportLabelText(label.Text, DateOnly(now));
            const QRect strip(g.HeaderRect.left() + inset, g.HeaderAt[size_t(i)].y(),
                              g.HeaderRect.width() - 2 * inset, g.HeaderRect.bottom() - g.HeaderAt[size_t(i)].y());
            const int align = i == 0 ? Qt::AlignLeft : i == 1 ? Qt::AlignHCenter : Qt::AlignRight;
            p.drawText(strip, align | Qt::AlignTop | Qt::TextWordWrap, text);
        }
        // From here on, coordinates count from the top of the detail band below the header. The
        // saved state brings the painter back to page coordinates at the end.
        p.save();
        p.translate(0, g.HeaderHeight);
        if (!g.GreyBar.isEmpty())
            p.fillRect(g.GreyBar, Qt::gray);
        // Images are drawn after the grey bar so that they lie over it. Hidden sections have a
        // null bitmap and are skipped.
        for (const TImage& image : Images)
            if (!image.Bitmap.isNull() && !image.Rect.isEmpty())
                p.drawImage(image.Rect, image.Bitmap);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(g.LineFrom, g.LineFrom + QPoint(g.LineWidth, 0));
        // A footer font still at its default counts as not chosen and gives way to the small font.
        p.setFont(Footer1.Font == TvdReportFont() ? SmallFont() : ToFont(Footer1.Font));
        p.setPen(ToQColor(Footer1.Font.Color));
        p.drawText(QPoint(g.Footer1At.x(), g.Footer1At.y() + 1 + p.fontMetrics().ascent()),
                   ReportLabelText(Footer1.Text, DateOnly(now)));
        p.setFont(SmallFont());
        p.setPen(Qt::black);
        const QString stamp = FormatDateTime(FormatProfile().ShortDateFormat + QStringLiteral(" ") +
                                                 FormatProfile().LongTimeFormat,
                                             now);
        // drawText with a point expects the baseline, so the font's ascent is added to the top
        // position.
        const int base = g.DateTimeAt.y() + 1 + p.fontMetrics().ascent();
        // The stamp is centred on its anchor: 120 pixels wide at x = 400, it starts at 340. The
        // page number below instead ends at its anchor.
        p.drawText(QPoint(g.DateTimeAt.x() - p.fontMetrics().horizontalAdvance(stamp) / 2, base), stamp);
        p.drawText(QPoint(g.PageNumberAt.x() - p.fontMetrics().horizontalAdvance(QStringLiteral("1")), base),
                   QStringLiteral("1"));
        p.restore();
    }

private:
    // Cuts off the time of day by dropping the fraction, so 45000.75 becomes 45000.
    static TDateTime DateOnly(TDateTime t) { return double(int(t)); }
};

// --- the manager

TvdReportManager::TvdReportManager() = default;

void TvdReportManager::LoadReportDefs()
{
    // The error is cleared first, then kept together with the refusal, because SaveReportDefs uses
    // both to avoid overwriting a file that could not be read.
    FLoadError.clear();
    FRefused = LoadReportDefsFile(FileName, DefaultsFileName, ReportDefs, &FLoadError) == TReportDefsLoad::Refused;
}

bool TvdReportManager::SaveReportDefs(QString* error)
{
    // Without a file name there is nothing to write, and that counts as success.
    if (FileName.isEmpty())
        return true;
    if (FRefused) {
        if (error)
            *error = QStringLiteral("%1 was not read (%2); it is left as it is.").arg(FileName, FLoadError);
        return false;
    }
    return SaveReportDefsFile(FileName, Name, ReportDefs, error);
}

void TvdReportManager::DoWantReportClass(const QString& className)
{
    if (OnWantReportClass)
        OnWantReportClass(className);
}

void TvdReportManager::PrepareSectionBitmaps(const TvdReportDef& def)
{
    for (int i = 0; i < 4; ++i) {
        const TReportImagePos& pos = def.SectionPos(i + 1);
        // Section positions are numbered from 1, the bitmaps from 0. A hidden section gets height
        // 0, which makes a null image: 200 × 100 becomes 200 × 0 and is not filled.
        SectionBitmaps[size_t(i)] = QImage(pos.Width, pos.Visible ? pos.Height : 0, QImage::Format_RGB32);
        if (!SectionBitmaps[size_t(i)].isNull())
            SectionBitmaps[size_t(i)].fill(Qt::white);
    }
}

void TvdReportManager::DoNeedData(TvdReportDef& def)
{
    if (OnNeedData)
        OnNeedData(def);
}

bool TvdReportManager::PrintReportDef(TvdReportDef& def, bool preview, QString* error)
{
    if (!ReportEngine) {
        QApplication::beep();
        if (error)
            *error = QString::fromLatin1(kReportEngineMissing);
        return false;
    }
    // The definition is set as current and the bitmaps are ready before the data handler runs, so
    // it can draw into them. Headings, footers and positions are read only afterwards, so its
    // changes to the definition are printed too. The pointer is not owned and stays set after the
    // call.
    CurrentReportDef = &def;
    PrepareSectionBitmaps(def);
    DoNeedData(def);
    TvdCustomReportEngine& engine = *ReportEngine;
    // Must come before BeginReport, which picks the layout by this name.
    engine.ReportClassName = def.ReportClassName;
    engine.BeginReport();
    // Ends the report on every way out, exceptions included, and only after the preview or print
    // call in the return statement has finished.
    struct TEnd {
        TvdCustomReportEngine& Engine;
        ~TEnd() { Engine.EndReport(); }
    } end{engine};
    for (int i = 1; i <= 3; ++i)
        engine.SetHeading(i, *def.Heading(i), *def.HeadingFont(i));
    for (int i = 1; i <= 3; ++i)
        engine.SetFooter(i, *def.Footer(i), *def.FooterFont(i));
    for (int i = 1; i <= 4; ++i)
        engine.SetSectionImage(i, TvdReportDef::SectionRect(def.SectionPos(i)), SectionBitmaps[size_t(i - 1)]);
    return preview ? engine.PreviewReport(error) : engine.PrintReport(error);
}

// --- the engine

TvdQRReportEngine::TvdQRReportEngine() = default;
TvdQRReportEngine::~TvdQRReportEngine() = default;

// An unknown class name leaves no layout. The setters then ignore their input, and NoLayout
// reports the problem when printing or previewing starts.
void TvdQRReportEngine::BeginReport()
{
    FReport.reset();
    if (const std::optional<TReportLayoutGeometry> g = ReportLayoutGeometry(ReportClassName))
        FReport = std::make_unique<TReportLayout>(*g);
}

void TvdQRReportEngine::EndReport()
{
    FReport.reset();
}

void TvdQRReportEngine::SetHeading(int index, const QString& text, const TvdReportFont& font)
{
    if (FReport && index >= 1 && index <= 3)
        FReport->Headers[size_t(index - 1)] = {text, font};
}

void TvdQRReportEngine::SetFooter(int index, const QString& text, const TvdReportFont& font)
{
    // The layout has a single footer label, so footers 2 and 3 are accepted and dropped.
    if (FReport && index == 1)
        FReport->Footer1 = {text, font};
}

void TvdQRReportEngine::SetSectionImage(int index, const QRect& rect, const QImage& bitmap)
{
    if (!FReport || index < 1 || index > 4)
        return;
    TReportLayout::TImage& image = FReport->Images[size_t(index - 1)];
    image.Rect = rect;
    // The old bitmap is cleared first, so an empty rectangle leaves the section without a picture.
    image.Bitmap = QImage();
    if (rect.isEmpty())
        return;
    image.Bitmap = bitmap;
}

// Returns true when the layout is missing, and fills in the message if the caller wants one.
bool TvdQRReportEngine::NoLayout(QString* error) const
{
    if (FReport)
        return false;
    if (error)
        *error = QStringLiteral("The report layout \"%1\" is not known.").arg(ReportClassName);
    return true;
}

bool TvdQRReportEngine::PrintTo(QPrinter& printer, QString* error)
{
    if (NoLayout(error))
        return false;
    const TReportLayoutGeometry& g = FReport->Geometry;
    // The page setup has to be in place before the painter begins on the printer.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter),
                                      g.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(kReportMarginLeft, kReportMarginTop, kReportMarginRight,
                                                kReportMarginBottom),
                                      QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = printer.outputFileName().isEmpty()
                         ? QStringLiteral("The printer could not be started.")
                         : QStringLiteral("Could not write %1.").arg(printer.outputFileName());
        return false;
    }
    // Report pixels are 1/96 inch from the page's top-left margin corner.
    const double scale = printer.resolution() / 96.0;
    // At 600 dots an inch the factor is 6.25, so a 96-pixel length becomes 600 dots, one inch.
    painter.scale(scale, scale);
    FReport->Paint(painter, CalendarNow());
    return painter.end();
}

bool TvdQRReportEngine::PreviewReport(QString* error)
{
    if (NoLayout(error))
        return false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, QApplication::activeWindow());
    bool ok = true;
    // The dialog may ask for painting more than once. PrintTo stands first in the condition so
    // that it still paints after an earlier failure, while ok stays false once any pass has
    // failed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) { ok = PrintTo(*target, error) && ok; });
    preview.exec();
    return ok;
}

bool TvdQRReportEngine::PrintReport(QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    // A file name means PDF output straight away, without the print dialog.
    if (!OutputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(OutputFileName);
        return PrintTo(printer, error);
    }
    // Checked before the dialog, so the user is not asked to pick a printer for a layout that
    // cannot be printed.
    if (NoLayout(error))
        return false;
    // Cancelled: not printed, and nothing to report.
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PrintTo(printer, error);
}
