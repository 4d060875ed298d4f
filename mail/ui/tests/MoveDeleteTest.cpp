// Moving, copying, deleting and junk training of the list's selection, on the
// controller's own store: where each message ends up, which links go, what the
// junk filter is taught, and what stops a loop; the e-mail console's delete.
#include "ControllerTestSupport.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFiling.h"
#include "mail/ui/CConsoleCommands.h"
#include "mail/ui/CIndexRows.h"
#include "shell/CMainNetworkHost.h"
#include "shell/IMailStore.h"

#include <QDir>
#include <QFile>

class MoveDelete : public MailControllerTest {
protected:
    TtwMailbox* System(int type) { return Main->MailStore()->SystemMailbox(type); }
    void SelectAll(const QList<TIndexItem*>& items)
    {
        for (TIndexItem* item : items)
            RowOfItem(item)->Selected = true;
    }
};

TEST_F(MoveDelete, DeletingGoesToTrashExceptInTrashAndJunkMail)
{
    struct TCase {
        const char* folder;
        int trashAfter;
        const char* why;
    };
    const TCase cases[] = {
        {"In", 1, "an ordinary folder fills Trash"},
        {"Junk Mail", 0, "deleting junk never fills Trash"},
        {"Trash", 0, "deleting in Trash is final"},
    };
    for (const TCase& c : cases) {
        System(mtTrash)->EmptyMailbox();
        const QList<TIndexItem*> items = OpenWith(QLatin1String(c.folder), 1);
        Select(items.first());
        Controller->DeleteMessage1Click();
        EXPECT_EQ(Live(Box(QLatin1String(c.folder))), 0) << c.why;
        EXPECT_EQ(Live(System(mtTrash)), c.trashAfter) << c.why;
    }
}

TEST_F(MoveDelete, NewMailLinksGoAloneUnlessControlAndShiftAreHeld)
{
    TtwMailbox* in = Box(QStringLiteral("In"));
    TtwMailbox* newMail = System(mtNewMail);
    for (bool held : {false, true}) {
        TIndexItem* stored = Store(in, held ? 2 : 1);
        ASSERT_NE(newMail->AddLinkedItem(stored, in), nullptr);
        ASSERT_TRUE(Controller->OpenMailbox(newMail, false));
        const int before = Live(in);
        Select(newMail->Items.last());
        Controller->ControlShiftHeld = [held] { return held; };
        Controller->DeleteMessage1Click();
        EXPECT_EQ(Live(newMail), 0) << held;
        EXPECT_EQ(Live(in), held ? before - 1 : before) << "the source goes only with Ctrl+Shift";
    }
}

TEST_F(MoveDelete, DeletingTheSourceTakesItsNewMailLinkAlong)
{
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 1);
    TtwMailbox* newMail = System(mtNewMail);
    ASSERT_NE(newMail->AddLinkedItem(items.first(), Box(QStringLiteral("In"))), nullptr);
    Select(items.first());
    Controller->DeleteMessage1Click();
    EXPECT_EQ(Live(newMail), 0);
    EXPECT_EQ(Live(System(mtTrash)), 1);
}

TEST_F(MoveDelete, MovesStopAtTheFirstFailureAndAtEsc)
{
    TtwMailbox* target = Main->MailStore()->CreateMailbox(QStringLiteral("Kept"));
    ASSERT_NE(target, nullptr);
    // Esc after the first entry.
    QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 3);
    SelectAll(items);
    Controller->EscapePressed = [] { return true; };
    EXPECT_TRUE(Controller->MoveSelected(target));
    EXPECT_EQ(Live(target), 1);
    EXPECT_EQ(Live(Box(QStringLiteral("In"))), 2);
    Controller->EscapePressed = nullptr;

    // A target that cannot be written: nothing leaves In.
    TtwMailbox* blocked = Main->MailStore()->CreateMailbox(QStringLiteral("Blocked"));
    ASSERT_NE(blocked, nullptr);
    QFile::remove(blocked->GetPath(true) + QStringLiteral(".mbx"));
    ASSERT_TRUE(QDir().mkpath(blocked->GetPath(true) + QStringLiteral(".mbx")));
    ASSERT_TRUE(Controller->OpenMailbox(Box(QStringLiteral("In")), false));
    for (TIndexItem* item : Box(QStringLiteral("In"))->Items)
        if (!item->Deleted)
            RowOfItem(item)->Selected = true;
    EXPECT_FALSE(Controller->MoveSelected(blocked));
    EXPECT_EQ(Live(Box(QStringLiteral("In"))), 2) << "a failed move keeps the message";
}

