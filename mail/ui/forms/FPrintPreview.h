// Printing messages: the HTML of the print page is laid out into PDF pages
// off screen ("Formatting"), then printed at once or shown in the print
// preview with its zoom and hand tools, grid, one or two pages and page
// navigation. The page number is written into each page's footer here.
#pragma once
#include "mail/ui/CPrintPreviewLayout.h"

#include <QDialog>

#include <functional>
#include <memory>

class QBuffer;
class QComboBox;
class QLabel;
class QPdfDocument;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TmsMessage;
class TPreviewPage;
class TVariableSources;

// The small modal window of a long run: "Formatting", "Page Number n", Cancel.
class TPrnStatusForm : public QDialog {
public:
    explicit TPrnStatusForm(QWidget* parent = nullptr);
    // Page 0 says "Formatting".
    void SetPage(int page);
    QString StatusText() const;
    QPushButton* CancelButton() const { return FCancel; }
    bool Cancelled() const { return FCancelled; }

private:
    QLabel* FStatus;
    QPushButton* FCancel;
    bool FCancelled = false;
};

struct TPrintFonts {
    QString Family = QStringLiteral("Tahoma");
    int Size = 10;
};

class TPreviewForm : public QDialog {
public:
    explicit TPreviewForm(QWidget* owner = nullptr);
    ~TPreviewForm() override;

    // Lays the lines out into pages behind the status window; false when
    // the user cancelled (or nothing could be laid out).
    bool CreatePreview(const QStringList& lines, const TPrintFonts& fonts);
    // Prints the pages first to last (1-based) through the status window;
    // false when cancelled.
    bool PrintPages(QPrinter& printer, int first, int last);
    bool PrintAll(QPrinter& printer);

    int PageCount() const;
    int CurrentPage() const { return FCurrent; }
    void GoToPage(int page);
    double Zoom() const { return FZoom; }
    void SetZoomEntry(TZoomEntry entry);
    void SetTwoPages(bool two);
    // The zoom tool's click at a point of the first page panel.
    void ZoomClick(bool in, const QPoint& at);
    bool GridShown() const;
    bool Centimetres() const;
    // The status window of the run under way (none between runs).
    TPrnStatusForm* Status() const { return FStatus; }
    // Runs when the status window of the next run is shown (tests press Cancel).
    std::function<void(TPrnStatusForm&)> OnStatusShown;

    // The part clip of the page drawn at size, with its footer number (and
    // the grid when shown): what a panel shows of it.
    QImage PageImage(int page, const QSize& size, const QRect& clip, bool grid) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void LayOut();
    void UpdateButtons();
    void PrintClick();
    bool RunStatus(const std::function<void(TPrnStatusForm&)>& work, const std::function<bool()>& done);
    TPreviewGeometry Geometry() const;

    std::unique_ptr<QPdfDocument> FPdf;
    std::unique_ptr<QBuffer> FPdfData;
    QSize FPaper;
    double FPrinterDpi = 300;
    int FCurrent = 0;
    double FZoom = 1;
    bool FCreating = true;
    bool FTwoPages = false;
    TPrnStatusForm* FStatus = nullptr;

    QComboBox* FZoomList = nullptr;
    QComboBox* FUnits = nullptr;
    QToolButton* FGrid = nullptr;
    QToolButton* FZoomTool = nullptr;
    QToolButton* FHandTool = nullptr;
    QToolButton* FOne = nullptr;
    QToolButton* FTwo = nullptr;
    QPushButton* FNext = nullptr;
    QPushButton* FPrev = nullptr;
    QToolButton* FFirstPage = nullptr;
    QToolButton* FLastPage = nullptr;
    QPushButton* FGo = nullptr;
    QSpinBox* FPageEdit = nullptr;
    QLabel* FPageLabel = nullptr;
    QLabel* FZoomLabel = nullptr;
    QScrollArea* FScroll = nullptr;
    QWidget* FContainer = nullptr;
    TPreviewPage* FPage1 = nullptr;
    TPreviewPage* FPage2 = nullptr;
    friend class TPreviewPage;
};

// Lays the lines out and prints every page to the printer without showing
// the preview; false when cancelled.
bool PrintLines(const QStringList& lines, const TPrintFonts& fonts, QPrinter& printer, QWidget* owner = nullptr);
// The message filled into the print template, printed the same way.
bool PrintMessage(TmsMessage& message, const TVariableSources& sources, const TPrintFonts& fonts, QPrinter& printer,
                  QWidget* owner = nullptr);
// The preview shown modally for the lines (nothing when the layout was cancelled).
void ShowPrintPreview(const QStringList& lines, const TPrintFonts& fonts, QWidget* owner = nullptr);
