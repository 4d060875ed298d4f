// The command dispatcher against recorded calls, and the same texts as links
// with and without this run's token.
#include "shell/CInternalCommand.h"

#include "foundation/CCommandLink.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/tests/RecordingTargets.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Sends command texts through the dispatcher and compares the calls that a TRecordingTargets
// writes down, and the pop-up texts that a TRecordingPrompts collects, with what is expected. One
// table drives two tests: the first executes each text directly, the second wraps it in a link and
// requires the same calls, then requires none without this run's token. The sender matters as much
// as the text, so each row names one with this enum and SenderOf turns it into the dispatcher's
// own type. The remaining tests cover what the table cannot: other link schemes, encoded
// arguments, answers to questions, failing operations and the bound targets and router.
enum class S { None, Msg, Frame };

TCommandSender SenderOf(S s)
{
    // Static, so that the pointer handed out stays valid after the return and through the
    // dispatch. Both kinds of sender share this one object, so rows for Msg and Frame differ in
    // the kind alone.
    static QObject form;
    switch (s) {
    case S::Msg:
        return {TCommandSender::TKind::MessageWindow, &form};
    case S::Frame:
        return {TCommandSender::TKind::Frame, &form};
    default:
        // None gives a default-constructed sender, the same case as a command executed without
        // naming one; the recorder prints it as "none".
        return {};
    }
}

// One row is run by two tests, once as written and once percent-encoded inside a link, so a new
// row has to give the same calls both ways.
struct TCase {
    const char* Text;
    S Sender;
    // Order counts: the recorded calls are joined in the order they were made and compared as one
    // string, so a follow-up such as DoCloseOnReply(msg) must come after the operation it follows.
    const char* Calls;  // "; "-separated, empty for none
    const char* Notice; // the pop-up text, empty for none
};

