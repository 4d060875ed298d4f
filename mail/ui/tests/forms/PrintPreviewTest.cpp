// Printing offscreen: the print page laid out into pages, printed to a PDF
// file with its text and the page numbers in the footers, offered in the
// documents folder; Cancel while formatting prints nothing; the preview's
// page buttons.
#include "mail/ui/forms/FPrintPreview.h"
#include "shell/forms/FWindowKit.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

namespace {

// The message is laid out for printing by the web engine too, so this program needs the same
// preparation, done before main makes the application object.
const bool kSchemesRegistered = [] {
    RegisterViewerSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

// Paragraphs are numbered from 1, so the highest number marks the end of the text. The tests rely
// on how many fit a page: 3 give one page, 45 give two.
QStringList PageOfParagraphs(int count)
{
    QStringList lines{QStringLiteral("<html><body><h2>Quarterly numbers</h2>")};
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("<p>Paragraph %1 of the long report, written out to fill the paper.</p>").arg(i);
    lines << QStringLiteral("</body></html>");
    return lines;
}

// Waits up to 30 seconds and returns standard output only. A tool that is not installed yields an
// empty string, which then fails the caller's check for some text. No shell is involved, so paths
// need no quoting.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The caption must match exactly, with the ampersand of its shortcut: "Pre&v", not "Prev". No
// match gives null, which callers use without a check, so a renamed button has to be renamed here
// too.
QPushButton* Button(QWidget& form, const QString& text)
{
    for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Cancel in the Formatting window, once the layout has begun.
void ClickCancel(TPrnStatusForm& status)
{
    // The click is queued, so it comes from the event loop after the status hook has returned. The
    // button is the timer's context object: if it is destroyed first, the click is dropped and the
    // captured reference is never used.
    QTimer::singleShot(0, status.CancelButton(), [&status] { QTest::mouseClick(status.CancelButton(), Qt::LeftButton); });
}

} // namespace

TEST(PrintPreview, TwoPagesPrintWithTheirNumbersInTheFooters)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    TPreviewForm preview;
    ASSERT_TRUE(preview.CreatePreview(PageOfParagraphs(45), {}));
    ASSERT_EQ(preview.PageCount(), 2);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(preview.PrintAll(printer));
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
    // With -layout the text keeps its place on the paper, so the footer comes last on its page.
    // pdftotext ends each page with a form feed, and splitting there can leave an empty piece
    // after the last, hence at least two.
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QStringList pages = text.split(u'\f');
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].trimmed().endsWith(u'1')) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].trimmed().endsWith(u'2')) << pages[1].toStdString();
    // The text itself, not a picture of it.
    EXPECT_TRUE(pages[0].contains(QLatin1String("Quarterly numbers"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QLatin1String("Paragraph 45 of the long report"))) << pages[1].toStdString();

    // A range of the pages, the second alone, keeps its own number.
    ASSERT_TRUE(preview.PrintPages(printer, 2, 2));
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
    const QString second = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(second.contains(QLatin1String("Paragraph 45"))) << second.toStdString();
    EXPECT_TRUE(second.trimmed().endsWith(u'2')) << second.toStdString();

    preview.resize(820, 700);
    preview.show();
    EXPECT_TRUE(Button(preview, QStringLiteral("&Next"))->isEnabled());
    EXPECT_FALSE(Button(preview, QStringLiteral("Pre&v"))->isEnabled());
    QTest::mouseClick(Button(preview, QStringLiteral("&Next")), Qt::LeftButton);
    // CurrentPage counts from 0: 1 is the second and last page, where Next has to be disabled.
    EXPECT_EQ(preview.CurrentPage(), 1);
    EXPECT_FALSE(Button(preview, QStringLiteral("&Next"))->isEnabled());
    QTest::mouseClick(Button(preview, QStringLiteral("Pre&v")), Qt::LeftButton);
    preview.SetTwoPages(true);
    FormsTest::Screenshot(&preview, QStringLiteral("print-preview"));
}

