// The print statements of a script run in the program: "PrintMessage" goes
// through the program's message printing (a PDF in the documents folder when
// no printer is installed), "PrintHTMLBody" opens the print preview on the
// lines and the run waits until it is closed.
#include "AutomationProgramTest.h"

#include "automation/FParser.h"
#include "foundation/CDataPaths.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/forms/FPrintPreview.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QDir>
#include <QPrinterInfo>

namespace {

class ScriptPrintRoad : public AutomationProgramTest {
protected:
    void RunScript(TFrmMain& main, const QByteArray& script)
    {
        Write(main.ScriptsFolder + QStringLiteral("Print.tav"), script);
        EXPECT_TRUE(Automation->Parser()->RunOnMessage(QStringLiteral("Print"), nullptr, QString(), 5, false));
    }
};

} // namespace

TEST_F(ScriptPrintRoad, PrintMessageReachesTheProgramsPrinting)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the message would go to it";
    WithPrinting = true;
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        RunScript(main, "CreateMessage %m\nSetHeader %m subject \"Printed by a script\"\n"
                        "Set $b \"The body\"\nAssignBody %m $b\nPrintMessage %m\n");
        const QDir documents(DataPaths::GetDocumentsFolder());
        EXPECT_TRUE(documents.exists(QStringLiteral("Message.pdf"))) << documents.path().toStdString();
    });
}

TEST_F(ScriptPrintRoad, PrintHtmlBodyShowsThePreviewTheRunWaitsFor)
{
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        int pages = 0;
        bool waited = false;
        // The preview follows the status window of its layout.
        FormsTest::WhenModalIs<TPreviewForm>([&](TPreviewForm* preview) {
            pages = preview->PageCount();
            waited = Automation->Parser()->Busy;
            FormsTest::Screenshot(preview, QStringLiteral("script-print-preview"));
            preview->reject();
        });
        RunScript(main, "Set $h \"<h1>Script page</h1>\"\nPrintHTMLBody $h\n");
        EXPECT_EQ(pages, 1);
        EXPECT_TRUE(waited) << "the run is still on while the preview shows";
    });
}

// A rule whose action is "print" prints the message it takes through the same road.
TEST_F(ScriptPrintRoad, AFiltersPrintActionReachesTheProgramsPrinting)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed: the message would go to it";
    WithPrinting = true;
    RunProgram([&](TFrmMain&, TFrmApp&) {
        const QDir documents(DataPaths::GetDocumentsFolder());
        QFile::remove(documents.filePath(QStringLiteral("Message.pdf")));
        TmsMessage message;
        message.Subject = QStringLiteral("Invoice 12");
        message.Body = {"To pay by Friday."};
        Automation->Filters.RunFilterRule(QStringLiteral("Invoice,Subject,print,"), message, nullptr, nullptr, nullptr, 0);
        EXPECT_TRUE(documents.exists(QStringLiteral("Message.pdf"))) << documents.path().toStdString();
    });
}