// Rows do not depend on each other, since each runs against a new recorder. Where a command
// depends on its sender, the text appears once for each sender of interest: "menu/toggleheaders"
// gives ToggleHeaders(msg) from a message window and nothing from None. The expected calls also
// rest on the recorder's default state, for example "out" in the NewFilter rows, which turns to
// "in" when a test sets FolderType to 1.
const TCase kCases[] = {
    // Header display serves only a message window.
    {"menu/shortheaders", S::Msg, "SetHeadersState(msg|1)", ""},
    {"menu/shortheaders", S::Frame, "", ""},
    {"menu/fullheaders", S::Msg, "SetHeadersState(msg|2)", ""},
    {"menu/toggleheaders", S::Msg, "ToggleHeaders(msg)", ""},
    {"menu/toggleheaders", S::None, "", ""},
    // Every menu row, in any letter case; the longer name wins.
    {"menu/sendqueued", S::Frame, "Menu(Sendqueuedmessages1Click|frame)", ""},
    {"menu/viewserver", S::Frame, "Menu(ViewMessagesonServer1Click|frame)", ""},
    {"menu/print", S::Frame, "Menu(PrintwithPreview1Click|frame)", ""},
    {"menu/exit", S::Frame, "Menu(Exit1Click|frame)", ""},
    {"menu/newmessage", S::Frame, "Menu(NewMessage|frame)", ""},
    {"MENU/REPLY", S::Frame, "Menu(ReplyToMessage|frame)", ""},
    {"menu/replytoall", S::Frame, "Menu(ReplyToAll|frame)", ""},
    {"menu/forward", S::Frame, "Menu(ForwardMessage|frame)", ""},
    {"menu/bounce", S::Frame, "Menu(BounceMessage|frame)", ""},
    {"menu/edit", S::Frame, "Menu(EditMessage1Click|frame)", ""},
    {"menu/delete", S::Frame, "Menu(DeleteMessage1Click|frame)", ""},
    {"menu/find", S::Frame, "Menu(SearchMessages|frame)", ""},
    {"menu/encrypt", S::Frame, "Menu(EncryptMenuClick|frame)", ""},
    {"menu/decrypt", S::Frame, "Menu(DecryptPermMenuClick|frame)", ""},
    {"menu/mailboxes", S::Frame, "Menu(ToggleMailboxesPane|frame)", ""},
    {"menu/newmailbox", S::Frame, "Menu(NewMailbox1Click|frame)", ""},
    {"menu/newfolder", S::Frame, "Menu(NewFolder1Click|frame)", ""},
    {"menu/compress", S::Frame, "Menu(CompressMailbox1Click|frame)", ""},
    {"menu/refreshmailboxes", S::Frame, "Menu(RefreshListofMailboxes1Click|frame)", ""},
    {"menu/mailboxproperties", S::Frame, "Menu(Properties1Click|frame)", ""},
    {"menu/fastread", S::Frame, "Menu(EnableFastReading1Click|frame)", ""},
    {"menu/previous", S::Frame, "Menu(DisplayPreviousMessage|frame)", ""},
    {"menu/next", S::Frame, "Menu(DisplayNextMessage|frame)", ""},
    {"menu/progress", S::Frame, "Menu(ViewprogressmessagesClick|frame)", ""},
    {"menu/zoom", S::Frame, "Menu(ZoomMessageWindow1Click|frame)", ""},
    {"menu/privacy", S::Frame, "Menu(PnlPrivacyTitleClick|frame)", ""},
    {"menu/openattachments", S::Frame, "Menu(PnlAttachTitleClick|frame)", ""},
    {"menu/toolbar", S::Frame, "Menu(ShowToolbar1Click|frame)", ""},
    {"menu/addressbook", S::Frame, "Menu(OpenContacts|frame)", ""},
    {"menu/addresslist", S::Frame, "Menu(Miniaddresslist1Click|frame)", ""},
    {"menu/scripts", S::Frame, "Menu(Scripts1Click|frame)", ""},
    {"menu/help", S::Frame, "Menu(Contents1Click|frame)", ""},
    {"menu/quickguide", S::Frame, "Menu(ShowQuickGuide|frame)", ""},
    {"menu/update", S::Frame, "Menu(CheckforUpdate1Click|frame)", ""},
    {"menu/website", S::Frame, "Menu(WebSite1Click|frame)", ""},
    {"menu/emailsupport", S::Frame, "Menu(WebSite1Click|frame)", ""},
    {"menu/about", S::Frame, "Menu(BtnAlphaClick|frame)", ""},
    {"menu/junkmail", S::Frame, "Menu(MenuJunkMailClick|frame)", ""},
    {"menu/options", S::Frame, "Menu(Programpreferences1Click|frame)", ""},
    {"menu/accounts", S::Frame, "Menu(Accounts1Click|frame)", ""},
    {"accounts", S::None, "Menu(Accounts1Click|none)", ""},
    // Mail checks: every spelling of "all", an account lower-cased, no near miss.
    {"checkmail", S::None, "CheckMail()", ""},
    {"/checkmail", S::None, "CheckMail()", ""},
    {"checkmail/", S::None, "CheckMail()", ""},
    {"menu/checkmail/", S::None, "CheckMail()", ""},
    {"checkmail/Work", S::None, "CheckMail(work)", ""},
    {"menu/checkmailx", S::None, "", ""},
    // Online folders: segment 4 must be empty; the account keeps its case.
    {"online/refresh/Work", S::None, "RefreshOnlineFolder(Work)", ""},
    {"online/refresh/Work/more", S::None, "", ""},
    {"online/stop/'My/Acc'", S::None, "StopOnlineFolder(My/Acc)", ""},
    {"perform/focus/main", S::Msg, "BringMainToFront()", ""},
    {"perform/focus/Next", S::Msg, "NextWindow(msg)", ""},
    {"perform/focus/previous", S::Msg, "PrevWindow(msg)", ""},
    {"perform/focus", S::Msg, "BringMainToFront()", ""},
    {"perform/showguideonstartup", S::Frame, "ToggleGuideOnStartUp(on)", ""},
    {"perform/hideguideonstartup", S::Frame, "ToggleGuideOnStartUp(off)", ""},
    {"perform/openmailbox/Archive/2007", S::Frame, "OpenMailboxByName(Archive\\2007)", ""},
    {"perform/openmailbox", S::Frame, "", ""},
    {"perform/opentoday", S::Frame, "OpenViewFolder(0)", ""},
    {"perform/opentasks", S::Frame, "OpenViewFolder(1)", ""},
    {"perform/openplanner", S::Frame, "OpenViewFolder(2)", ""},
    {"perform/opencalendar/#", S::Frame, "DisplayCalendarOnDate(0)", ""},
    {"perform/opencalendar/#ABC", S::Frame, "OpenEventByUID(ABC)", ""},
    {"perform/opencalendar/no date", S::Frame, "DisplayCalendarOnDate(0)", ""},
    {"perform/opencalendar", S::Frame, "DisplayCalendarOnDate(0)", ""},
    {"perform/newnote", S::Frame, "NewNote()", ""},
    {"perform/newmessage/Friendly/a@example.org", S::Frame, "btnSendClick(Friendly|a@example.org)", ""},
    {"perform/newmessage", S::Msg, "btnSendClick(|); DoCloseOnReply(msg)", ""},
    {"perform/editmessage/Inbox/key1", S::Msg, "EditMessageByKey(Inbox|key1)", ""},
    {"perform/openmessage/'Lists/Qt'/key2", S::Msg, "DisplayMessageByKey(Lists/Qt|key2)", ""},
    {"edit/note/N1", S::Frame, "EditNote(N1)", ""},
    {"edit/diary/2024.txt", S::Frame, "EditDiary(2024.txt)", ""},
    // Replies: a template needs a "/" after it; other senders reply to the selection.
    {"perform/reply/Friendly", S::Frame, "ResendWithTemplate(1||)", ""},
    {"perform/reply/Friendly/", S::Frame, "ResendWithTemplate(1|Friendly|)", ""},
    {"perform/reply/Friendly/x@y.org", S::Msg,
     "MarkReadBeforeReply(msg); Resend(msg|1|one|Friendly|x@y.org); DoCloseOnReply(msg)", ""},
    {"perform/replyall/T/x@y.org", S::Msg,
     "MarkReadBeforeReply(msg); Resend(msg|1|all|T|x@y.org); DoCloseOnReply(msg)", ""},
    {"perform/replyall", S::Frame, "", ""},
    {"perform/forward/T/", S::Msg, "Resend(msg|3|one|T|); DoCloseOnReply(msg)", ""},
    {"perform/bounce", S::Msg, "Resend(msg|5|one||); DoCloseOnReply(msg)", ""},
    {"perform/bounce", S::Frame, "", ""},
    {"perform/annotate", S::Msg, "AnnotateCurrentMessage(msg)", ""},
    {"perform/annotate/current", S::Msg, "AnnotateCurrentMessage(msg)", ""},
    {"perform/annotate/selected", S::Msg, "AnnotateSelectedMessages()", ""},
    {"perform/annotate/Selected", S::Msg, "", ""},
    {"perform/annotate", S::Frame, "", ""},
    {"perform/print", S::Msg, "PrintPreviewMsg(msg)", ""},
    {"perform/print", S::Frame, "", ""},
    // File names keep their case and their "/".
    {"file/open//tmp/Mixed Case.txt", S::Frame, "OpenFileWithShell(/tmp/Mixed Case.txt)", ""},
    {"FILE/OPEN/\"/tmp/a/b c.txt\"", S::Frame, "OpenFileWithShell(/tmp/a/b c.txt)", ""},
    {"file/open", S::Frame, "", ""},
    {"file/openx", S::Frame, "", ""},
    // Quotes keep "/" inside the account and the Message-Id.
    {"server/mark/get/'acc/1'/'id/2'", S::Msg, "MarkServerMessage(acc/1|id/2|2); WriteMessage(msg)",
     "message will be downloaded\r\nnext time you check mail"},
    {"server/mark/delete/acc/id", S::Msg, "MarkServerMessage(acc|id|1); WriteMessage(msg)",
     "message will be deleted\r\nnext time you check mail"},
    {"server/mark/keep/acc/id", S::Msg, "MarkServerMessage(acc|id|0); WriteMessage(msg)",
     "message will be left on server\r\nnext time you check mail"},
    {"server/mark/get/acc/id", S::Frame, "", ""},
    {"filter/add", S::Frame, "NewFilter(||out); SaveFilters()", ""},
    {"filter/add/Subject/hello world", S::Frame, "NewFilter(Subject|hello world|out); SaveFilters()", ""},
    {"filter/addFrom", S::Frame, "NewFilter(From|From|out); SaveFilters()", ""},
    // Address book: address alone, book and address, book, group and address.
    {"address/add/x@y.org", S::Frame, "AddContactFromAddress(|x@y.org)", ""},
    {"address/add/Home/x@y.org", S::Frame, "AddContactFromAddress(Home|x@y.org)", ""},
    {"address/add/Elsewhere/x@y.org", S::Frame, "AddContactFromAddress(|x@y.org)", ""},
    {"address/add/Home/Friends/x@y.org", S::Frame, "AddAddressToGroup(Home|Friends|x@y.org)",
     "Added \"x@y.org\"\r\nto Friends"},
    {"address/add/Home/Friends/x@y.org", S::None, "AddAddressToGroup(Home|Friends|x@y.org)", ""},
    {"address/remove/x@y.org", S::Frame, "RemoveAddressFromBook(|x@y.org)", "Deleted \"x@y.org\"\r\nfrom "},
    {"address/remove/Home/Joe <x@y.org>", S::Frame, "RemoveAddressFromBook(Home|Joe <x@y.org>)",
     "Deleted \"x@y.org\"\r\nfrom Home"},
    {"address/remove/Home/Friends/x@y.org", S::Frame, "RemoveAddressFromGroup(Home|Friends|x@y.org)",
     "Deleted \"x@y.org\"\r\nfrom Friends"},
    {"address/report/x@y.org", S::Frame, "ShowAddressReport(x@y.org)", ""},
    {"address/edit/#U1", S::Frame, "EditContact(U1|edit)", ""},
    {"address/view/#U1", S::Frame, "EditContact(U1|view)", ""},
    {"addressbook", S::Frame, "", ""},
    {"helpon/scripting.htm", S::Frame, "HelpOnPath(scripting.htm)", ""},
    // Options: three customize pages by whole text, the rest the options dialog.
    {"options/colours", S::Frame, "CustomizeClick(1)", ""},
    {"options/appearance", S::Frame, "CustomizeClick(1)", ""},
    {"options/layout", S::Frame, "CustomizeClick(2)", ""},
    {"options/colours/x", S::Frame, "ShowSettings()", ""},
    {"options", S::Frame, "ShowSettings()", ""},
    {"options/checking", S::Frame, "ShowSettings(Checking Mail)", ""},
    {"Options/Privacy", S::Frame, "ShowSettings(Privacy And Security)", ""},
    {"options/draganddrop", S::Frame, "ShowSettings(Drag & Drop Settings)", ""},
    {"edit/account/Work", S::Frame, "EditAccountName(Work)", ""},
    {"edit/account", S::Frame, "Menu(Accounts1Click|frame)", ""},
    // Invitations: only in a message window, only for a part it has.
    {"vcal/accept/0", S::Msg, "ImportCalendarText(2); AcceptInvitation(me@example.org); BtnDelClick(msg)", ""},
    {"vcal/tentative/0", S::Msg, "ImportCalendarText(2); TentativeInvitation(me@example.org); BtnDelClick(msg)",
     ""},
    {"vcal/accept/7", S::Msg, "", ""},
    {"vcal/decline/0", S::Msg, "BtnDelClick(msg)", ""},
    {"vcal/maybe/0", S::Msg, "", ""},
    {"vcal/accept/0", S::Frame, "", ""},
    // Nothing for what matches no command.
    {"", S::Frame, "", ""},
    {"     ", S::Frame, "", ""},
    {"menu", S::Frame, "", ""},
    {"delete/everything", S::Frame, "", ""},
};

class InternalCommandTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the filter is in force again after the previous
    // TearDown has dropped it.
    void SetUp() override
    {
        // Every refused link writes a debug line; the table makes hundreds.
        QLoggingCategory::setFilterRules(QStringLiteral("sorla.links.debug=false"));
    }
    // Filter rules are global to the process; without this reset the links category would stay
    // silent for tests that run later in the same binary.
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }

    // Declared before the binding on purpose: members are destroyed in reverse order, so the
    // binding is undone while the prompts object it points to still exists.
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
};

// Labels a failure with text and sender together, because the text alone does not identify a row:
// "perform/bounce" occurs for both Msg and Frame.
QString Describe(const TCase& c)
{
    return QString::fromUtf8(c.Text) + QStringLiteral(" from ") + SenderName(SenderOf(c.Sender));
}

TEST_F(InternalCommandTest, EveryCommandReachesItsOperation)
{
    for (const TCase& c : kCases) {
        // A new recorder for each row starts with an empty call list and default results, so
        // nothing carries over from the row before.
        TRecordingTargets targets;
        // The prompts object lives as long as the test, unlike the recorder, so its log has to be
        // emptied or the notices of earlier rows would show up in this one.
        Prompts.Log.clear();
        // Assigned rather than appended, so each row starts with exactly one Yes, whether or not
        // the row before used its own. The "vcal/accept/0" row needs it: the question about the
        // reply must be answered with Yes before AcceptInvitation is called.
        Prompts.Answers = {pbYes};
        ExecuteInternalCommand(QString::fromUtf8(c.Text), targets, targets.Router, SenderOf(c.Sender));
        EXPECT_EQ(targets.Calls.join(QStringLiteral("; ")).toStdString(), c.Calls) << qPrintable(Describe(c));
        // Selects the entries logged as "notice"; questions are logged as "ask" and so do not
        // disturb this comparison.
        EXPECT_EQ(Prompts.TextsOf(QStringLiteral("notice")).join(u'\n').toStdString(), c.Notice)
            << qPrintable(Describe(c));
    }
}

