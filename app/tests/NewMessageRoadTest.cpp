// Outside input turned into mail in the running program: files dropped on
// the frame or a message window (message files stored into the shown
// folder, calendar files imported, anything else attached to one new
// message), and a message's "mailto:" and "news:" links.
#include "DropFiles.h"
#include "FindWidget.h"
#include "StoredMessages.h"
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/compose/CComposeBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "compose/forms/FCompose.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/ICalendarCommands.h"
#include "shell/IComposerService.h"
#include "shell/IMailStore.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "foundation/CScopedBinding.h"
#include "mail/model/CIndexItem.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// The calendar's file import, recording the files it is given.
class TRecordingCalendar final : public ICalendarCommands {
public:
    // Bare file names in the order they were handed over, so a test can compare them without the
    // test folder's path.
    QStringList Imported;
    // The other commands do nothing and the queries answer empty or false; an import is the one
    // call that leaves a trace.
    void OpenEventByUID(const QString&) override {}
    void NewNote() override {}
    void EditNote(const QString&) override {}
    void NewDiary() override {}
    void NewAppointmentWith(const QString&, const QString&, const QString&) override {}
    void NewTaskWith(const QString&, const QString&, const QString&) override {}
    void EditDiary(const QString&) override {}
    bool ImportCalendarText(const QStringList&, bool, const QString&, const QString&, const QString&, QString*) override { return false; }
    // Records the name without opening the file and reports one imported entry. A file that does
    // not exist would be listed too, so the list shows exactly what the caller passed on.
    int ImportCalendarFile(const QString& fileName, QString*, const std::function<bool(int)>&) override
    {
        Imported << QFileInfo(fileName).fileName();
        return 1;
    }
    QStringList ActiveCalendars() const override { return {}; }
    bool InvitationAsksReply(const QStringList&, const QString&) override { return false; }
    void AcceptInvitation(const QStringList&, const QString&) override {}
    void TentativeInvitation(const QStringList&, const QString&) override {}
    void DeclineInvitation(const QStringList&, const QString&) override {}
    QString NextAppointmentsHtml() const override { return {}; }
    QString NextTasksHtml() const override { return {}; }
};

// Builds a minimal message around the subject; the empty line after Date ends the headers, and
// "Dropped" is the body.
QByteArray MessageText(const char* subject)
{
    return QByteArrayLiteral("From: Sender <s@example.org>\r\nTo: me@example.org\r\nSubject: ") + subject
           + QByteArrayLiteral("\r\nDate: Mon, 14 Dec 2026 01:00:00 +0000\r\n\r\nDropped\r\n");
}

// Starts the frame with the compose and mail windows bound. Files are written before the program
// starts, and the drops and clicks happen inside the callback given to RunProgram(), the only time
// at which Compose and MailUi are set.
class NewMessageRoad : public FrameTest {
protected:
    // Hands RunFrame() a setup function that creates both bindings and installs AlsoBind, which
    // later connects them to the controller. The setup returns an empty startup kit, and the
    // program must end with exit code 0.
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               Compose = std::make_unique<TComposeBindings>(&ui);
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               AlsoBind = [this](TFrmMain* main) {
                                   // A controller means bind; null means the program is going
                                   // down. The bindings are then destroyed in the reverse order of
                                   // their creation, so both pointers are null afterwards.
                                   if (main) {
                                       Compose->Bind(main);
                                       MailUi->Bind(main);
                                       return;
                                   }
                                   MailUi.reset();
                                   Compose.reset();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // An ASSERT in here only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    static void AddAccount(TFrmMain& main)
    {
        main.ShowHelpFlyAtStart = false;
        auto account = std::make_unique<TtwAccount>();
        account->Name = QStringLiteral("Home");
        account->Email = QStringLiteral("ann@example.org");
        ASSERT_TRUE(main.Accounts()->Add(std::move(account)));
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = Root() + u'/' + name;
        Write(path, bytes);
        return path;
    }

    // The names of the newest composer's attachments; none without a composer.
    static QStringList NewestAttachments(int composers)
    {
        IComposerService* service = ComposerService();
        // A missing service counts as no open composers, so a test that expects one fails on the
        // count instead of following a null pointer.
        const QList<IComposerWindow*> open = service ? service->OpenComposers() : QList<IComposerWindow*>();
        EXPECT_EQ(open.size(), composers);
        QStringList names;
        if (!open.isEmpty())
            for (const QString& file : open.last()->Attachments())
                names << QFileInfo(file).fileName();
        return names;
    }

    std::unique_ptr<TComposeBindings> Compose;
    std::unique_ptr<TMailUiBindings> MailUi;
};

} // namespace

