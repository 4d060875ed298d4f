// The junk service as the program binds it: the controller's load opens the
// databases of the mail folder, learning through the controller's services
// counts as the database operations do, and the close saves them.
#include "shell/tests/support/ControllerTestSupport.h"

#include "app/automation/CAutomationBindings.h"
#include "automation/tests/JunkTestSupport.h"
#include "foundation/CIniFile32.h"
#include "mail/model/CIndexItem.h"
#include "shell/forms/FUiServices.h"

// Checks the junk service inside the controller's life: the spam database is opened at load,
// changed through the controller's services and written at close. The expected file comes from
// doing the same learning directly on a second database, and a second run then unlearns it all.
class BoundJunk : public ControllerTest {
protected:
    // The base is set up first. Both callbacks only store what Run later uses to hand over the
    // service and bind the controller.
    void SetUp() override
    {
        ControllerTest::SetUp();
        BindServices = [this](TShellServices& services) { services.JunkMail = &Automation.JunkMail; };
        BindController = [this](TFrmMain* main) { Automation.Bind(main); };
    }

    QString Spam() const { return DataFolder() + QStringLiteral("Mail/DBSpam.ini"); }

    // Declared before Automation, which takes it by reference: members are built in this order and
    // destroyed in reverse.
    TFormUiServices FormUi;
    TAutomationBindings Automation{FormUi};
    const std::unique_ptr<TmsMessage> Message =
        MessageFromText("From: Prize Office <win@lottery.example>\r\nSubject: You won a prize!!\r\n\r\n"
                        "Claim your prize money now, winner.\r\n");
};

TEST_F(BoundJunk, LearntThroughTheControllerSavedAtClose)
{
    Write(Spam(), "old=5\r\n");
    // Kept for two uses: the starting point of the comparison database and the expected bytes
    // after unlearning.
    const QByteArray original = ReadAll(Spam());
    EXPECT_EQ(Run({}, [this](TFrmMain& main) {
                  ASSERT_EQ(main.Services().JunkMail, &Automation.JunkMail);
                  EXPECT_EQ(Automation.JunkMail.SpamDatabase()->StoredCount("old"), 5) << "opened at load";
                  main.Services().JunkMail->BayesMessageIsSpam(*Message, false);
                  TIndexItem item;
                  main.Services().JunkMail->FileAsJunkMail(&item, *Message);
                  EXPECT_EQ(main.Settings.Program.JunkFalseNeg, 1);
              }),
              0);

    // The same two learnings done on the database itself.
    QTemporaryDir dir;
    Write(dir.filePath(QStringLiteral("DBSpam.ini")), original);
    TBayesDB direct(dir.filePath(QStringLiteral("DBSpam.ini")));
    TBayesDoc doc;
    // Each learning adds the headers and the body as separate documents, so two rounds make four
    // AddDocument calls.
    for (int i = 0; i < 2; ++i) {
        doc.TokenizeMessage(Message->Headers, {});
        direct.AddDocument(doc);
        doc.TokenizeMessage({}, Message->Body);
        direct.AddDocument(doc);
    }
    EXPECT_EQ(ReadAll(Spam()), direct.FileText()) << "written by the close";
    EXPECT_EQ(TIniFile32(DataFolder() + QStringLiteral("sorla.ini")).ReadInteger(QStringLiteral("Program"),
                                                                                   QStringLiteral("JunkFalseNeg"), 0),
              1);

    // Two learnings need two unlearnings; the file then has to match the original byte for byte,
    // with "old" still at 5.
    EXPECT_EQ(Run({}, [this](TFrmMain& main) {
                  for (int i = 0; i < 2; ++i)
                      main.Services().JunkMail->BayesMessageIsNotSpam(*Message, false);
              }),
              0);
    EXPECT_EQ(ReadAll(Spam()), original) << "unlearnt through the controller, as it was";
}