// Compares the linked run with the direct run instead of with the table, so it shows that both
// ways agree, while the test above shows that the direct way is right.
TEST_F(InternalCommandTest, LinksWithThisRunsTokenDispatchAlike)
{
    for (const TCase& c : kCases) {
        const QString text = QString::fromUtf8(c.Text);
        // "/" is exempt from the encoding so that the separators between the words remain visible
        // to the dispatcher. Other reserved characters are encoded: "perform/opencalendar/#ABC"
        // becomes "perform/opencalendar/%23ABC" and must still reach OpenEventByUID(ABC).
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text, "/"));
        TRecordingTargets direct, linked, bare, foreign;
        // Two answers, because the direct and the linked run can each ask once; "vcal/accept/0"
        // does so in both. With a single Yes the second run would have no answer of its own.
        Prompts.Answers = {pbYes, pbYes};
        ExecuteInternalCommand(text, direct, direct.Router, SenderOf(c.Sender));
        // True is expected for every row, even for texts that match no command, such as
        // "delete/everything": a link with this scheme counts as handled whether or not it leads
        // to a call.
        EXPECT_TRUE(HandleInternalLink(MakeCommandLink(QStringLiteral("tavocommand:"), encoded), linked, linked.Router,
                                       SenderOf(c.Sender)));
        EXPECT_EQ(linked.Calls, direct.Calls) << qPrintable(Describe(c));

        // The plain text follows the scheme directly, with no "@token/" part in front, and must
        // cause no call.
        HandleInternalLink(QStringLiteral("tavocommand:") + text, bare, bare.Router, SenderOf(c.Sender));
        const QString otherToken = QStringLiteral("0123456789abcdef0123456789abcdef");
        // Has the same "@token/" form that OtherLinkSchemes builds with CommandLinkToken(), but
        // carries a fixed token instead of this run's, so it checks that the token's value is
        // compared and not just its presence.
        HandleInternalLink(QStringLiteral("tavocommand:@") + otherToken + u'/' + text, foreign, foreign.Router, SenderOf(c.Sender));
        EXPECT_TRUE(bare.Calls.isEmpty()) << qPrintable(Describe(c));
        EXPECT_TRUE(foreign.Calls.isEmpty()) << qPrintable(Describe(c));
    }
}