// The text file decides the outcome: with c.txt among them, even the two message files are
// attached, though on their own they would be stored in the shown folder. Each drop opens its own
// composer, hence the counts 1 and 2.
TEST_F(NewMessageRoad, MixedFilesBecomeOneNewMessageWithEveryFileAttached)
{
    const QString a = WriteFile(QStringLiteral("a.eml"), MessageText("A"));
    const QString b = WriteFile(QStringLiteral("b.EML"), MessageText("B"));
    const QString c = WriteFile(QStringLiteral("c.txt"), "words");
    const QString invite = WriteFile(QStringLiteral("d.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        // Deletes the composers left open when the callback ends, also when an ASSERT returns
        // early, while Compose still exists.
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(AddAccount(main));
        DropFiles(&frame, {a, b, c});
        EXPECT_EQ(NewestAttachments(1), QStringList({QStringLiteral("a.eml"), QStringLiteral("b.EML"), QStringLiteral("c.txt")}));
        EXPECT_TRUE(Compose->Composers().last()->isVisible());
        // No plain file this time: a calendar file and a message file are two different kinds, and
        // that is enough to attach both. The names come back in the order dropped.
        DropFiles(&frame, {invite, a});
        EXPECT_EQ(NewestAttachments(2), QStringList({QStringLiteral("d.ics"), QStringLiteral("a.eml")}))
            << "a calendar with a message is attached too";
    });
}

// Two composers and one drop: a ".pdf" dropped on the frame while a composer
// is open goes to a new composer, the newest, on its Attachments page with
// the file's picture; the composer open before keeps its own attachments.
TEST_F(NewMessageRoad, APdfDroppedOnTheFrameGoesToTheNewestComposer)
{
    const QString pdf = WriteFile(QStringLiteral("report.pdf"), "%PDF-1.4 report");
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(AddAccount(main));
        frame.activateWindow();
        // A Qt shortcut fires in the active window, so Ctrl+N is sent only once the frame has
        // become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(Compose->Composers().size(), 1);
        QPointer<TFrmCompose> first = Compose->Composers().first();
        DropFiles(&frame, {pdf});
        EXPECT_EQ(NewestAttachments(2), QStringList{QStringLiteral("report.pdf")});
        TFrmCompose* newest = Compose->Composers().last();
        EXPECT_NE(newest, first.data());
        // The first composer had no attachments, and must still have none after the drop.
        EXPECT_TRUE(first->Model().ListAttach.isEmpty());
        // Has to stop the test on a wrong count, since item(0) is null for an empty list and the
        // next line follows it.
        ASSERT_EQ(newest->ListAttach->count(), 1);
        EXPECT_FALSE(newest->ListAttach->item(0)->icon().isNull());
        EXPECT_EQ(newest->PC->currentWidget(), newest->Tab3) << "the Attachments page is shown";
        EXPECT_TRUE(newest->isVisible());
    });
}

TEST_F(NewMessageRoad, CalendarFilesAreImported)
{
    const QString one = WriteFile(QStringLiteral("one.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    const QString two = WriteFile(QStringLiteral("two.VCS"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    TRecordingCalendar calendar;
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(AddAccount(main));
        // Puts the recorder in place of the calendar commands until the callback ends. The
        // recorder is declared outside RunProgram(), so it outlives this binding.
        TScopedBinding<SetCalendarCommands> bound(&calendar);
        // The file gone.ics was never written. The recorder would have listed it, so its absence
        // below shows that it was left out before the import. The upper-case .VCS shows that the
        // case of the ending does not matter.
        DropFiles(&frame, {one, two, Root() + QStringLiteral("/gone.ics")});
        EXPECT_EQ(calendar.Imported, QStringList({QStringLiteral("one.ics"), QStringLiteral("two.VCS")}));
        EXPECT_TRUE(Compose->Composers().isEmpty());
    });
}

TEST_F(NewMessageRoad, MessageFilesGoIntoTheShownFolderFromTheirFirstLine)
{
    // Three blank lines, one of them with two spaces, stand before the headers. Were the first
    // taken as the end of the headers, the subject would be lost; the check below expects "After
    // blanks".
    const QString blank = WriteFile(QStringLiteral("blank.eml"), "\r\n  \r\n\r\n" + MessageText("After blanks"));
    const QString plain = WriteFile(QStringLiteral("plain.eml"), MessageText("Plain"));
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(AddAccount(main));
        TMailController* controller = MailUi->Controller();
        TtwMailbox* newMail = main.MailStore()->SystemMailbox(mtNewMail);
        ASSERT_NE(newMail, nullptr);
        ASSERT_TRUE(controller->OpenMailbox(newMail, false));
        // Taken before the drop, so the comparison holds whatever the list already contains.
        const int linked = newMail->Items.CountLive();
        DropFiles(&frame, {plain});
        EXPECT_EQ(newMail->Items.CountLive(), linked) << "New Mail stores nothing";

        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        ASSERT_NE(in, nullptr);
        ASSERT_TRUE(controller->OpenMailbox(in, false));
        // The same plain.eml that New Mail refused is now stored, so the shown folder makes the
        // difference. Both files land in the order dropped.
        DropFiles(&frame, {blank, plain});
        QStringList subjects;
        for (const TIndexItem* item : std::as_const(in->Items))
            subjects << item->Subject;
        EXPECT_EQ(subjects, QStringList({QStringLiteral("After blanks"), QStringLiteral("Plain")}));
        EXPECT_TRUE(Compose->Composers().isEmpty());
    });
}

