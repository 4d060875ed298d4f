// New messages and stored messages on their way to the composer, handed to
// recording composers.
#include "ControllerTestSupport.h"
#include "RecordingComposer.h"

#include "foundation/CScopedBinding.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsHeaders.h"
#include "shell/IUiServices.h"

namespace {

// Binds a recording composer service in place of real windows. What the controller hands over can
// then be read from the recorder: the message, the flags and the order of calls.
class ComposeEntryTest : public MailControllerTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because AddAccount needs the program it creates.
        MailControllerTest::SetUp();
        Account = AddAccount(QStringLiteral("Home"), false, true, false, false);
        Account->Email = QStringLiteral("me@example.org");
    }
    // Parses raw message text and stores it in a folder. The text is taken by value because
    // QBuffer works on an array it can modify, which must live until the load is done.
    TIndexItem* StoreText(const QString& folder, QByteArray text)
    {
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        TmsMessage message;
        message.LoadFromStream(buffer);
        return Box(folder)->AddMessage(&message, false, false);
    }
    QStringList To(const TRecordingComposer& w) const
    {
        QStringList out;
        for (int i = 0; i < w.Message.Recipients.Count(); ++i)
            out << w.Message.Recipients[i]->Name + u'|' + w.Message.Recipients[i]->Address;
        return out;
    }

    // Declared before the binding, so it is destroyed after it and the bound pointer does not
    // outlive the recorder.
    TRecordingComposers Composers;
    TScopedBinding<SetComposerService> Bound{&Composers};
    TtwAccount* Account = nullptr;
};

// The same text is stored in Out, Draft and In, so differences in how it opens come from the
// folder and not from the message. X-Account names the account the fixture adds.
const QByteArray kQueued = "From: Me <me@example.org>\r\nTo: bob@example.org\r\nSubject: Queued\r\n"
                           "Message-ID: <q1@example.org>\r\nX-Account: Home\r\n\r\nTo be sent\r\n";

} // namespace

TEST_F(ComposeEntryTest, NewMessagesTakeTheirRecipientsOneALine)
{
    const struct {
        const char* Recipients;
        QStringList To;
        const char* Why;
    } cases[] = {
        {"Bob <b@example.org>,", {"Bob|b@example.org"}, "one trailing comma dropped"},
        {"a@example.org\n\n  c@example.org  ", {"|a@example.org", "|c@example.org"}, "blank lines skipped"},
        {"", {}, "no recipients"},
    };
    for (const auto& c : cases) {
        Controller->btnSendClick(QLatin1String(c.Recipients), QString(), false);
        ASSERT_FALSE(Composers.Windows.empty());
        // Earlier composers stay in the list, so each case looks at the newest one.
        TRecordingComposer& w = Composers.Last();
        EXPECT_EQ(To(w), c.To) << c.Why;
        EXPECT_EQ(GetHeaderField(w.Message.Headers, QStringLiteral("X-Account")), QStringLiteral("Home"));
        EXPECT_EQ(w.OpenedKind, 0);
        EXPECT_TRUE(w.InsertSig);
        EXPECT_TRUE(w.Show);
    }
}

TEST_F(ComposeEntryTest, WithoutAnAccountANewMessageIsRefused)
{
    // Cleared before the list, which would otherwise leave it pointing at a removed account.
    Main->DefaultAccount = nullptr;
    Main->Accounts()->Clear();
    Main->Commands().Run(TMenuCommand::NewMessage, {});
    EXPECT_TRUE(Composers.Windows.empty());
    // The user is told why nothing opened, through a message and not a composer.
    EXPECT_EQ(Ui.Base.Log.last().Text, QStringLiteral("No accounts defined! Please setup one by pressing F3."));
}