TEST_F(InternalCommandTest, OtherLinkSchemes)
{
    // One recorder serves all the links below, so the list at the end checks their order as well
    // as which of them led to a call.
    TRecordingTargets t;
    const TCommandSender msg = SenderOf(S::Msg);
    EXPECT_TRUE(HandleInternalLink(MakeCommandLink(QStringLiteral("tavoaddress:"), QStringLiteral("x%40y.org")), t, t.Router, msg));
    EXPECT_TRUE(HandleInternalLink(MakeCommandLink(QStringLiteral("tavodecrypt:"), QStringLiteral("part1")), t, t.Router, msg));
    EXPECT_TRUE(HandleInternalLink(MakeCommandLink(QStringLiteral("tavomessagepart:"), QStringLiteral("2")), t, t.Router, msg));
    // Built by hand to put the scheme and the command words in capitals, which must not matter.
    // The token is inserted exactly as CommandLinkToken() returns it.
    EXPECT_TRUE(HandleInternalLink(QStringLiteral("TAVOCOMMAND:@") + CommandLinkToken() + QStringLiteral("/MENU/REPLY"),
                                   t, t.Router, msg));
    // A received message's own link does nothing, but is not passed on either.
    EXPECT_TRUE(HandleInternalLink(QStringLiteral("tavoaddress:x@y.org"), t, t.Router, msg));
    // Web and news links carry no token and are handed to ShellOpen with their whole text, scheme
    // included.
    EXPECT_TRUE(HandleInternalLink(QStringLiteral("https://example.org/a"), t, t.Router, msg));
    EXPECT_TRUE(HandleInternalLink(QStringLiteral("news:comp.lang.c"), t, t.Router, msg));
    // False tells the caller that the link was not handled, in contrast to the address link
    // without a token above, which returns true and yet does nothing.
    EXPECT_FALSE(HandleInternalLink(QStringLiteral("javascript:alert(1)"), t, t.Router, msg));
    EXPECT_FALSE(HandleInternalLink(QStringLiteral("file:///etc/passwd"), t, t.Router, msg));
    // Six calls for nine links: the address link without a token and the two refused schemes leave
    // no entry.
    EXPECT_EQ(t.Calls, QStringList({"HandleAddressLink(x@y.org)", "HandleDecryptLink(part1)",
                                    "HandleMessagePartLink(2)", "Menu(ReplyToMessage|msg)",
                                    "ShellOpen(https://example.org/a)", "ShellOpen(news:comp.lang.c)"}));
}

