// "EditMessage" in a script run by the program: the script's message opens
// in a compose window as built, its recipient, subject and body in place.
#include "AutomationProgramTest.h"

#include "automation/FParser.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/WPBody.h"
#include "mail/model/CAccounts.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// Runs a script that builds a message and passes it to "EditMessage", then reads the fields of the
// compose window this opens. The fixture adds nothing to AutomationProgramTest: the test sets its
// switch, and everything else happens inside the RunProgram callback, where the account and the
// script file must be in place before the parser runs.
class ScriptEditMessageRoad : public AutomationProgramTest {};

const QByteArray kScript = "CreateMessage %m\n"
                           "SetHeader %m subject \"Written by a script\"\n"
                           "AddTo %m you@sorla.test\n"
                           "Set $b \"A body the script made\"\n"
                           "AssignBody %m $b\n"
                           "EditMessage %m\n";

} // namespace

TEST_F(ScriptEditMessageRoad, TheScriptsMessageOpensInAComposer)
{
    // Set before RunProgram, because the callback relies on Compose to list the open composers.
    WithCompose = true;
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        main.ShowHelpFlyAtStart = false;
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Road");
        account->Email = QStringLiteral("road@sorla.test");
        main.Accounts()->Clear();
        ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
        Write(main.ScriptsFolder + QStringLiteral("Edit.tav"), kScript);
        Automation->Parser()->RunOnMessage(QStringLiteral("Edit"), nullptr, QString(), 5, false);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !Compose->Composers().isEmpty(); }));
        // A QPointer turns null if the window is deleted during the wait, so the condition below
        // fails instead of touching a dead window.
        QPointer<TFrmCompose> w = Compose->Composers().first();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return w && w->isVisible(); }));
        EXPECT_EQ(w->EditSubject->text(), QStringLiteral("Written by a script"));
        EXPECT_TRUE(w->MemoTo->toPlainText().contains(QStringLiteral("you@sorla.test")));
        EXPECT_TRUE(w->Body->toPlainText().contains(QStringLiteral("A body the script made")))
            << w->Body->toPlainText().toStdString();
        FormsTest::Screenshot(w, QStringLiteral("compose-from-script"));
        // Must precede close(), since nobody is there to answer a question about the unsent
        // message.
        w->Model().CloseWithoutAsking = true;
        w->close();
    });
}