TEST_F(ComposeEntryTest, ANewArticleInANewsFolderGoesToItsGroup)
{
    TtwMailbox* news = Main->MailStore()->LocalTree().AddMailbox(QStringLiteral("News"), mtUser, stNews);
    news->Account = Account;
    // This server-side name, not the folder's own name "News", is what goes into the Newsgroups
    // header.
    news->ServerMailbox = QStringLiteral("comp.lang.c");
    ASSERT_TRUE(Controller->OpenMailbox(news, false));
    Main->Commands().Run(TMenuCommand::NewArticle, {});
    ASSERT_FALSE(Composers.Windows.empty());
    EXPECT_EQ(GetHeaderField(Composers.Last().Message.Headers, QStringLiteral("Newsgroups")), QStringLiteral("comp.lang.c"));
    // In the same open folder a plain message must not pick up the group; only the article command
    // does.
    Main->Commands().Run(TMenuCommand::NewMessage, {});
    EXPECT_TRUE(GetHeaderField(Composers.Last().Message.Headers, QStringLiteral("Newsgroups")).isEmpty());
}

TEST_F(ComposeEntryTest, AnOutMessageMovesToDraftAndOpensOnce)
{
    TIndexItem* queued = StoreText(QStringLiteral("Out"), kQueued);
    ASSERT_NE(queued, nullptr);
    ASSERT_TRUE(Controller->OpenMailbox(Box(QStringLiteral("Out")), false));
    Controller->OpenInNewWindow(queued);
    ASSERT_EQ(Composers.Windows.size(), 1u);
    TRecordingComposer& w = Composers.Last();
    EXPECT_EQ(Box(QStringLiteral("Out"))->CountTotal(), 0) << "moved out of Out";
    EXPECT_EQ(Box(QStringLiteral("Draft"))->CountTotal(), 1);
    // The flags must be the first call on the composer. A message from Out gives "1 0", one opened
    // from Draft "0 1".
    EXPECT_EQ(w.Calls.first(), QStringLiteral("QueueFlags 1 0"));
    EXPECT_EQ(w.Message.Subject, QStringLiteral("Queued"));
    ASSERT_NE(w.Item, nullptr);
    EXPECT_EQ(w.Item->Mailbox, Box(QStringLiteral("Draft")));

    // The message now lives in Draft, so the test goes on with the composer's item and not with
    // the one stored in Out.
    TIndexItem* draft = w.Item;
    // Succeeds without a second window: the controller finds the composer that already holds this
    // item, which keeps one draft from being edited twice.
    EXPECT_TRUE(Controller->OpenItemInComposer(draft, QString(), false, true, true, false));
    EXPECT_EQ(Composers.Windows.size(), 1u) << "the open composer comes to the front";
    EXPECT_EQ(w.Calls.last(), QStringLiteral("Front"));
}

TEST_F(ComposeEntryTest, ADraftOpensWithItsFlag)
{
    TIndexItem* item = StoreText(QStringLiteral("Draft"), kQueued);
    ASSERT_TRUE(Controller->OpenMailbox(Box(QStringLiteral("Draft")), false));
    // The same call that moves a message out of Out opens a draft where it is.
    Controller->OpenInNewWindow(item);
    ASSERT_EQ(Composers.Windows.size(), 1u);
    EXPECT_EQ(Composers.Last().Calls.first(), QStringLiteral("QueueFlags 0 1"));
    EXPECT_TRUE(Windows.Written.isEmpty()) << "no message window";
}