// Page links percent-encode each argument; the dispatcher splits first and
// decodes each argument once, so an encoded "/" or "%" stays in its argument.
TEST_F(InternalCommandTest, EncodedArgumentsOfLinksArriveWhole)
{
    // Command and argument are kept apart because they are treated differently: the command's "/"
    // must stay a separator, while a "/" inside the argument must not become one.
    struct TLinkCase {
        const char* Command; // the command words, any case
        const char* Argument; // encoded whole and appended
        S Sender;
        const char* Calls;
    };
    // Traced for "Work/Home": it is encoded to "Work%2FHome", stays one segment when the text is
    // split, and is decoded to "Work/Home" afterwards. "100%25 sure" travels as "100%2525%20sure";
    // one decoding restores it, a second would turn it into "100% sure". In the openmailbox row
    // the written "/" after Archive becomes "\", while the encoded one in "a/b" remains "/".
    const TLinkCase cases[] = {
        {"edit/account/", "<b>R&D \"x\"</b>", S::Frame, "EditAccountName(<b>R&D \"x\"</b>)"},
        {"EDIT/Account/", "Work/Home", S::Frame, "EditAccountName(Work/Home)"},
        {"edit/account/", "100%25 sure", S::Frame, "EditAccountName(100%25 sure)"},
        {"online/refresh/", "Team/A", S::None, "RefreshOnlineFolder(Team/A)"},
        {"online/stop/", "ÄÖ ü", S::None, "StopOnlineFolder(ÄÖ ü)"},
        {"perform/openmailbox/Archive/", "a/b", S::Frame, "OpenMailboxByName(Archive\\a/b)"},
        {"file/open/", "/tmp/x%y.txt", S::Frame, "OpenFileWithShell(/tmp/x%y.txt)"},
        {"address/report/", "Joe/Jim <j@x.org>", S::Frame, "ShowAddressReport(Joe/Jim <j@x.org>)"},
        {"checkmail/", "Work", S::None, "CheckMail(work)"},
    };
    for (const TLinkCase& c : cases) {
        // No characters are exempt here, unlike in the test that runs the whole table, so "/"
        // becomes "%2F" and "%" becomes "%25".
        const QString text = QString::fromUtf8(c.Command)
            + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(c.Argument)));
        TRecordingTargets t;
        EXPECT_TRUE(HandleInternalLink(MakeCommandLink(QStringLiteral("tavocommand:"), text), t, t.Router, SenderOf(c.Sender)));
        EXPECT_EQ(t.Calls.join(QStringLiteral("; ")).toStdString(), c.Calls) << c.Command << c.Argument;
    }
    // Written texts (menus, scripts) are taken as they are: nothing decoded.
    TRecordingTargets t;
    // The same argument inside a link would be decoded to "100%"; executed directly it must keep
    // all its characters.
    ExecuteInternalCommand(QStringLiteral("edit/account/100%25"), t, t.Router, SenderOf(S::Frame));
    EXPECT_EQ(t.Calls, QStringList({"EditAccountName(100%25)"}));
}