TEST(PrintPreview, CancelWhileFormattingPrintsNothing)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    TPreviewForm preview;
    QString shown;
    // The hook is called while CreatePreview is still working. The queued Cancel can therefore
    // arrive during the layout, and CreatePreview must answer with false and keep no pages.
    preview.OnStatusShown = [&](TPrnStatusForm& status) {
        shown = status.StatusText();
        ClickCancel(status);
    };
    EXPECT_FALSE(preview.CreatePreview(PageOfParagraphs(45), {}));
    EXPECT_EQ(shown, QStringLiteral("Formatting"));
    EXPECT_EQ(preview.PageCount(), 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

// The page that lays the message out goes before its profile, also when the
// form goes before the event loop turns (printing without a preview, Cancel
// while formatting): a profile freed under a live page leaves that page
// broken, as the engine warns.
TEST(PrintPreview, TheLayoutPageGoesBeforeItsProfile)
{
    // A message handler is a plain function pointer, so its lambda cannot capture anything; the
    // list has to be static for it to reach.
    static QStringList warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    // Puts the previous handler back however the test is left, also through a failed assertion.
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    enum TEnd { LoopTurns, ClosedAtOnce, Cancelled };
    for (const TEnd end : {LoopTurns, ClosedAtOnce, Cancelled}) {
        warnings.clear();
        {
            // The form lives in a block of its own, so it is destroyed before the warnings are
            // read. In the first round the profile is already gone by then; in the other two the
            // form's end has to put page and profile away in order.
            TPreviewForm preview;
            if (end == Cancelled)
                preview.OnStatusShown = ClickCancel;
            ASSERT_EQ(preview.CreatePreview(PageOfParagraphs(3), {}), end != Cancelled) << end;
            if (end == LoopTurns) {
                EXPECT_TRUE(FormsTest::WaitFor([&] { return !preview.findChild<QWebEngineProfile*>(); }));
            }
        }
        EXPECT_FALSE(warnings.join(u'\n').contains(QLatin1String("still not deleted"))) << end << warnings.join(u'\n').toStdString();
    }
}

TEST(PrintPreview, OnePageDisablesTheNavigation)
{
    TPreviewForm preview;
    ASSERT_TRUE(preview.CreatePreview(PageOfParagraphs(3), {}));
    ASSERT_EQ(preview.PageCount(), 1);
    preview.show();
    for (const char* text : {"&Next", "Pre&v", "Go"})
        EXPECT_FALSE(Button(preview, QString::fromLatin1(text))->isEnabled()) << text;
    const double start = preview.Zoom();
    // Far more steps than needed, to run into the limits: zooming in must stop between 20 and 30.
    // The way out takes 60 steps, as it starts from that upper limit and must come down to 0.1 or
    // less.
    for (int i = 0; i < 30; ++i)
        preview.ZoomClick(true, QPoint(10, 10));
    EXPECT_GE(preview.Zoom(), 20);
    EXPECT_LT(preview.Zoom(), 30);
    for (int i = 0; i < 60; ++i)
        preview.ZoomClick(false, QPoint(10, 10));
    EXPECT_LE(preview.Zoom(), 0.1);
    EXPECT_NE(start, preview.Zoom());
}

// A long message: every page is made, the page box goes to the last one and
// the navigation stops there.
TEST(PrintPreview, FiveHundredPagesReachTheLastByThePageBox)
{
    TPreviewForm preview;
    // 36 * 500 is 18000 paragraphs. They reach 500 pages as long as a page holds no more than 36
    // on average.
    ASSERT_TRUE(preview.CreatePreview(PageOfParagraphs(36 * 500), {}));
    ASSERT_GE(preview.PageCount(), 500);
    preview.resize(820, 700);
    preview.show();
    auto* box = preview.findChild<QSpinBox*>();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // Selected first, so that the typed digits replace the number in the box instead of being
    // added to it. The box counts from 1 and CurrentPage from 0, so typing 500 leads to page 499.
    box->selectAll();
    QTest::keyClicks(box, QString::number(preview.PageCount()));
    QTest::mouseClick(Button(preview, QStringLiteral("Go")), Qt::LeftButton);
    EXPECT_EQ(preview.CurrentPage(), preview.PageCount() - 1);
    EXPECT_FALSE(Button(preview, QStringLiteral("&Next"))->isEnabled());
    EXPECT_TRUE(Button(preview, QStringLiteral("Pre&v"))->isEnabled());
}

// "&Print..." in the preview offers a PDF in the user's documents folder (the
// print dialog's own default is the working folder, the program's data
// folder), and the file written there holds the message's text.
TEST(PrintPreview, PrintToFileOffersTheDocumentsFolderAndKeepsTheText)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the dialog would choose it";
    QTemporaryDir home;
    const QString documents = home.filePath(QStringLiteral("Documents"));
    const QString config = home.filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    QDir().mkpath(documents);
    // Qt looks up the documents folder in this file, below XDG_CONFIG_HOME. Pointing that variable
    // at a temporary folder keeps the test out of the real user's documents.
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n");
    dirs.close();
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // An unset variable and an empty one both read as an empty value, so whether it was set is
    // noted separately, and the guard can restore either state.
    const bool configSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const auto restore = qScopeGuard([&] {
        if (configSet)
            qputenv("XDG_CONFIG_HOME", savedConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    });
    // An earlier print is not written over.
    QFile earlier(documents + QStringLiteral("/Message.pdf"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    TPreviewForm preview;
    ASSERT_TRUE(preview.CreatePreview(PageOfParagraphs(3), {}));
    preview.show();
    QString offered;
    // Arranged before the click, because the modal dialog holds the click until it closes. If the
    // dialog has no field named "filename", offered stays empty and the folder check below fails.
    FormsTest::WhenModalIs<QPrintDialog>([&](QPrintDialog* dialog) {
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            offered = file->text();
        dialog->accept();
    });
    QTest::mouseClick(Button(preview, QStringLiteral("&Print...")), Qt::LeftButton);
    ASSERT_TRUE(QFileInfo(offered).absolutePath() == documents) << offered.toStdString();
    EXPECT_NE(QFileInfo(offered).fileName(), QStringLiteral("Message.pdf"));
    EXPECT_TRUE(offered.endsWith(QLatin1String(".pdf"))) << offered.toStdString();
    const QString text = RunTool(QStringLiteral("pdftotext"), {offered, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QLatin1String("Paragraph 3 of the long report"))) << text.toStdString();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
}
