// What the store tells the controller and what the controller stores: the
// new-mail link, junk learning, entries that go while the controller holds them.
#include "ControllerTestSupport.h"

#include "mail/model/CMailboxes.h"

namespace {

// Follows what passes between the mail store and the controller in both directions: messages added
// through AddMessage, and notices that an entry or a folder goes away. This helper builds a small
// message whose number appears in its subject and Message-ID, so that messages in one test stay
// distinct. In AddMessage the third argument marks a copy made by a filter or for Sent, and the
// fourth asks for the new-mail link.
std::unique_ptr<TmsMessage> Note(int n)
{
    QByteArray text = QByteArrayLiteral("From: s@example.org\r\nSubject: Note ") + QByteArray::number(n)
                      + QByteArrayLiteral("\r\nMessage-ID: <a") + QByteArray::number(n)
                      + QByteArrayLiteral("@example.org>\r\n\r\nHi\r\n");
    // The buffer reads from text without owning it, so text has to live until the message is
    // loaded.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

} // namespace

TEST_F(MailControllerTest, NewMailIsLinkedUnlessTheFolderKeepsQuiet)
{
    TtwMailbox* newMail = Main->MailStore()->SystemMailbox(mtNewMail);
    ASSERT_NE(newMail, nullptr);
    TtwMailbox* in = Box(QStringLiteral("In"));
    const auto first = Note(1);
    ASSERT_NE(Controller->AddMessage(in, first.get(), false, true), nullptr);
    EXPECT_EQ(newMail->CountTotal(), 1);

    const auto quiet = Note(2);
    ASSERT_NE(Controller->AddMessage(in, quiet.get(), false, false), nullptr);
    // From here the folder itself is quiet, so the third message gets no link although the call
    // asks for one. The link count stays at 1 through both refusals.
    in->SetNotify(false);
    const auto muted = Note(3);
    ASSERT_NE(Controller->AddMessage(in, muted.get(), false, true), nullptr);
    EXPECT_EQ(newMail->CountTotal(), 1) << "not asked, or the folder does not notify";
    EXPECT_EQ(Controller->AddMessage(nullptr, muted.get(), false, true), nullptr);
}

TEST_F(MailControllerTest, OnlyUnfilteredJunkIsLearnt)
{
    // The filter and its Bayes part are both switched on, so the third argument of AddMessage is
    // all that differs between the two calls below.
    Main->Settings.Program.JunkFilterEnabled = true;
    Main->Settings.Program.JunkBayesOn = true;
    TtwMailbox* junk = Box(QStringLiteral("Junk Mail"));
    ASSERT_NE(junk, nullptr);
    const auto filed = Note(1);
    Controller->AddMessage(junk, filed.get(), true, false);
    EXPECT_EQ(Services.Count(QStringLiteral("BayesMessageIsSpam")), 0) << "a filter's copy or a Sent copy";
    const auto moved = Note(2);
    Controller->AddMessage(junk, moved.get(), false, false);
    EXPECT_EQ(Services.Count(QStringLiteral("BayesMessageIsSpam")), 1);
}

TEST_F(MailControllerTest, AnEntryFreedWhileShownIsForgotten)
{
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 2);
    // Cleared first, so the check after the call proves that the call displayed the item.
    Windows.Shown = nullptr;
    Controller->DisplayOrEditMessage(items.first(), true, false);
    ASSERT_EQ(Windows.Shown, items.first());
    ASSERT_EQ(Controller->ReadMarkItem(), items.first());
    // Gives the store's notice by hand. The controller has to drop the item both as the one shown
    // and as the one waiting to be marked read.
    Controller->OnItemFree(Box(QStringLiteral("In")), items.first());
    EXPECT_EQ(Windows.Shown, nullptr);
    EXPECT_EQ(Controller->ReadMarkItem(), nullptr);
    // The read timer may still fire after the entry has gone, and it must cope with having no item
    // to mark.
    Controller->TimerReadTimer();
}

TEST_F(MailControllerTest, DeletingTheShownFolderEmptiesTheList)
{
    TtwMailbox* work = Main->MailStore()->CreateMailbox(QStringLiteral("Work"));
    Store(work, 1);
    ASSERT_TRUE(Controller->OpenMailbox(work, false));
    ASSERT_EQ(List->VisibleCount(), 1);
    // The folder is removed through the store's tree and the controller is not called, so the
    // emptied list shows that the store's notice reached it.
    Main->MailStore()->LocalTree().RemoveMailbox(work);
    EXPECT_EQ(Controller->ShownMailbox(), nullptr);
    EXPECT_EQ(List->VisibleCount(), 0);
}