TEST_F(InternalCommandTest, QuestionsOfInvitations)
{
    TRecordingTargets t;
    const TCommandSender msg = SenderOf(S::Msg);
    // Answering No holds back just the reply: the entry is still imported and BtnDelClick still
    // follows, but AcceptInvitation is missing from the calls.
    Prompts.Answers = {pbNo};
    ExecuteInternalCommand(QStringLiteral("vcal/accept/0"), t, t.Router, msg);
    EXPECT_EQ(t.Calls, QStringList({"ImportCalendarText(2)", "BtnDelClick(msg)"}));
    EXPECT_EQ(Prompts.TextsOf(QStringLiteral("ask")),
              QStringList({"The entry has been added to your calendar.\rYou are asked to RSVP, do you want to send "
                           "it now?"}));

    t.Calls.clear();
    // With EventCode empty no reply is wanted, so accepting comes down to the import and
    // BtnDelClick. The calls are cleared first because the same recorder goes on being used.
    t.EventCode.clear();
    ExecuteInternalCommand(QStringLiteral("vcal/accept/0"), t, t.Router, msg);
    EXPECT_EQ(t.Calls, QStringList({"ImportCalendarText(2)", "BtnDelClick(msg)"})) << "no RSVP: no question";

    t.Calls.clear();
    // Declining looks at this flag: with the recorder's default the table expects BtnDelClick(msg)
    // alone, and with the flag set and a Yes, DeclineInvitation comes before it. EventCode is
    // still empty here, and nothing is imported for a declined invitation.
    t.AsksReply = true;
    Prompts.Answers = {pbYes};
    ExecuteInternalCommand(QStringLiteral("vcal/decline/0"), t, t.Router, msg);
    EXPECT_EQ(t.Calls, QStringList({"DeclineInvitation(me@example.org)", "BtnDelClick(msg)"}));
}

TEST_F(InternalCommandTest, FailuresStopTheFollowUp)
{
    TRecordingTargets t;
    // Both operations are made to report failure. The first must then skip WriteMessage and its
    // pop-up, the second SaveFilters, although both follow in the table's rows, where the
    // operations succeed.
    t.MarkResult = false;
    t.NewFilterResult = false;
    // Changes the direction passed to NewFilter from the default "out" to "in", which the expected
    // call below shows.
    t.FolderType = 1;
    ExecuteInternalCommand(QStringLiteral("server/mark/get/a/b"), t, t.Router, SenderOf(S::Msg));
    ExecuteInternalCommand(QStringLiteral("filter/add/From/x"), t, t.Router, SenderOf(S::Frame));
    EXPECT_EQ(t.Calls, QStringList({"MarkServerMessage(a|b|2)", "NewFilter(From|x|in)"}));
    // The table expects a "message will be downloaded" notice for a successful server/mark/get;
    // after a failure the user must not be told so.
    EXPECT_TRUE(Prompts.Log.isEmpty());
}

