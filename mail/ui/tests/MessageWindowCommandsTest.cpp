// The reply bar of a separate message window: answers, stepping in the
// window's place, saving, editing and deleting, with the window seen only
// through what the commands ask of it.
#include "ControllerTestSupport.h"
#include "RecordingComposer.h"

#include "mail/ui/CMessageWindowCommands.h"
#include "shell/ICommandTargets.h"
#include "shell/IComposerService.h"

#include <gtest/gtest.h>

namespace {

// Logs the three calls that act on the window, in the order they arrive, and answers the queries
// from plain fields without logging them. The tests can therefore compare Calls as a whole list
// and read an empty one as a command that left the window alone.
class TRecordingWindow final : public IMessageWindowView {
public:
    TmsMessage Message;
    TIndexItem* Item = nullptr;
    bool IsReadOnly = false;
    QStringList Calls;

    bool ReadOnly() const override { return IsReadOnly; }
    const TmsMessage& OwnMessage() const override { return Message; }
    TIndexItem* CommandItem() const override { return Item; }
    TCommandSender Sender() override { return {TCommandSender::TKind::MessageWindow, nullptr}; }
    // The call is logged whatever item is passed, but Item is cleared just on a match, so the
    // window does not go on pointing at a row being deleted.
    void ForgetItem(TIndexItem* item) override
    {
        Calls << QStringLiteral("Forget");
        if (item == Item)
            Item = nullptr;
    }
    void KeepPosition() override { Calls << QStringLiteral("KeepPosition"); }
    void Close() override { Calls << QStringLiteral("Close"); }
};

} // namespace

class MessageWindowCommands : public MailControllerTest {
protected:
    void SetUp() override
    {
        MailControllerTest::SetUp();
        AddAccount(QStringLiteral("Home"), false, true, false, false)->Email = QStringLiteral("me@example.org");
    }
    // A window on the item, showing its stored message.
    void Show(TIndexItem* item)
    {
        Window->Item = item;
        Box(QStringLiteral("In"))->LoadMessage(item, &Window->Message, false);
    }
    // Each command gets a new TMessageWindowCommands, so what carries over between two runs in one
    // test is the window, the controller and the fixture's recorders. SaveMessage is set before
    // Run, which turns a save into a subject in Saved.
    void Run(TMsgCommand command)
    {
        TMessageWindowCommands commands(*Controller);
        commands.SaveMessage = [this](TmsMessage& message) { Saved << message.Subject; };
        commands.Run(*Window, command);
    }
    TProgramSettings& Program() { return Main->Settings.Program; }

    std::unique_ptr<TRecordingWindow> Window = std::make_unique<TRecordingWindow>();
    QStringList Saved;
    TRecordingComposers Composers;
    // Declared after Composers because it takes that member's address: members are destroyed in
    // reverse order, so the binding goes before the recorder does.
    TScopedBinding<SetComposerService> Bound{&Composers};
};

TEST_F(MessageWindowCommands, AnAnswerOpensTheComposerAndOnlyARepliedMessageIsMarkedRead)
{
    struct TCase {
        TMsgCommand Command;
        // Settings and window state that go in; the next three flags are what must come out.
        bool MarkReadAuto, CloseOnReply, ReadOnly;
        bool Composed, Read, Closed;
        const char* Why;
    };
    const TCase cases[] = {
        {TMsgCommand::Reply, false, true, false, true, true, true, "a reply reads the message and closes the window"},
        {TMsgCommand::ReplyAll, false, false, false, true, true, false, "the window stays without close-on-reply"},
        {TMsgCommand::Forward, false, true, false, true, false, true, "a forward leaves it unread"},
        {TMsgCommand::Redirect, false, true, false, true, false, true, "a redirect leaves it unread"},
        {TMsgCommand::Reply, true, true, false, true, false, true, "reading is left to the read timer"},
        {TMsgCommand::Reply, false, true, true, false, false, false, "a file's message is not answered"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Box(QStringLiteral("In"))->EmptyMailbox();
        // Without this the composer of the fifth case would still be there in the last one, which
        // expects none.
        Composers.Windows.clear();
        Window = std::make_unique<TRecordingWindow>();
        const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 2);
        Show(items[0]);
        Window->IsReadOnly = c.ReadOnly;
        Program().MarkReadAuto = c.MarkReadAuto;
        Program().CloseOnReply = c.CloseOnReply;
        Run(c.Command);
        // Stops the test here on a mismatch, since Last() below needs a composer to exist.
        ASSERT_EQ(!Composers.Windows.empty(), c.Composed);
        if (c.Composed) {
            EXPECT_EQ(Composers.Last().Source.Subject, QStringLiteral("Note 1"));
        }
        EXPECT_EQ(!items[0]->Unread, c.Read);
        EXPECT_TRUE(items[1]->Unread) << "only the window's message";
        EXPECT_EQ(Window->Calls.contains(QStringLiteral("Close")), c.Closed);
    }
}

