// The message list of the whole program highlights the row of the message the
// preview shows, and that row alone: after a folder opens, after the shown
// message goes to Junk, after threads are switched on and off.
#include "FindWidget.h"
#include "MessageListRows.h"
#include "StoredMessages.h"
#include "WholeProgramTest.h"

#include "app/mail/CMailUiBindings.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CIndexRows.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMailWindows.h"
#include "shell/ICommandTargets.h"
#include "shell/IMailStore.h"

#include <QItemSelectionModel>

namespace {

class ShownRowHighlightRoad : public WholeProgramTest {
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        // An account: no setup wizard; the program opens In at start.
        Write(Data + QStringLiteral("accounts.ini"), "[Home]\r\nEmail=bob@example.org\r\nPOPServer=127.0.0.1\r\n");
        Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nOpened=\r\nShowPreview=1\r\nThreadMessages=0\r\n");
    }

    static QByteArray Message(const char* subject, const char* id, const char* minute, const char* inReplyTo = nullptr)
    {
        QByteArray text = QByteArray("From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: ") + subject
                          + "\r\nMessage-ID: <" + id + "@example.org>\r\nDate: Mon, 7 Dec 2026 10:" + minute
                          + ":00 +0000\r\n";
        if (inReplyTo)
            text += QByteArray("In-Reply-To: <") + inReplyTo + "@example.org>\r\nReferences: <" + inReplyTo
                    + "@example.org>\r\n";
        return text + "\r\nBody of " + subject + ".\r\n";
    }

    // A first run that files four messages in In, two of them one thread.
    void FileMessages()
    {
        RunProgram([](TFrmMain& main, TFrmApp&) {
            TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
            ASSERT_NE(in, nullptr);
            StoreMessageText(*in, Message("Alpha", "alpha", "01"));
            StoreMessageText(*in, Message("Beta", "beta", "02"));
            StoreMessageText(*in, Message("Gamma", "gamma", "03"));
            StoreMessageText(*in, Message("Re: Beta", "rebeta", "04", "beta"));
            // Read: no thread is opened for an unread message in it.
            in->MarkAllRead();
        });
    }

    TMailController* Controller() const
    {
        TMailUiBindings* mail = Unit<TMailUiBindings>();
        return mail ? mail->Controller() : nullptr;
    }

    // The subject of the message the preview shows; empty when none.
    QString ShownSubject() const
    {
        TMailController* controller = Controller();
        const TIndexItem* shown = controller && controller->Windows() ? controller->Windows()->PreviewItem() : nullptr;
        return shown ? shown->Subject : QString();
    }

    // The subjects of the rows the list view draws selected.
    static QStringList HighlightedSubjects(TFrmApp& frame)
    {
        QStringList subjects;
        auto* pane = FindWidget<TMessageListPane>(frame);
        if (!pane)
            return subjects;
        // Any cell drawn selected counts, not only wholly selected rows.
        for (const QModelIndex& index : pane->View()->selectionModel()->selectedIndexes()) {
            const auto* item = static_cast<const TIndexItem*>(index.data(TIndexModel::ItemRole).value<void*>());
            subjects << (item ? item->Subject : QStringLiteral("<no entry>"));
        }
        subjects.sort();
        subjects.removeDuplicates();
        return subjects;
    }

    // Waits until a message is shown and its row is the one highlighted.
    void ExpectOnlyTheShownRowHighlighted(TFrmApp& frame, const char* step)
    {
        QString shown;
        QStringList highlighted;
        EXPECT_TRUE(FormsTest::WaitFor(
            [&] {
                shown = ShownSubject();
                highlighted = HighlightedSubjects(frame);
                return !shown.isEmpty() && highlighted == QStringList{shown};
            },
            30000))
            << step << ": shown \"" << shown.toStdString() << "\", highlighted: "
            << highlighted.join(QStringLiteral(" | ")).toStdString();
    }
};

} // namespace

TEST_F(ShownRowHighlightRoad, OnlyTheShownMessagesRowIsHighlighted)
{
    FileMessages();
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        TMailController* controller = Controller();
        ASSERT_NE(controller, nullptr);
        frame.resize(1100, 800);
        ASSERT_EQ(controller->ShownMailbox(), main.MailStore()->FindMailbox(QStringLiteral("In")));
        ExpectOnlyTheShownRowHighlighted(frame, "In opened at start");
        const auto click = [&](const QString& subject) {
            ASSERT_TRUE(FormsTest::WaitFor([&] { return ClickRow(frame, subject, Qt::NoModifier); })) << subject.toStdString();
            ASSERT_TRUE(FormsTest::WaitFor([&] { return ShownSubject() == subject; }, 30000)) << subject.toStdString();
        };
        const auto run = [&](TMenuCommand command) { RunMenuCommand(command, {TCommandSender::TKind::Frame, nullptr}); };

        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Beta")));
        CommandTargets()->OpenMailboxByName(QStringLiteral("Sent"));
        CommandTargets()->OpenMailboxByName(QStringLiteral("In"));
        ExpectOnlyTheShownRowHighlighted(frame, "In opened again");

        // Threads switched with a thread's first message shown, then with its
        // reply shown, which the new thread's closed row hides.
        for (const QString& subject : {QStringLiteral("Beta"), QStringLiteral("Re: Beta")}) {
            SCOPED_TRACE(subject.toStdString());
            ASSERT_NO_FATAL_FAILURE(click(subject));
            run(TMenuCommand::MenuThreadClick);
            ASSERT_TRUE(controller->MessageList()->Threaded);
            ExpectOnlyTheShownRowHighlighted(frame, "threads on");
            run(TMenuCommand::MenuThreadClick);
            ASSERT_FALSE(controller->MessageList()->Threaded);
            ExpectOnlyTheShownRowHighlighted(frame, "threads off");
        }

        // The shown message to Junk by the list's command and by the preview's button.
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Gamma")));
        run(TMenuCommand::MenuIsSpamMoveClick);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return ShownSubject() != QStringLiteral("Gamma"); }, 30000));
        ExpectOnlyTheShownRowHighlighted(frame, "the shown message moved to Junk from the list");
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Alpha")));
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_NE(preview, nullptr);
        QTest::mouseClick(preview->BtnJunk, Qt::LeftButton);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return ShownSubject() != QStringLiteral("Alpha"); }, 30000));
        ExpectOnlyTheShownRowHighlighted(frame, "the shown message moved to Junk from the preview");
    });
}