TEST_F(InternalCommandTest, CalendarDateAndHelpFolder)
{
    TRecordingTargets t;
    const QDate day(2024, 3, 5);
    // The command reads dates in the system's short format, so the text is made with the same
    // locale. In some locales it contains "/" itself, as in "3/5/24", and the date then spans
    // several segments of the command.
    const QString shown = QLocale::system().toString(day, QLocale::ShortFormat);
    ExecuteInternalCommand(QStringLiteral("perform/opencalendar/") + shown, t, t.Router, SenderOf(S::Frame));
    ExecuteInternalCommand(QStringLiteral("perform/externalhelp"), t, t.Router, SenderOf(S::Frame));
    // Parsed back instead of using the original day, because a short format can drop the century:
    // "3/5/24" may be read as 1924. The expected value must be based on the date the text really
    // yields.
    const QDate parsed = QLocale::system().toDate(shown, QLocale::ShortFormat);
    ASSERT_TRUE(parsed.isValid());
    // Dates are passed as a count of days from 30 December 1899, which is day 0. 5 March 2024
    // gives 45356, and the same day in 1924 gives 8831.
    const double expected = QDate(1899, 12, 30).daysTo(parsed);
    EXPECT_EQ(t.Calls, QStringList({"DisplayCalendarOnDate(" + QString::number(expected) + ")",
                                    "ShellOpen(" + QCoreApplication::applicationDirPath() + "/Help/index.html)"}));
}

TEST_F(InternalCommandTest, MenuCommandsGoToTheBoundRouterAndTheRestToTheBoundTargets)
{
    // The test depends on nothing being bound at the start; a binding left behind by another test
    // would make the unbound calls below reach it.
    ASSERT_EQ(CommandTargets(), nullptr);
    ASSERT_EQ(CommandRouter(), nullptr);
    ExecuteInternalCommand(QStringLiteral("menu/exit"));
    // The link carries a valid token, yet the result is false because nothing is bound that could
    // carry it out. The direct call before it must simply return.
    EXPECT_FALSE(HandleInternalLink(MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("menu/exit"))));
    TRecordingTargets t;
    {
        // Binds the recorder's targets and its router together, and for this block alone; both
        // must be null again after it.
        const TBoundRecording binding(t);
        ExecuteInternalCommand(QStringLiteral("menu/exit"));
    }
    EXPECT_EQ(CommandTargets(), nullptr);
    EXPECT_EQ(CommandRouter(), nullptr);
    // One entry, from the call inside the block. The sender is "none" because the short form of
    // the call names no sender.
    EXPECT_EQ(t.Calls, QStringList({"Menu(Exit1Click|none)"}));

    // A menu command needs only the router, the other commands only the targets.
    t.Calls.clear();
    {
        // With the router bound alone, menu/exit is recorded and perform/newnote has nowhere to
        // go.
        const TScopedBinding<SetCommandRouter> router(&t.Router);
        ExecuteInternalCommand(QStringLiteral("menu/exit"));
        ExecuteInternalCommand(QStringLiteral("perform/newnote"));
    }
    {
        // The reverse case: with the targets bound alone, menu/exit is dropped and perform/newnote
        // is recorded.
        const TScopedBinding<SetCommandTargets> targets(&t);
        ExecuteInternalCommand(QStringLiteral("menu/exit"));
        ExecuteInternalCommand(QStringLiteral("perform/newnote"));
    }
    // Four commands leave two calls, one from each block. A menu command that went through the
    // targets, or a note that needed the router, would change this list.
    EXPECT_EQ(t.Calls, QStringList({"Menu(Exit1Click|none)", "NewNote()"}));
}

} // namespace