TEST_F(MoveDelete, ServerFoldersAreOnlyMarked)
{
    TtwMailbox* imap = Main->MailStore()->CreateMailbox(QStringLiteral("Server copy"));
    ASSERT_NE(imap, nullptr);
    imap->StoreType = stIMAP;
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 1);
    Select(items.first());
    EXPECT_TRUE(Controller->MoveSelected(imap));
    EXPECT_TRUE(items.first()->ServerFlags & sfUpload);
    EXPECT_EQ(Live(Box(QStringLiteral("In"))), 1) << "the upload moves it, later";
}

TEST_F(MoveDelete, MovingOutOfAndIntoJunkMailTeachesTheFilter)
{
    Main->Settings.Program.JunkFilterEnabled = true;
    Main->Settings.Program.JunkBayesOn = true;
    const int falsePos = Main->Settings.Program.JunkFalsePos;
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("Junk Mail"), 1);
    Select(items.first());
    Services.Calls.clear();
    EXPECT_TRUE(Controller->MoveSelected(Box(QStringLiteral("In"))));
    EXPECT_EQ(Services.Count(QStringLiteral("BayesMessageIsNotSpam")), 1);
    EXPECT_EQ(Services.Count(QStringLiteral("BayesMessageIsGood")), 1);
    EXPECT_EQ(Main->Settings.Program.JunkFalsePos, falsePos + 1);
}

TEST_F(MoveDelete, ClassifyingLearnsOrTagsAboveNinetyPercent)
{
    struct TCase {
        bool junk, tagOnly, unlearn;
        const char* call;
    };
    const TCase cases[] = {
        {true, false, false, "BayesMessageIsSpam"},
        {false, false, false, "BayesMessageIsGood"},
        {true, false, true, "BayesMessageIsNotSpam"},
        {false, false, true, "BayesMessageIsNotGood"},
    };
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 2);
    SelectAll(items);
    for (const TCase& c : cases) {
        Services.Calls.clear();
        Controller->ClassifyMessages(c.junk, c.tagOnly, c.unlearn);
        EXPECT_EQ(Services.Count(QLatin1String(c.call)), 2) << c.call;
    }
    // The recording filter scores 0.5: nothing tagged, nothing taught.
    Services.Calls.clear();
    Controller->ClassifyMessages(true, true, false);
    EXPECT_FALSE(items.first()->Tagged);
    EXPECT_EQ(Services.Count(QStringLiteral("BayesMessageIsSpam")), 0) << "tagging teaches nothing";
    for (const auto& [score, tagged] : {std::pair{0.9f, false}, std::pair{0.91f, true}, std::pair{1.0f, true}})
        EXPECT_EQ(TMailController::IsJunkScore(score), tagged) << score;
}

// A stored attachment reference outside the attachments folder is never
// followed to delete a file.
TEST_F(MoveDelete, OnlyAttachmentFilesOfTheAttachmentsFolderAreDeleted)
{
    Main->Settings.Mail.QueryDelAttach = false;
    Main->Settings.Mail.DelAttachAlways = true;
    const QString outside = Root() + QStringLiteral("/outside.txt");
    const QString inside = GetAttachmentsFolder() + QStringLiteral("inside.txt");
    for (const QString& path : {outside, inside}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept?");
    }
    TtwMailbox* in = Box(QStringLiteral("In"));
    TmsMessage message;
    message.Subject = QStringLiteral("with files");
    message.Sender.Address = QStringLiteral("s@example.org");
    message.Body = {"see attached"};
    AddAttachmentHeaders(message, {outside, inside});
    TIndexItem* item = in->AddMessage(&message, false, false);
    ASSERT_NE(item, nullptr);
    item->HasAttachment = true;
    ASSERT_TRUE(Controller->OpenMailbox(in, false));
    TmsMessage head;
    in->LoadMessageHead(item, &head);
    ASSERT_EQ(GetStoredAttachmentList(head), (QStringList{outside, inside}));
    Select(item);
    Controller->DeleteMessage1Click();
    EXPECT_EQ(Live(in), 0);
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_FALSE(QFile::exists(inside));
}

