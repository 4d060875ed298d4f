// What a composer asks of the program: the frame answers its parts, the mail
// controller its shown folder while it runs, and the composer's deletes and
// look-ups still work on the store when no controller runs.
#include "../ControllerTestSupport.h"

#include "foundation/CScopedBinding.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/forms/FComposeServices.h"
#include "shell/CMainSettings.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailStore.h"

// Puts a composer's questions and requests to the service object and checks what they do to the
// frame, the store, the message list and the recorded windows. The fixture builds the services
// over the frame that the base fixture has made. The first two tests bind no controller
// themselves, so a look-up finds nothing while a delete still reaches the store. The last test
// binds the controller for its own length and sees the same calls act on the shown folder.
class ComposeServices : public MailControllerTest {
protected:
    void SetUp() override
    {
        MailControllerTest::SetUp();
        Services = std::make_unique<TProgramComposeServices>(Main->MailFrame());
    }
    void TearDown() override
    {
        // The services were built over the main frame, so they go before the base fixture takes
        // its parts down.
        Services.reset();
        MailControllerTest::TearDown();
    }

    std::unique_ptr<TProgramComposeServices> Services;
};

TEST_F(ComposeServices, TheFrameAnswersAccountsFoldersClockAndSettings)
{
    EXPECT_EQ(Services->Accounts(), Main->Accounts());
    EXPECT_EQ(Services->OutMailbox(), Main->MailStore()->SystemMailbox(mtOut));
    EXPECT_EQ(Services->DraftMailbox(), Main->MailStore()->SystemMailbox(mtDraft));
    EXPECT_EQ(Services->MailTree(), &Main->MailStore()->SystemTree());
    EXPECT_EQ(Services->Clock().Now(), Clock.Wall) << "the frame's clock, not the system's";
    Main->FileDialogOpen = true;
    EXPECT_TRUE(Services->FileDialogOpen());

    Main->Settings.Program.AskSpell = true;
    // Keeping an answer does two things: AskSpell goes from true to false, so the question is not
    // asked again, and the answer itself lands in SpellProceed.
    Services->KeepSpellAnswer(true);
    EXPECT_FALSE(Main->Settings.Program.AskSpell);
    EXPECT_TRUE(Main->Settings.Program.SpellProceed);
}

TEST_F(ComposeServices, WithoutTheRunningControllerTheStoreServesTheComposer)
{
    TtwMailbox* draft = Box(QStringLiteral("Draft"));
    TIndexItem* kept = Store(draft, 1);
    TIndexItem* gone = Store(draft, 2);
    TIndexItem copy;
    // The copy has its own address, so a look-up that finds the original must match on what the
    // item holds and not on the pointer.
    copy.Assign(*kept);

    EXPECT_EQ(Services->GetOriginalItem(copy), nullptr);
    EXPECT_FALSE(Services->SelectForDisplay(kept));
    Services->DeleteMessage(gone, draft);
    EXPECT_EQ(Live(draft), 1);
    Services->UpdateStatusMessage(0, QStringLiteral("Saved"));
    EXPECT_TRUE(Ui.TextsOf(QStringLiteral("status")).contains(QStringLiteral("Saved")));
}

TEST_F(ComposeServices, TheRunningControllerAnswersForTheFolderItShows)
{
    const TScopedBinding<SetCommandTargets> targets(Controller.get());
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("Draft"), 3);
    TtwMailbox* draft = Box(QStringLiteral("Draft"));
    TtwMailbox* in = Box(QStringLiteral("In"));
    TIndexItem copy;
    copy.Assign(*items[0]);

    EXPECT_EQ(Services->GetOriginalItem(copy), items[0]);
    Services->DisplayMessage(items[1], in);
    // The item lies in Draft, so naming In as its folder must open nothing; the same item with
    // Draft is written as the first entry.
    EXPECT_TRUE(Windows.Written.isEmpty()) << "another folder's message is not shown";
    Services->DisplayMessage(items[1], draft);
    EXPECT_EQ(Windows.Written.value(0), items[1]);
    EXPECT_TRUE(Services->SelectForDisplay(items[1]));
    // Selecting works for the message on display, items[1], and fails for items[0], although both
    // are in the shown folder.
    EXPECT_FALSE(Services->SelectForDisplay(items[0]));
    EXPECT_EQ(Services->DisplayedThreadKey(), items[1]->GetThreadKey());

    Services->DeleteMessage(items[2], draft);
    EXPECT_EQ(Live(draft), 2);
    EXPECT_EQ(List->VisibleCount(), 2) << "the list lets the deleted row go";
}
