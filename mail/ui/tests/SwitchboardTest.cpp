// Every command target reaches its owner's routine, the menu commands through
// the router the controller registers on; commands whose owner is not there do nothing.
#include "ControllerTestSupport.h"

#include "shell/CInternalCommand.h"

namespace {

// Checks where commands end up by recording the calls that arrive, either in the service recorder
// or in handlers the test adds to the router. Direct controller calls, program links and menu
// commands run through one case table, so the different ways in are held to the same form of
// result. The remaining tests look at the effect instead: a moved message, a closed program, an
// opened folder, or no call at all.
struct TRouteCase {
    std::function<void(TMailController&)> Run;
    const char* Reached;
    const char* Why;
};

} // namespace

TEST_F(MailControllerTest, EachEntryReachesItsOwner)
{
    QStringList owners;
    // Declared after owners and so destroyed before it, as the handlers added below keep a
    // reference to that list.
    TCommandRoutes routes(Main->Commands(), "test");
    // The command is captured by value because the loop variable changes with each pass.
    for (TMenuCommand command : {TMenuCommand::NewMessage, TMenuCommand::ReplyToMessage, TMenuCommand::Accounts1Click})
        routes.Add(command, [&owners, command](const TCommandSender&) {
            owners << QString::number(int(command));
        });
    // Wraps a menu command in the signature of Run, so it fits the same table as a direct call.
    const auto menu = [](TMenuCommand command) {
        return [command](TMailController& c) { c.Main().Commands().Run(command, {}); };
    };
    // The recorded text is the call and its account with a space between, so an empty account
    // leaves "CheckMail " with the space at its end. The link's account arrives as the link spells
    // it, "home".
    const TRouteCase cases[] = {
        {[](TMailController& c) { c.CheckMail(QString()); }, "CheckMail ", "every account marked, a user's check"},
        {[](TMailController& c) { c.CheckMail(QStringLiteral("Home")); }, "CheckMail Home", "one account by name"},
        {[](TMailController& c) { ExecuteInternalCommand(QStringLiteral("menu/checkmail/home"), c, c.Main().Commands(), {}); },
         "CheckMail home", "a program link"},
        {menu(TMenuCommand::Sendqueuedmessages1Click), "SendQueued", "the send queue, not unattended"},
    };
    for (const TRouteCase& c : cases) {
        // Cleared for each case, since the comparison wants exactly one call.
        Services.Calls.clear();
        c.Run(*Controller);
        EXPECT_EQ(Services.Calls, QStringList{QLatin1String(c.Reached)}) << c.Why;
    }
    Services.Calls.clear();
    for (TMenuCommand command : {TMenuCommand::NewMessage, TMenuCommand::ReplyToMessage, TMenuCommand::Accounts1Click})
        Main->Commands().Run(command, {});
    EXPECT_EQ(owners, QStringList({QString::number(int(TMenuCommand::NewMessage)),
                                   QString::number(int(TMenuCommand::ReplyToMessage)),
                                   QString::number(int(TMenuCommand::Accounts1Click))}));
    // The three commands went to the handlers above and left no call with the services.
    EXPECT_TRUE(Services.Calls.isEmpty());
}

TEST_F(MailControllerTest, AnEntryWithoutItsOwnerDoesNothing)
{
    EXPECT_FALSE(Main->Commands().CanRun(TMenuCommand::OpenContacts));
    EXPECT_FALSE(Main->Commands().CanRun(TMenuCommand::EditTemplates));
    EXPECT_TRUE(Main->Commands().CanRun(TMenuCommand::Sendqueuedmessages1Click));
    Main->Commands().Run(TMenuCommand::OpenContacts, {});
    // A direct call with no contacts owner has to be as quiet as the menu command before it.
    Controller->AddContactFromAddress(QString(), QStringLiteral("a@example.org"));
    EXPECT_TRUE(Services.Calls.isEmpty());
    EXPECT_FALSE(Main->Closed());
}

TEST_F(MailControllerTest, DeleteMovesTheSelectionToTrash)
{
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 1);
    Select(items.first());
    Main->Commands().Run(TMenuCommand::DeleteMessage1Click, {});
    EXPECT_EQ(Box(QStringLiteral("Trash"))->CountTotal(), 1);
}

TEST_F(MailControllerTest, ExitClosesTheProgram)
{
    Main->Commands().Run(TMenuCommand::Exit1Click, {});
    EXPECT_TRUE(Main->Closed());
}

TEST_F(MailControllerTest, AFolderLinkOpensTheFolder)
{
    TtwMailbox* sent = Box(QStringLiteral("Sent"));
    Store(sent, 1);
    Store(sent, 2);
    ExecuteInternalCommand(QStringLiteral("perform/openmailbox/sent"), *Controller, Main->Commands(), {});
    EXPECT_EQ(Controller->ShownMailbox(), sent);
    EXPECT_EQ(List->VisibleCount(), 2);
    EXPECT_EQ(Controller->CurrentFolderType(), int(mtSent));
}