TEST_F(ComposeEntryTest, ACalendarMessageIsNotOpened)
{
    TIndexItem* item = StoreText(QStringLiteral("In"), "From: a@example.org\r\nSubject: Invitation\r\n"
                                                      "Content-Type: text/calendar; method=REQUEST\r\n\r\n"
                                                      "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    // Refused by its content type before a composer is created, so there is none to close either.
    EXPECT_FALSE(Controller->OpenItemInComposer(item, QString(), false, true, false, false));
    EXPECT_TRUE(Composers.Windows.empty());
}

TEST_F(ComposeEntryTest, NewMessageWithFillsOneAddressEach)
{
    // The 300 letter subject is cut to 255, and the note is split at its line feed into two body
    // lines.
    ASSERT_TRUE(Controller->NewMessageWith(QStringLiteral("Ann <ann@example.org>"), QString(300, u's'),
                                           QStringLiteral("cc@example.org"), QStringLiteral("Bcc <bcc@example.org>"),
                                           QStringLiteral("Note text\nsecond line")));
    TRecordingComposer& w = Composers.Last();
    EXPECT_EQ(To(w), QStringList{QStringLiteral("Ann|ann@example.org")});
    EXPECT_EQ(w.Message.CC.Count(), 1);
    EXPECT_EQ(w.Message.BCC[0]->Address, QStringLiteral("bcc@example.org"));
    EXPECT_EQ(w.Message.Subject.size(), 255);
    EXPECT_EQ(w.Message.Body, (QByteArrayList{"Note text", "second line"}));
}

TEST_F(ComposeEntryTest, ARefusingComposerIsClosed)
{
    TIndexItem* item = StoreText(QStringLiteral("In"), kQueued);
    // Passes everything on to the fixture's recorder but makes each new composer refuse what it is
    // given.
    struct TRefusing final : IComposerService {
        TRecordingComposers& Inner;
        explicit TRefusing(TRecordingComposers& inner) : Inner(inner) {}
        IComposerWindow* CreateComposer() override
        {
            Inner.CreateComposer();
            Inner.Last().Accepts = false;
            return &Inner.Last();
        }
        // Forwarded so that a search for an already open composer still sees the real list.
        QList<IComposerWindow*> OpenComposers() const override { return Inner.OpenComposers(); }
    } refusing(Composers);
    // Replaces the fixture's binding for this test. Declared after the service, it is undone
    // before the service is destroyed.
    TScopedBinding<SetComposerService> bound(&refusing);
    EXPECT_FALSE(Controller->OpenItemInComposer(item, QString(), false, true, false, false));
    // A composer that refuses its message must not stay behind without one; Close has to be the
    // last thing it hears.
    EXPECT_EQ(Composers.Last().Calls.last(), QStringLiteral("Close"));
}

// The run-time menus send their entry, whose text names the account or the
// template; the address book's entries carry the addresses themselves.
TEST_F(ComposeEntryTest, RunTimeMenuEntriesNameTheirAccountOrTemplate)
{
    Services.Templates = {QStringLiteral("Thanks")};
    QObject entry;
    // Holds a pointer to the entry, so each new EntryText set below is what the next command
    // reads.
    const TCommandSender sender{TCommandSender::TKind::Frame, &entry};
    entry.setProperty("EntryText", QStringLiteral("Home"));
    // Drops what the set-up recorded, so the comparison below sees this command alone.
    Services.Calls.clear();
    Main->Commands().Run(TMenuCommand::CheckAccountClick, sender);
    EXPECT_EQ(Services.Calls, QStringList{QStringLiteral("CheckMail Home")});
    Services.Calls.clear();
    Main->Commands().Run(TMenuCommand::CheckAccountClick, {TCommandSender::TKind::Frame, nullptr});
    EXPECT_TRUE(Services.Calls.isEmpty()) << "no entry: not every account";

    entry.setProperty("EntryText", QStringLiteral("Thanks"));
    Main->Commands().Run(TMenuCommand::NewFromTemplate, sender);
    ASSERT_EQ(Composers.Windows.size(), 1u);
    EXPECT_EQ(Composers.Last().TemplateName, QStringLiteral("Thanks"));
    EXPECT_TRUE(To(Composers.Last()).isEmpty());
    // A missing template does not stop the command: a composer still opens, just without a
    // template.
    entry.setProperty("EntryText", QStringLiteral("Gone"));
    Main->Commands().Run(TMenuCommand::NewFromTemplate, sender);
    ASSERT_EQ(Composers.Windows.size(), 2u);
    EXPECT_TRUE(Composers.Last().TemplateName.isEmpty()) << "a template no longer there: none";
    // Set back for the reply command further down, which uses the same sender.
    entry.setProperty("EntryText", QStringLiteral("Thanks"));

    const struct {
        const char *Passed, *Selected;
        QStringList To;
        const char* Why;
    } cases[] = {
        {"  bob@example.org ", "Cy <cy@example.org>", {"|bob@example.org"}, "the passed address first"},
        {"", "Cy <cy@example.org>", {"Cy|cy@example.org"}, "else the selected contacts"},
    };
    for (const auto& c : cases) {
        // The passed address is trimmed and wins whenever there is one; the selection counts only
        // when nothing was passed.
        Controller->NewFromTemplateToContact(QStringLiteral("Thanks"), QLatin1String(c.Passed), QLatin1String(c.Selected));
        EXPECT_EQ(Composers.Last().TemplateName, QStringLiteral("Thanks")) << c.Why;
        EXPECT_EQ(To(Composers.Last()), c.To) << c.Why;
    }

    TIndexItem* item = StoreText(QStringLiteral("In"), "From: Bob <bob@example.org>\r\nTo: me@example.org\r\n"
                                                       "Subject: Lunch\r\nMessage-ID: <l1@example.org>\r\n\r\nNoon?\r\n");
    ASSERT_TRUE(Controller->OpenMailbox(Box(QStringLiteral("In")), false));
    Select(item);
    // The message is both selected and shown, so the reply command finds it either way.
    Windows.Shown = item;
    // The cases above left their composers open, so the reply is checked as one more than before.
    const size_t before = Composers.Windows.size();
    Main->Commands().Run(TMenuCommand::DoReplyWithTemplate, sender);
    ASSERT_EQ(Composers.Windows.size(), before + 1);
    EXPECT_EQ(Composers.Last().TemplateName, QStringLiteral("Thanks"));
    EXPECT_EQ(Composers.Last().Message.Subject, QStringLiteral("Re: Lunch"));
}

// The program's compose requests: new messages of the controller; a file to
// edit, and any request before an account exists, are left to the composer.
TEST_F(ComposeEntryTest, ComposeRequestsBecomeNewMessages)
{
    TComposeRequest mailto;
    mailto.Address = QStringLiteral("mailto:bob@example.org?subject=Hi");
    EXPECT_TRUE(Controller->OpenComposeRequest(mailto));
    ASSERT_EQ(Composers.Windows.size(), 1u);
    // The whole link is handed on unparsed; taking it apart is left to the composer.
    EXPECT_TRUE(Composers.Last().Calls.contains(QStringLiteral("InitMailTo mailto:bob@example.org?subject=Hi")));

    TComposeRequest files;
    files.Attachments = {QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.txt")};
    EXPECT_TRUE(Controller->OpenComposeRequest(files));
    ASSERT_EQ(Composers.Windows.size(), 2u);
    EXPECT_EQ(Composers.Last().Files, files.Attachments);

    TComposeRequest edit;
    edit.EditFile = QStringLiteral("/tmp/saved.eml");
    // False tells the caller that the controller did not take the request.
    EXPECT_FALSE(Controller->OpenComposeRequest(edit));
    Main->DefaultAccount = nullptr;
    Main->Accounts()->Clear();
    // The same request that was accepted above is now refused, because no account is left.
    EXPECT_FALSE(Controller->OpenComposeRequest(mailto));
    // Neither of the two refused requests opened a window.
    EXPECT_EQ(Composers.Windows.size(), 2u);
}

// "&Window" items by position: a composer comes up through its service, a
// message window through the windows; past the end nothing.
TEST_F(ComposeEntryTest, TheWindowMenuBringsUpTheWindowAtTheItemsPosition)
{
    QObject messageWindow, composerForm;
    Composers.CreateComposer();
    // The form ties the menu entry to its composer: an entry equal to a composer's form is brought
    // up through that composer, others through the windows.
    Composers.Last().FormObject = &composerForm;
    Windows.MenuWindows = {&messageWindow, &composerForm};
    Controller->WindowMenuClick(1);
    EXPECT_EQ(Composers.Last().Calls, QStringList{QStringLiteral("Front")});
    EXPECT_EQ(Windows.Fronted, nullptr);
    Controller->WindowMenuClick(0);
    EXPECT_EQ(Windows.Fronted, &messageWindow);
    // Reset so that a window fronted by the next two clicks would be noticed.
    Windows.Fronted = nullptr;
    // With two entries, 2 is the first position past the end; it and -1 must do nothing.
    Controller->WindowMenuClick(2);
    Controller->WindowMenuClick(-1);
    EXPECT_EQ(Windows.Fronted, nullptr);
    EXPECT_EQ(Composers.Last().Calls.size(), 1);
}

// The index arithmetic alone, without windows. As input, -1 means the sender is not in the list;
// as a result it means no entry, which is the controller's own form. The ends do not wrap: from 2
// of 3 the next step would be 3, so the result is -1.
TEST(WindowCycling, NextAndPrevious)
{
    const struct {
        int Index, Count;
        bool Next;
        int Expected;
        const char* Why;
    } cases[] = {
        {0, 1, true, -1, "one composer: next is the controller's form"},
        {0, 1, false, -1, "one composer: previous is the controller's form"},
        {-1, 3, true, 0, "not listed: next is the first"},
        {-1, 3, false, 2, "not listed: previous is the last"},
        {1, 3, true, 2, "the next one"},
        {2, 3, true, -1, "past the last"},
        {-1, 0, false, -1, "nothing open"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMailController::CycleWindowIndex(c.Index, c.Count, c.Next), c.Expected) << c.Why;
}

TEST_F(ComposeEntryTest, CyclingBringsTheNextComposerToTheFront)
{
    QObject first, second;
    Composers.CreateComposer();
    Composers.Last().FormObject = &first;
    Composers.CreateComposer();
    Composers.Last().FormObject = &second;
    Windows.MenuWindows = {&first, &second};
    // From index 0 of two entries to index 1, the second composer.
    Controller->NextWindow({TCommandSender::TKind::OtherForm, &first});
    EXPECT_EQ(Composers.Windows[1]->Calls, QStringList{QStringLiteral("Front")});
    Controller->PrevWindow({TCommandSender::TKind::OtherForm, &first});
    EXPECT_TRUE(Composers.Windows[0]->Calls.isEmpty()) << "before the first: the controller's form";
    // The frame is not in the list, so going back starts from the end and fronts the second
    // composer again, its second call.
    Controller->PrevWindow({TCommandSender::TKind::Frame, nullptr});
    EXPECT_EQ(Composers.Windows[1]->Calls.size(), 2) << "from outside the list: the last";

    // A message window is in the list too; the docked preview is not.
    QObject messageWindow, preview;
    // The list is now the message window, first, second, so the positions of both composers move
    // up by one.
    Windows.MenuWindows.prepend(&messageWindow);
    Controller->NextWindow({TCommandSender::TKind::MessageWindow, &messageWindow});
    EXPECT_EQ(Composers.Windows[0]->Calls, QStringList{QStringLiteral("Front")});
    Controller->PrevWindow({TCommandSender::TKind::OtherForm, &first});
    EXPECT_EQ(Windows.Fronted, &messageWindow);
    Windows.Fronted = nullptr;
    // The preview is not listed either, but unlike the frame it must not jump to the first entry.
    Controller->NextWindow({TCommandSender::TKind::MessageWindow, &preview});
    EXPECT_EQ(Windows.Fronted, nullptr);
    EXPECT_EQ(Composers.Windows[0]->Calls.size(), 1) << "the preview cycles nothing";
}

// The follow-up strip's "perform/editmessage": a draft by its folder and key
// opens with its flag; an unknown key or folder opens nothing.
TEST_F(ComposeEntryTest, AFollowupDraftOpensByFolderAndKey)
{
    TIndexItem* item = StoreText(QStringLiteral("Draft"), kQueued);
    // Each of these two calls has one half right: first the folder, then the key. Both must match
    // before anything opens.
    Controller->EditMessageByKey(QStringLiteral("Draft"), QStringLiteral("no such key"));
    Controller->EditMessageByKey(QStringLiteral("Nowhere"), item->GetThreadKey());
    EXPECT_TRUE(Composers.Windows.empty());
    Controller->EditMessageByKey(QStringLiteral("Draft"), item->GetThreadKey());
    ASSERT_EQ(Composers.Windows.size(), 1u);
    // The same flags as when the draft is opened from its list, so both ways in treat it alike.
    EXPECT_EQ(Composers.Last().Calls.first(), QStringLiteral("QueueFlags 0 1"));
}