TEST_F(MessageWindowCommands, NextAndPreviousOpenTheNeighbourInTheWindowsPlace)
{
    struct TCase {
        TMsgCommand Command;
        int Shown;
        int Opened; // -1: no window opens
        const char* Why;
    };
    const TCase cases[] = {
        {TMsgCommand::Next, 1, 2, "the next row"},
        {TMsgCommand::Previous, 1, 0, "the previous row"},
        {TMsgCommand::Next, 2, -1, "the last row does not wrap; the accepted step still closes"},
        {TMsgCommand::Previous, 0, -1, "the first row does not wrap"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Box(QStringLiteral("In"))->EmptyMailbox();
        Window = std::make_unique<TRecordingWindow>();
        const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 3);
        Show(items[c.Shown]);
        // The cases share one fixture and its window menu is not cleared between them, so the
        // count is compared with the one taken before the command.
        const qsizetype windowsBefore = Windows.MenuItems.size();
        Run(c.Command);
        // Whole-list equality also fixes the order: the position is kept before the window closes,
        // even where no neighbour opens.
        EXPECT_EQ(Window->Calls, QStringList({QStringLiteral("KeepPosition"), QStringLiteral("Close")}));
        if (c.Opened < 0) {
            EXPECT_EQ(Windows.MenuItems.size(), windowsBefore);
            continue;
        }
        EXPECT_EQ(Windows.MenuItems.size(), windowsBefore + 1);
        EXPECT_EQ(Windows.Written.last(), items[c.Opened]);
    }
}

// A window whose message is not in the list shown (another folder was
// opened since) neither steps nor deletes.
TEST_F(MessageWindowCommands, AMessageNoLongerListedIsNotActedOn)
{
    const QList<TIndexItem*> other = OpenWith(QStringLiteral("Sent"), 1);
    // Taken from Sent before In is opened, so the window still holds a row that the list no longer
    // shows.
    Window->Item = other[0];
    OpenWith(QStringLiteral("In"), 2);
    for (TMsgCommand command : {TMsgCommand::Next, TMsgCommand::Previous, TMsgCommand::Delete})
        Run(command);
    // One check covers the three commands, as a call from one of them would stay in the list.
    EXPECT_TRUE(Window->Calls.isEmpty());
    EXPECT_FALSE(other[0]->Deleted);
    EXPECT_TRUE(Windows.MenuItems.isEmpty());
}

TEST_F(MessageWindowCommands, DeletingOpensTheNextMessageUnlessItWasTheLastOrTheWindowClosesOnReply)
{
    struct TCase {
        int Shown;
        bool CloseOnReply;
        int Opened; // -1: no window opens
        const char* Why;
    };
    const TCase cases[] = {
        {0, false, 1, "the next row opens"},
        {1, false, -1, "the last row has no next"},
        {0, true, -1, "close-on-reply closes without a next"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Box(QStringLiteral("In"))->EmptyMailbox();
        Window = std::make_unique<TRecordingWindow>();
        Program().CloseOnReply = c.CloseOnReply;
        const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 2);
        // Kept in a local because ForgetItem sets the window's Item to null while the command
        // runs.
        TIndexItem* shown = items[c.Shown];
        Show(shown);
        const qsizetype windowsBefore = Windows.MenuItems.size();
        Run(TMsgCommand::Delete);
        // Passes when the row has left the mailbox or is still there with Deleted set. The order
        // of the two tests matters: a row that is gone is not dereferenced.
        EXPECT_FALSE(Box(QStringLiteral("In"))->Items.contains(shown) && !shown->Deleted) << "deleted";
        // Unlike a step, a delete does not keep the position; the item is forgotten first, then
        // the window closes.
        EXPECT_EQ(Window->Calls, QStringList({QStringLiteral("Forget"), QStringLiteral("Close")}));
        if (c.Opened < 0) {
            EXPECT_EQ(Windows.MenuItems.size(), windowsBefore);
            continue;
        }
        EXPECT_EQ(Windows.MenuItems.size(), windowsBefore + 1);
        // Opened indexes the list as it was before the delete: with row 0 shown, items[1] opens.
        EXPECT_EQ(Windows.Written.last(), items[c.Opened]);
    }
}

TEST_F(MessageWindowCommands, SaveAndEditTakeACopyOfTheWindowsMessageUnlessItIsAFilesMessage)
{
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 1);
    Show(items[0]);
    Run(TMsgCommand::Save);
    EXPECT_EQ(Saved, QStringList{QStringLiteral("Note 1")});
    Run(TMsgCommand::Edit);
    ASSERT_EQ(Composers.Windows.size(), 1u);
    // Edit puts the message itself into the composer's Message, while the answers above are
    // checked through Source.
    EXPECT_EQ(Composers.Last().Message.Subject, QStringLiteral("Note 1"));

    Window->IsReadOnly = true;
    Run(TMsgCommand::Save);
    Run(TMsgCommand::Edit);
    // Both counts still stand at the one entry from the first half, so the read-only window added
    // neither a save nor a composer.
    EXPECT_EQ(Saved.size(), 1);
    EXPECT_EQ(Composers.Windows.size(), 1u);
    EXPECT_TRUE(Window->Calls.isEmpty());
}