TEST_F(NewMessageRoad, AMessageWindowTakesDropsToo)
{
    const QString text = WriteFile(QStringLiteral("notes.txt"), "words");
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(AddAccount(main));
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        // Stored straight into the folder, without a drop, just to have a message that can be
        // opened in a window.
        TIndexItem* item = StoreMessageText(*in, MessageText("Shown"));
        ASSERT_NE(item, nullptr);
        TMailController* controller = MailUi->Controller();
        ASSERT_TRUE(controller->OpenMailbox(in, false));
        controller->OpenInNewWindow(item);
        TFrmMsg* window = nullptr;
        // The call that opens the window gives no pointer back, so it is searched for among the
        // visible top-level widgets. The frame's preview has the same type but sits inside the
        // frame and is not one of them.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* msg = dynamic_cast<TFrmMsg*>(w); msg && msg->isVisible())
                window = msg;
        ASSERT_NE(window, nullptr);
        DropFiles(window, {text});
        EXPECT_EQ(NewestAttachments(1), QStringList({QStringLiteral("notes.txt")}));
        window->close();
    });
}

TEST_F(NewMessageRoad, AMailtoLinkFillsTheNewMessage)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(AddAccount(main));
        TFrmMsg* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_NE(preview, nullptr);
        // Calls the viewer's link handler directly with the address, so no page needs to be loaded
        // or clicked. The %20 must arrive in the subject as a space.
        preview->Viewer().HotSpotClick(QStringLiteral("mailto:bob@example.org?subject=Hi%20there"));
        ASSERT_EQ(Compose->Composers().size(), 1);
        TFrmCompose* composer = Compose->Composers().last();
        // Trimmed, so that only the address counts and not any white space around it in the field.
        EXPECT_EQ(composer->MemoTo->toPlainText().trimmed(), QStringLiteral("bob@example.org"));
        EXPECT_EQ(composer->EditSubject->text(), QStringLiteral("Hi there"));
    });
}

// Clicks the same link twice, first answering No and then Yes, so the account found at the end can
// only come from the second answer.
TEST_F(NewMessageRoad, ANewsLinkSubscribesAfterAYes)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(AddAccount(main));
        TFrmMsg* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_NE(preview, nullptr);
        QString question;
        // Arms one answer for the next modal box and must be called before each click on the link,
        // because the click does not return until the box is closed. The box's text is kept in
        // question for checking afterwards.
        const auto answer = [&](QMessageBox::StandardButton button) {
            FormsTest::WhenModal([&question, button](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                question = box->text();
                box->button(button)->click();
            });
        };
        // Lets the question open as a real message box, which the armed answer can press. The
        // guard below switches this off again even when an ASSERT leaves early.
        FormUi->ModalPrompts = true;
        const auto console = qScopeGuard([this] { FormUi->ModalPrompts = false; });
        answer(QMessageBox::No);
        preview->Viewer().HotSpotClick(QStringLiteral("news://news.example.org/alt.test"));
        EXPECT_EQ(question, QStringLiteral("Subscribe to the newsgroup alt.test on news.example.org?"));
        // The one account is Home, added at the start.
        EXPECT_EQ(main.Accounts()->Count(), 1) << "No changes nothing";
        answer(QMessageBox::Yes);
        preview->Viewer().HotSpotClick(QStringLiteral("news://news.example.org/alt.test"));
        TtwAccount* news = main.Accounts()->FindAccount(QStringLiteral("My Newsgroups"));
        ASSERT_NE(news, nullptr);
        EXPECT_EQ(news->Protocol, apNNTP);
        // The link is split in two: its host, news.example.org, goes into POPServer even though
        // the account speaks NNTP, and its path, alt.test, becomes the group.
        EXPECT_EQ(news->POPServer, QStringLiteral("news.example.org"));
        EXPECT_EQ(news->Newsgroup, QStringLiteral("alt.test"));
    });
}