namespace {

TIndexItem* FirstLive(TtwMailbox* mailbox)
{
    for (TIndexItem* item : mailbox->Items)
        if (!item->Deleted)
            return item;
    return nullptr;
}

} // namespace

TEST_F(MoveDelete, EncryptingAsksForALongEnoughPasswordTwiceAndDecryptingOnce)
{
    TtwMailbox* in = Box(QStringLiteral("In"));
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 1);
    Select(items.first());
    Ui.Base.Passwords = {QStringLiteral("ab")};
    Controller->EncryptMenuClick();
    EXPECT_TRUE(Ui.TextsOf(QStringLiteral("message")).last().startsWith(QStringLiteral("The password is too short")));
    EXPECT_FALSE(FirstLive(in)->Flags & ifEncrypted);

    Ui.Base.Passwords = {QStringLiteral("secret"), QStringLiteral("other")};
    Controller->EncryptMenuClick();
    EXPECT_FALSE(FirstLive(in)->Flags & ifEncrypted) << "the confirmation differed";

    Ui.Base.Passwords = {QStringLiteral("secret"), QStringLiteral("secret")};
    Controller->EncryptMenuClick();
    ASSERT_TRUE(FirstLive(in)->Flags & ifEncrypted);
    QByteArray stored;
    in->ReadStoredMessage(FirstLive(in), stored);
    EXPECT_FALSE(stored.contains("\r\nHi\r\n")) << "the body is stored enciphered";

    // The remembered password is offered and not confirmed again.
    ASSERT_TRUE(Controller->OpenMailbox(in, false));
    Select(FirstLive(in));
    const int asked = int(Ui.Base.TextsOf(QStringLiteral("password")).size());
    Ui.Base.Passwords = {QStringLiteral("secret")};
    Controller->DecryptPermMenuClick();
    EXPECT_EQ(Ui.Base.TextsOf(QStringLiteral("password")).size(), asked + 1);
    EXPECT_FALSE(FirstLive(in)->Flags & ifEncrypted);
    TmsMessage message;
    in->LoadMessage(FirstLive(in), &message, false);
    EXPECT_EQ(message.Body.value(0), QByteArray("Hi"));

    Controller->ForgetPassClick();
    EXPECT_TRUE(Main->EncryptionPassword.isEmpty());
}

TEST_F(MoveDelete, EmptyingTrashMarksServerCopiesKeptUntilTrashed)
{
    auto account = std::make_unique<TtwAccount>();
    account->Name = QStringLiteral("Keeper");
    account->LeaveUntilTrashedEnabled = true;
    TtwAccount* keeper = account.get();
    ASSERT_TRUE(Main->Accounts()->Add(std::move(account)));
    TtwMailbox* server = Main->MainNetworkHost().FindAccountMailbox(*keeper);
    ASSERT_NE(server, nullptr);
    TIndexItem* onServer = Store(server, 7);
    ASSERT_NE(onServer, nullptr);
    TtwMailbox* trash = System(mtTrash);
    TIndexItem* trashed = Store(trash, 7);
    trashed->Account = keeper->Name;
    Store(trash, 8);
    ASSERT_TRUE(Controller->OpenMailbox(trash, false));
    Main->Commands().Run(TMenuCommand::EmptyTrash1Click, {});
    EXPECT_EQ(Live(trash), 0);
    EXPECT_TRUE(server->FindByMessageId(onServer->MessageId)->ServerFlags & sfDelete);
}

// The e-mail console's delete: a message goes into Trash, one already there
// is deleted, not moved onto itself; a message the console no longer finds
// changes nothing.
TEST_F(MoveDelete, TheConsoleDeletesIntoTrashAndFromTrashForGood)
{
    struct TCase {
        const char* Folder;
        int TrashAfter;
        const char* Why;
    };
    const TCase cases[] = {
        {"In", 1, "an ordinary folder's message goes into Trash"},
        {"Trash", 0, "a message in Trash is deleted"},
    };
    TConsoleCommands console(*Controller);
    TtwMailbox* trash = System(mtTrash);
    for (const TCase& c : cases) {
        trash->EmptyMailbox();
        TtwMailbox* folder = Box(QLatin1String(c.Folder));
        console.DeleteMessage(Store(folder, 1));
        EXPECT_EQ(Live(folder), 0) << c.Why;
        EXPECT_EQ(Live(trash), c.TrashAfter) << c.Why;
    }
    console.DeleteMessage(nullptr);
    EXPECT_EQ(Live(trash), 0);
}
