// A "news:" address given to a later start, as the desktop's news handler
// does ("sorla /nntp <address>"), reaches the running program: it asks to
// subscribe and, after Yes, holds the group in a news account.
#include "AutomationProgramTest.h"

#include "mail/model/CAccounts.h"
#include "platform/CInstanceChannel.h"
#include "shell/CInstanceCommand.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

namespace {

class NewsAddressRoad : public AutomationProgramTest {};

TEST_F(NewsAddressRoad, ALaterStartsNewsAddressSubscribesTheRunningProgram)
{
    WithWindows = true;
    RunProgram([this](TFrmMain& main, TFrmApp&) {
        main.ShowHelpFlyAtStart = false;
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Home");
        account->Email = QStringLiteral("ann@example.org");
        ASSERT_TRUE(main.Accounts()->Add(std::move(account)));

        QString question;
        FormUi->ModalPrompts = true;
        const auto console = qScopeGuard([this] { FormUi->ModalPrompts = false; });
        FormsTest::WhenModal([&question](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        // What the channel hands over from the later start.
        ASSERT_TRUE(InstanceServer().OnCommand);
        InstanceServer().OnCommand(BuildInstanceCommand({QStringLiteral("/nntp"), QStringLiteral("news://news.example.org/alt.test")}));

        EXPECT_EQ(question, QStringLiteral("Subscribe to the newsgroup alt.test on news.example.org?"));
        TtwAccount* news = main.Accounts()->FindAccount(QStringLiteral("My Newsgroups"));
        ASSERT_NE(news, nullptr);
        EXPECT_EQ(news->POPServer, QStringLiteral("news.example.org"));
        EXPECT_EQ(news->Newsgroup, QStringLiteral("alt.test"));
    });
}

} // namespace
