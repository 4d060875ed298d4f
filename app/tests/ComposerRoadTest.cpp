// The composer in the running program: Ctrl+N on the frame opens a compose
// window through the mail controller's "New Message", and what is typed there
// reaches the SMTP peer when Ctrl+Enter sends it.
#include "app/tests/ComposerProgramTest.h"
#include "shell/tests/forms/FrameTestSupport.h"
#include "DropFiles.h"
#include "FileSubmenu.h"
#include "FindWidget.h"

#include "app/compose/CComposeBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "app/mail/CNetworkBindings.h"
#include "app/tests/StoredMessages.h"
#include "SorlaTestPaths.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/WPBody.h"
#include "compose/tests/support/MessageCheck.h"
#include "foundation/CScopedBinding.h"
#include "foundation/FTavoCommon.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "compose/tests/support/SmtpDeliveries.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/transport/CSendRecord.h"
#include "mail/transport/CmsNNTPClient.h"
#include "mail/transport/tests/support/TPeers.h"
#include "mail/ui/CIndexModel.h"
#include "mail/ui/CMailController.h"

#include "mail/ui/IMailWindows.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FPrintPreview.h"
#include "shell/CInternalCommand.h"
#include "shell/CMainNetworkHost.h"
#include "shell/IPimServices.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QTreeView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>

#include <csignal>
#include <unistd.h>

// Drives the running program with keys, menus, the mouse and command-line arguments, and checks
// the result in the composer, the mailboxes, the files on disk and the bytes a test peer received.
// RunProgram hands the main object and the frame to a callback; there the account is set up first,
// then a composer is opened, filled, and sent, saved or closed. An open window is found through
// Compose->Composers() and held in a QPointer, which turns null once the window is destroyed.
// Deliveries are compared with a count taken just before sending, because a peer may already hold
// earlier ones. Data and BindServices steer how the program starts, so they are set before
// RunProgram.
TEST_F(ComposerRoad, CtrlNOpensAComposerAndCtrlEnterSendsIt)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        // Runs on any way out of the callback, including the early return of a failed ASSERT, so
        // that no composer outlives the test. After a normal send the list is already empty and
        // nothing is deleted.
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        // A failed ASSERT inside a helper returns only from that helper. The wrapper turns it into
        // a return from this callback, so the test does not go on with a half-made account.
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(Compose->Composers().size(), 1) << "Ctrl+N opens a composer";
        // A QPointer rather than a plain pointer: the window destroys itself after sending, and
        // the wait for isNull() below is how the test learns of it.
        QPointer<TFrmCompose> w = Compose->Composers().first();
        ASSERT_TRUE(ComposerReady(w));
        EXPECT_EQ(w->AccountsList->currentText(), QStringLiteral("Home"));
        EXPECT_EQ(w->EditFrom->text(), QStringLiteral("ann@example.org"));
        ASSERT_TRUE(w->MemoTo->hasFocus());
        QTest::keyClicks(w->MemoTo, QStringLiteral("bob@example.org"));
        QTest::keyClick(w->MemoTo, Qt::Key_Tab);
        QTest::keyClicks(w->EditSubject, QStringLiteral("From the program"));
        w->Body->setFocus();
        QTest::keyClicks(w->Body, QStringLiteral("Written in Sorla."));
        FormsTest::Screenshot(w, QStringLiteral("compose-in-program"));

        // Taken right before the send key, so only this message can raise it.
        const int before = SmtpDelivered();
        QTest::keyClick(w->Body, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return w.isNull(); }, 30000)) << "the composer closes once sent";
        ASSERT_EQ(SmtpDelivered(), before + 1);
        // Deliveries are numbered from 1, so with four already made this message is number 5,
        // which is before + 1.
        const QByteArray data = SmtpDeliveredData(before + 1, nullptr);
        // The trailing line break makes this match the whole subject line; a subject with anything
        // added after it would fail.
        EXPECT_TRUE(data.contains("Subject: From the program\r\n")) << data.toStdString();
        EXPECT_TRUE(data.contains("Written in Sorla.")) << data.toStdString();
        EXPECT_TRUE(Compose->Composers().isEmpty());
    });
}

// The composer's print preview: the message is kept in Draft and shown filled
// into the print template, as the mail windows preview a message.
TEST_F(ComposerRoad, ThePrintPreviewShowsTheComposedMessage)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseHomeAccount(main));
        QPointer<TFrmCompose> w = NewComposer(frame);
        ASSERT_TRUE(w);
        QTest::keyClicks(w->MemoTo, QStringLiteral("bob@example.org"));
        QTest::keyClicks(w->EditSubject, QStringLiteral("Figures to print"));
        // Set from inside the preview handler; it stays 0 if no preview ever opens, and the wait
        // below then runs out.
        int pages = 0;
        // Must be armed before BodyPrint(), since a modal preview can hold that call until
        // somebody closes it. The handler reads the page count first and then rejects the dialog,
        // so nothing is printed.
        FormsTest::WhenModalIs<TPreviewForm>([&](TPreviewForm* preview) {
            pages = preview->PageCount();
            preview->reject();
        });
        w->Model().BodyPrint();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return pages > 0; }, 30000));
        TtwMailbox* draft = main.GetSystemMailbox(mtDraft);
        ASSERT_NE(draft, nullptr);
        // CountTotal still includes entries marked deleted, so they are subtracted: one live
        // message must remain, even if saving replaced an earlier copy.
        EXPECT_EQ(draft->CountTotal() - draft->CountDeleted(), 1);
    });
}

// File > Exit with a composer holding a recipient and text: the message is
// not lost with the program (offscreen the question takes its default, Yes:
// save to Draft).
TEST_F(ComposerRoad, ExitKeepsAnUnsentComposerInDraft)
{
    // Lives outside the callback because it is checked after RunProgram has returned, when the
    // objects of the program can no longer be asked.
    bool gone = false;
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UseHomeAccount(main));
        QPointer<TFrmCompose> w = NewComposer(frame);
        ASSERT_TRUE(w);
        QTest::keyClicks(w->MemoTo, QStringLiteral("bob@example.org"));
        w->Body->setFocus();
        QTest::keyClicks(w->Body, QStringLiteral("Half a thought"));
        // No guard deletes composers in this test: the exit itself has to deal with the open
        // window, and the question it asks is part of what is tested.
        RunFileMenuItem(frame, QStringLiteral("Exit1"));
        // The window may be destroyed or merely hidden by the time Closing is seen, so either
        // counts as gone. The pointer is tested for null before isVisible() is called on it.
        gone = FormsTest::WaitFor([&] { return main.Closing; }) && (w.isNull() || !w->isVisible());
    });
    EXPECT_TRUE(gone) << "the program closed, and the composer with it";
    QStringList holding;
    // The search runs after the program has ended, so it finds only what really reached the disk
    // and not what a mailbox still held in memory.
    QDirIterator files(Data, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        // Log files are passed over, because a log line that happens to quote the text does not
        // mean the message was kept.
        if (!path.endsWith(QLatin1String(".log")) && file.open(QIODevice::ReadOnly) && file.readAll().contains("Half a thought"))
            holding << path.mid(Data.size());
    }
    // The collected paths have the Data prefix cut off, so "Draft" has to occur in the part below
    // the data folder; a data folder with that word in its own name cannot satisfy the check.
    EXPECT_FALSE(holding.filter(QStringLiteral("Draft")).isEmpty()) << holding.join(u' ').toStdString();
}

// "New Message from &Template" lists the templates; an entry opens a
// composer filled from its template.
TEST_F(ComposerRoad, ATemplateEntryOpensAComposerFromItsTemplate)
{
    // Adds the composer's services to those of the shell. It is assigned before RunProgram because
    // the program is started in there.
    BindServices = [this](TShellServices& services) { Compose->AddServices(services); };
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        // The template has to exist before the menu is asked to fill itself below.
        ASSERT_NO_FATAL_FAILURE(AddWeeklyTemplate(main));
        QMenu* menu = frame.Menus->Menu(QStringLiteral("NewFromTemplate1"));
        ASSERT_NE(menu, nullptr);
        // The menu is never popped up here, so the signal that a real opening would send is
        // emitted by hand; the entries are read only after it.
        Q_EMIT menu->aboutToShow();
        ASSERT_FALSE(menu->actions().isEmpty());
        ASSERT_EQ(menu->actions().first()->text(), QStringLiteral("Weekly"));
        menu->actions().first()->trigger();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Compose->Composers().size() == 1; }));
        // The entry is called "Weekly" while the subject is "Week", so this passes only if the
        // template's content was used and not merely its name.
        EXPECT_EQ(Compose->Composers().first()->EditSubject->text(), QStringLiteral("Week"));
    });
}

TEST_F(ComposerRoad, AStyledMessageWithAPictureAndThreeFilesArrivesWhole)
{
    // The length is given because the data starts with a NUL byte, at which a constructor without
    // a length would stop. The line holding a single dot matters too: sent bare, it would end the
    // SMTP data early.
    const QByteArray one("\x00\x01binary one\r\n.\r\n", 17);
    // 12 bytes repeated 300 times make 3600 bytes, enough to need many encoded lines. The bare
    // line feeds must come back as they are and not as CR LF.
    const QByteArray two = QByteArray("second file\n").repeated(300);
    const QByteArray three("%PDF-1.4 third");
    const QString first = WriteFile(QStringLiteral("one.bin"), one);
    const QString second = WriteFile(QStringLiteral("two.txt"), two);
    const QString third = WriteFile(QStringLiteral("three.pdf"), three);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString picture = Root() + QStringLiteral("/dot.png");
    // Saved before the program runs, since the picture is later chosen by its path in a file
    // dialog.
    ASSERT_TRUE(image.save(picture));

    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        // Gives the lookup list something to offer: both the name and the address begin with the
        // letters "an" typed below.
        ASSERT_TRUE(Compose->TextLists.AddToEmailHistory(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.org")));
        QPointer<TFrmCompose> w = NewComposer(frame);
        ASSERT_FALSE(w.isNull());
        QTest::keyClicks(w->MemoTo, QStringLiteral("an"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return w->cbLookup->isVisible(); })) << "the lookup list opens";
        // Both keys go to the recipient field, not to the list: the field keeps the focus and
        // passes the choice on to the open lookup.
        QTest::keyClick(w->MemoTo, Qt::Key_Down);
        QTest::keyClick(w->MemoTo, Qt::Key_Return);
        // The chosen entry replaces the typed "an" and ends with a comma and a space, ready for a
        // further recipient.
        EXPECT_EQ(w->MemoTo->toPlainText(), QStringLiteral("Ann Lee <ann@example.org>, "));
        QTest::keyClick(w->MemoTo, Qt::Key_Tab);
        QTest::keyClicks(w->EditSubject, QStringLiteral("Styled with files"));
        w->Body->setFocus();
        QTest::keyClicks(w->Body, QStringLiteral("Plain "));
        // Ctrl+B is pressed before and after the word, so only "bold" is styled and " words " is
        // plain again.
        QTest::keyClick(w->Body, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClicks(w->Body, QStringLiteral("bold"));
        QTest::keyClick(w->Body, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClicks(w->Body, QStringLiteral(" words "));
        // The answer has to be arranged before the action is triggered, because the file dialog
        // opens during trigger() and would otherwise wait for a user.
        ChooseInDialog(picture);
        w->Action(QStringLiteral("MenuImage"))->trigger();
        // The picture goes into InlineFiles and not into the attachment list, which is why that
        // list holds three entries below and not four.
        EXPECT_EQ(w->Model().InlineFiles, QStringList{picture});
        // Dropped on the viewport, the widget that receives drops in a scrolling text view.
        DropFiles(w->Body->viewport(), {first, second});
        ChooseInDialog(third);
        w->Action(QStringLiteral("MenuAttach"))->trigger();
        ASSERT_EQ(w->ListAttach->count(), 3);
        // Saving first puts a copy in Draft, without which the check at the end, that Draft is
        // empty after sending, would prove nothing.
        w->Action(QStringLiteral("MenuSaveToDraft"))->trigger();
        ASSERT_EQ(main.GetSystemMailbox(mtDraft)->CountTotal(), 1) << "saved to Draft";
        FormsTest::Screenshot(w, QStringLiteral("compose-new"));

        // The file dialogs may have taken the activation away, and the keys that send the message
        // need the composer to be the active window.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QJsonObject checked;
        const QByteArray data = SendByKeys(w, checked);
        // One reference by content id means the body points to a picture that travels inside the
        // message instead of to a file on this machine.
        EXPECT_EQ(checked.value(QStringLiteral("cid_refs")).toInt(), 1) << "the picture as a related part" << data.left(4000).toStdString();
        EXPECT_TRUE(checked.value(QStringLiteral("html")).toString().contains(QStringLiteral("bold")));
        const QHash<QString, QByteArray> files = UnpackedFiles(data);
        // The unpacked files are compared byte for byte, so a changed line ending, a lost NUL or a
        // cut tail fails here.
        EXPECT_EQ(files.value(QStringLiteral("one.bin")), one);
        EXPECT_EQ(files.value(QStringLiteral("two.txt")), two);
        EXPECT_EQ(files.value(QStringLiteral("three.pdf")), three);
        EXPECT_EQ(main.GetSystemMailbox(mtDraft)->CountTotal(), 0) << "the draft copy is gone";
    });
}

TEST_F(ComposerRoad, CtrlROnAChosenMessageOpensTheReplyAndSendsIt)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        TtwMailbox* in = main.GetSystemMailbox(mtIn);
        ASSERT_NE(in, nullptr);
        QByteArray text = "From: Bob Brown <bob@example.org>\r\nTo: Ann Writer <ann@example.org>\r\n"
                          "Subject: Lunch on Friday\r\nMessage-ID: <lunch1@example.org>\r\n"
                          "Date: Mon, 14 Dec 2026 08:00:00 +0000\r\n\r\nShall we meet at noon?\r\n";
        // Stored before the folder is picked, so that the list already has its one row when
        // PickOnlyMessage looks for it.
        TIndexItem* item = StoreMessageText(*in, text);
        ASSERT_NE(item, nullptr);
        QAbstractItemView* list = PickOnlyMessage(frame, QStringLiteral("In"));
        ASSERT_NE(list, nullptr);

        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
        // Checked without waiting, so the reply has to open within the handling of the key press
        // itself.
        ASSERT_EQ(Compose->Composers().size(), 1) << "Ctrl+R opens the reply";
        QPointer<TFrmCompose> w = Compose->Composers().first();
        ASSERT_TRUE(ComposerReady(w));
        EXPECT_EQ(w->EditSubject->text(), QStringLiteral("Re: Lunch on Friday"));
        EXPECT_TRUE(w->MemoTo->toPlainText().contains(QLatin1String("bob@example.org"))) << w->MemoTo->toPlainText().toStdString();
        EXPECT_TRUE(w->Body->toPlainText().contains(QLatin1String("Shall we meet at noon?")))
            << w->Body->toPlainText().toStdString();
        // The mark is set as soon as the reply opens and before anything is sent; the next test
        // relies on this when it abandons a reply.
        EXPECT_TRUE(item->Flags & ifReplied);
        // Clearing the low two bits puts icons 4 to 7 in one group: 6 & ~3 gives 4 and passes,
        // while 2 & ~3 gives 0 and fails.
        EXPECT_EQ(item->Icon & ~3, 4) << "the replied icons";
        w->Body->setFocus();
        // Moves the caret to the very start, so that the answer is typed above the quoted text and
        // not into it.
        QTest::keyClick(w->Body, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(w->Body, QStringLiteral("Noon is fine."));
        FormsTest::Screenshot(w, QStringLiteral("compose-reply-typed"));

        QJsonObject checked;
        const QByteArray data = SendByKeys(w, checked);
        const QJsonObject headers = checked.value(QStringLiteral("headers")).toObject();
        // The id has to be the Message-ID of the stored original, angle brackets included, since
        // mail programs build their threads from it.
        EXPECT_EQ(headers.value(QStringLiteral("In-Reply-To")).toString(), QStringLiteral("<lunch1@example.org>"));
        EXPECT_TRUE(headers.value(QStringLiteral("To")).toString().contains(QLatin1String("bob@example.org")));
        EXPECT_TRUE(data.contains("Noon is fine.")) << data.toStdString();
        // The quoted text must be in the sent bytes as well; seeing it in the window does not
        // prove that it went out.
        EXPECT_TRUE(data.contains("Shall we meet at noon?")) << data.toStdString();
    });
}

// A reply closed unsent gives the answered message its old look back: the
// list's row is redrawn, not left showing the replied mark.
TEST_F(ComposerRoad, AnAbandonedReplyRedrawsTheAnsweredRowWithoutItsRepliedMark)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseHomeAccount(main));
        // With this setting on, the first close only warns and leaves the window open, which is
        // why close() is called twice below.
        main.Settings.Program.ConfirmClose = true;
        TtwMailbox* in = main.GetSystemMailbox(mtIn);
        ASSERT_NE(in, nullptr);
        TIndexItem* item = StoreMessageText(*in, "From: Bob Brown <bob@example.org>\r\nTo: Ann <ann@example.org>\r\n"
                                                 "Subject: Tea?\r\nMessage-ID: <tea@example.org>\r\n\r\nAt four?\r\n");
        ASSERT_NE(item, nullptr);
        QAbstractItemView* list = PickOnlyMessage(frame, QStringLiteral("In"));
        ASSERT_NE(list, nullptr);
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
        ASSERT_EQ(Compose->Composers().size(), 1);
        QPointer<TFrmCompose> w = Compose->Composers().first();
        ASSERT_TRUE(ComposerReady(w));
        // A precondition: if the mark were never set, finding it gone at the end would mean
        // nothing.
        ASSERT_TRUE(item->Flags & ifReplied);

        // The spy is created only after the reply has opened, so the redraw caused by setting the
        // mark is not counted; what it records comes from the closing.
        QSignalSpy redrawn(list->model(), &QAbstractItemModel::dataChanged);
        w->close();
        ASSERT_FALSE(w.isNull()) << "the first close only warns";
        w->close();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return w.isNull(); }));
        EXPECT_EQ(item->Flags & ifReplied, 0) << "the mark is taken back";
        // The signal carries the first and the last changed index. The only message sits in row 0,
        // so a range from 0 to 0 passes and one from 1 to 3 does not. An invalid last index has
        // row -1 and fails as well.
        const bool rowRedrawn = std::any_of(redrawn.cbegin(), redrawn.cend(), [](const QList<QVariant>& args) {
            return args.at(0).toModelIndex().row() <= 0 && args.at(1).toModelIndex().row() >= 0;
        });
        EXPECT_TRUE(rowRedrawn) << "the row still shows the replied mark";
    });
}

// Each composer has its item in the frame's "&Window" menu: its caption as
// the subject is typed, a click brings it up, and it goes with the window.
TEST_F(ComposerRoad, TheWindowMenuListsEachComposerByItsCaption)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        QMenu* menu = frame.Menus->Menu(QStringLiteral("WindowMenu"));
        ASSERT_NE(menu, nullptr);
        // The menu may hold other items already, so later counts are compared with this one.
        const int before = int(menu->actions().size());
        QPointer<TFrmCompose> w = NewComposer(frame);
        ASSERT_FALSE(w.isNull());
        ASSERT_EQ(menu->actions().size(), before + 1);
        EXPECT_TRUE(menu->menuAction()->isEnabled());
        // A long subject of 70 characters. The item is compared with the model's Caption and not
        // with the subject, so it has to follow whatever the caption makes of a long text.
        const QString subject = QString(70, u's');
        w->EditSubject->setFocus();
        QTest::keyClicks(w->EditSubject, subject);
        // A new composer's item is expected at the end of the menu. It is fetched after the
        // typing, so its text should already have followed the subject.
        QAction* item = menu->actions().last();
        EXPECT_EQ(item->text(), w->Model().Caption);
        EXPECT_TRUE(item->text().startsWith(QStringLiteral("New, sss"))) << item->text().toStdString();
        // The frame is made active first; otherwise the composer would still be the active window
        // and the wait below would pass even if the item did nothing.
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        item->trigger();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        // The typed subject would make the close ask a question; this flag lets the window go
        // without one.
        w->Model().CloseWithoutAsking = true;
        w->close();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return w.isNull(); }));
        EXPECT_EQ(menu->actions().size(), before);
        // The menu is enabled only while it has items: if there were none before the composer
        // opened, it has to be disabled again now.
        EXPECT_EQ(menu->menuAction()->isEnabled(), before > 0);
    });
}

// "Edit Complete Message" (Ctrl+Shift+E) on a message of In: the composer
// edits the stored message in place; its Save writes the change back.
TEST_F(ComposerRoad, EditCompleteMessageSavesTheStoredMessageInPlace)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        TtwMailbox* in = main.GetSystemMailbox(mtIn);
        ASSERT_NE(in, nullptr);
        QByteArray text = "From: Bob Brown <bob@example.org>\r\nTo: Ann Writer <ann@example.org>\r\n"
                          "Subject: Draft plan\r\nMessage-ID: <plan1@example.org>\r\n"
                          "Date: Mon, 14 Dec 2026 08:00:00 +0000\r\nX-Account: Home\r\n\r\nThe plan.\r\n";
        ASSERT_NE(StoreMessageText(*in, text), nullptr);
        QAbstractItemView* list = PickOnlyMessage(frame, QStringLiteral("In"));
        ASSERT_NE(list, nullptr);
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(Compose->Composers().size(), 1) << "Ctrl+Shift+E opens the composer";
        QPointer<TFrmCompose> w = Compose->Composers().first();
        ASSERT_TRUE(ComposerReady(w));
        // The newsgroup test sees 0 for mail and 1 for news; 3 stands for editing a stored
        // message. In this mode the Save button is shown and Send is hidden, as the next two
        // checks require.
        EXPECT_EQ(w->Model().EditMode, 3);
        EXPECT_TRUE(w->BtnSaveLocal->isVisible());
        EXPECT_FALSE(w->BtnSend->isVisible());
        w->EditSubject->setFocus();
        // The old subject is selected so that the typed one replaces it instead of being added to
        // it.
        w->EditSubject->selectAll();
        QTest::keyClicks(w->EditSubject, QStringLiteral("Final plan"));
        FormsTest::Screenshot(w, QStringLiteral("compose-edit-stored"));
        QTest::mouseClick(w->BtnSaveLocal, Qt::LeftButton);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return w.isNull(); })) << "Save closes the window";
        // Still exactly one live message: saving must not leave the old version beside the new
        // one.
        ASSERT_EQ(in->Items.CountLive(), 1);
        TmsMessage stored;
        // Loads the message from the mailbox again, so the check sees what was stored and not what
        // the closed composer held.
        in->LoadMessage(in->Items.FirstLive(), &stored, true);
        EXPECT_EQ(stored.Subject, QStringLiteral("Final plan"));
    });
}

// "&Resend Message" on a queued message of Out: it opens in the composer as
// stored, moved to Draft meanwhile so it cannot go out half edited.
TEST_F(ComposerRoad, AQueuedMessageOpensInTheComposerFromDraft)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        TtwMailbox* out = main.GetSystemMailbox(mtOut);
        TtwMailbox* draft = main.GetSystemMailbox(mtDraft);
        ASSERT_NE(out, nullptr);
        ASSERT_NE(draft, nullptr);
        QByteArray text = "From: Ann Writer <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Queued note\r\n"
                          "Message-ID: <queued1@example.org>\r\nStatus: Q\r\nX-Account: Home\r\n\r\nTo be sent.\r\n";
        ASSERT_NE(StoreMessageText(*out, text), nullptr);
        // Counted before the message is opened; the move into Draft has to add one, and queueing
        // again has to take that one away.
        const int drafts = draft->Items.CountLive();
        QAbstractItemView* list = PickOnlyMessage(frame, QStringLiteral("Out"));
        ASSERT_NE(list, nullptr);
        // Has to hold before the command runs, otherwise the wait for one composer below could be
        // met by a window that was opened just by choosing the row.
        ASSERT_TRUE(Compose->Composers().isEmpty()) << "choosing the row only previews it";
        ExecuteInternalCommand(QStringLiteral("menu/edit"), {});
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Compose->Composers().size() == 1; }));
        QPointer<TFrmCompose> w = Compose->Composers().first();
        // The pointer is tested inside the wait, since the window could be destroyed while events
        // are being handled.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return w && w->isVisible(); }));
        EXPECT_EQ(w->EditSubject->text(), QStringLiteral("Queued note"));
        EXPECT_TRUE(w->Body->toPlainText().contains(QLatin1String("To be sent.")));
        // While the composer is open the message lives in exactly one place: it is gone from Out,
        // and Draft has gained one.
        EXPECT_EQ(out->Items.CountLive(), 0) << "out of Out while it is edited";
        EXPECT_EQ(draft->Items.CountLive(), drafts + 1);

        // Closed unsent, it asks to be queued again; Yes puts it back in Out.
        TRecordingPrompts prompts;
        // Being declared after prompts, bound is destroyed before it, so the object whose address
        // was handed over outlives the binding.
        TScopedBinding<SetUiPrompts> bound(&prompts);
        // The answer is laid down before close(), since the question is asked during the closing.
        prompts.Answers = {pbYes};
        w->Body->setFocus();
        QTest::keyClicks(w->Body, QStringLiteral(" Changed."));
        w->close();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return w.isNull(); }));
        ASSERT_FALSE(prompts.Log.isEmpty());
        // Only the first logged prompt is looked at, so the question about queueing has to come
        // before any other.
        EXPECT_TRUE(prompts.Log.first().Text.startsWith(QStringLiteral("This message was previously queued")));
        EXPECT_EQ(out->Items.CountLive(), 1);
        EXPECT_EQ(draft->Items.CountLive(), drafts) << "the copy in Draft goes";
        QByteArray queued;
        // Reads the raw bytes back from Out: the edit and the original text both have to be there,
        // so neither the old version nor a bare fragment was queued.
        ASSERT_TRUE(out->ReadMessage(out->Items.FirstLive(), queued));
        EXPECT_TRUE(queued.contains(" Changed.")) << queued.toStdString();
        EXPECT_TRUE(queued.contains("To be sent.")) << queued.toStdString();
    });
}

// The command line opens a filled composer: a mailto: address after "/m" (as
// the desktop's mail handler starts the program), plain files attached in
// order, and "/edit" with a message file as a new message.
TEST_F(ComposerRoad, CommandLineArgumentsOpenAFilledComposer)
{
    const QString notes = WriteFile(QStringLiteral("notes.txt"), "notes");
    const QString report = WriteFile(QStringLiteral("report.pdf"), "%PDF-1.4 report");
    const QString eml = WriteFile(QStringLiteral("saved.eml"),
                                  "From: Ann Writer <ann@example.org>\r\nTo: carl@example.org\r\n"
                                  "Subject: Kept on disk\r\n\r\nWritten earlier.\r\n");
    // One row for each way of starting: the arguments, then what the composer must show. In the
    // mailto: row, %20 has to arrive as a space, giving "Hi there". In the row of plain files,
    // recipient and subject stay empty and the attachments keep the order of the arguments.
    const struct {
        QStringList Arguments;
        const char* To;
        QStringList Attached;
        const char* Subject;
    } rows[] = {
        {{QStringLiteral("/m"), QStringLiteral("mailto:bob@example.org?subject=Hi%20there")}, "bob@example.org", {},
         "Hi there"},
        {{notes, report}, "", {QStringLiteral("notes.txt"), QStringLiteral("report.pdf")}, ""},
        {{QStringLiteral("/edit"), eml}, "carl@example.org", {}, "Kept on disk"},
    };
    // The program is started afresh for each row, because the arguments are read at the start.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Arguments.join(u' ').toStdString());
        RunProgram(
            [&](TFrmMain&, TFrmApp&) {
                const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
                // Nothing in the callback opens the composer; the start itself does, perhaps a
                // little later, so the test waits instead of checking at once.
                ASSERT_TRUE(FormsTest::WaitFor([&] { return !Compose->Composers().isEmpty(); }));
                QPointer<TFrmCompose> w = Compose->Composers().first();
                ASSERT_TRUE(FormsTest::WaitFor([&] { return w && w->isVisible(); }));
                EXPECT_EQ(w->MemoTo->toPlainText().trimmed(), QString::fromLatin1(row.To));
                QStringList attached;
                // Only the file name is compared, so an entry that shows a full path matches too;
                // the order of the entries still counts.
                for (int i = 0; i < w->ListAttach->count(); ++i)
                    attached << QFileInfo(w->ListAttach->item(i)->text()).fileName();
                EXPECT_EQ(attached, row.Attached);
                EXPECT_EQ(w->EditSubject->text(), QString::fromLatin1(row.Subject));
            },
            row.Arguments);
    }
}

// A newsgroup typed into the composer turns it to news and back; a post that
// also has a To recipient reaches the news server and the mail peer, and the
// window closes once.
TEST_F(ComposerRoad, ANewsPostWithARecipientReachesTheNewsServerAndTheMailPeer)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("Home"));
        ASSERT_NE(account, nullptr);
        // Turned to news after UseSmtpPeer and before the composer opens. The news server's
        // address goes into POPServer; the mail copy of the post still goes out to the SMTP peer.
        account->Protocol = apNNTP;
        account->POPServer = QStringLiteral("localhost:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp")));
        QPointer<TFrmCompose> w = NewComposer(frame);
        ASSERT_FALSE(w.isNull());
        QTest::mouseClick(w->BtnShow, Qt::LeftButton);
        auto* show = w->findChild<QMenu*>(QStringLiteral("PopupShow"));
        // The null test comes first, so a missing menu fails the assertion instead of being used
        // in the wait.
        ASSERT_TRUE(show && FormsTest::WaitFor([&] { return show->isVisible(); }));
        // Highlights the entry and presses Return, as a keyboard user would; this brings out the
        // newsgroup field, which the next line waits for.
        show->setActiveAction(w->findChild<QAction*>(QStringLiteral("MenuGroup")));
        QTest::keyClick(show, Qt::Key_Return);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return w->EditGroup->isVisible(); }));
        w->EditGroup->setFocus();
        QTest::keyClicks(w->EditGroup, QStringLiteral("sorla.test"));
        EXPECT_EQ(w->Model().EditMode, 1) << "a newsgroup: news";
        // Selecting and deleting the text empties the field in one step, so EditMode goes from 0
        // to 1, back to 0, and with the second typing to 1 again.
        w->EditGroup->selectAll();
        QTest::keyClick(w->EditGroup, Qt::Key_Delete);
        EXPECT_EQ(w->Model().EditMode, 0) << "no newsgroup: mail again";
        QTest::keyClicks(w->EditGroup, QStringLiteral("sorla.test"));
        ASSERT_EQ(w->Model().EditMode, 1);
        w->MemoTo->setFocus();
        QTest::keyClicks(w->MemoTo, QStringLiteral("bob@example.org"));
        w->EditSubject->setFocus();
        QTest::keyClicks(w->EditSubject, QStringLiteral("Posted and mailed"));
        w->Body->setFocus();
        QTest::keyClicks(w->Body, QStringLiteral("To the group and to Bob."));
        FormsTest::Screenshot(w, QStringLiteral("compose-news"));

        const int before = SmtpDelivered();
        QTest::keyClick(w->Body, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return w.isNull(); }, 30000)) << "the composer closes once both went";
        ASSERT_EQ(SmtpDelivered(), before + 1);
        const QByteArray data = SmtpDeliveredData(before + 1, nullptr);
        EXPECT_TRUE(data.contains("To the group and to Bob.")) << data.toStdString();
        // The id is taken from the mail copy and used below to ask the news server for its
        // article, which works only if both copies went out under the same Message-ID.
        const QString id = CheckMessageBytes(data)
                               .value(QStringLiteral("headers"))
                               .toObject()
                               .value(QStringLiteral("Message-ID"))
                               .toString();
        // Without an id the request to the news server below would ask for nothing in particular.
        ASSERT_FALSE(id.isEmpty());
        TmsNNTPClient nntp;
        nntp.SetHost(QStringLiteral("localhost:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp"))));
        nntp.Connect();
        const QByteArray article = nntp.Article(id.toLatin1());
        nntp.Quit();
        EXPECT_TRUE(article.contains("Newsgroups: sorla.test")) << article.toStdString();
        EXPECT_TRUE(article.contains("To the group and to Bob.")) << article.toStdString();
    });
}

// A message the server took whose copy Sent could not hold (the folder's
// file made immutable), posted to a group or mailed straight from the
// composer: the send record keeps it, and the next start files it in Sent
// once, without sending it again.
TEST_F(ComposerRoad, AMessageSentStraightWhoseCopyWasNotFiledIsFiledAtTheNextStart)
{
    struct TCase {
        const char* Kind;
        bool News;
        const char* Logged;
    };
    // Logged is the text the network log must show at the second start; it differs for news and
    // mail, so the right kind of recovery has to have taken place.
    const TCase kCases[] = {
        {"an article", true, "Posted before the program stopped"},
        {"mail", false, "Sent before the program stopped"},
    };
    const QString nntp = QStringLiteral("localhost:%1").arg(TPeers::Instance().Nntp().Port(QStringLiteral("nntp")));
    // What the server holds: the group's newest article number, or the
    // SMTP peer's number of deliveries.
    const auto taken = [&](bool news) -> qint64 {
        if (!news)
            return SmtpDelivered();
        TmsNNTPClient reader;
        reader.SetHost(nntp);
        reader.Connect();
        // GroupLast is read only after the group has been selected on this connection. A post
        // raises it by one, so an unchanged number later means that nothing was posted again.
        reader.SetNewsgroup(QStringLiteral("sorla.test"));
        const qint64 last = reader.GroupLast;
        reader.Quit();
        return last;
    };
    // Empty until the callback has worked out the path. The two lambdas below hold it by
    // reference, so they see the value set later.
    QString sentFile;
    // Sets or clears a file attribute and reports whether the tool succeeded. On Linux the
    // immutable flag needs administrator rights, so without them the assertion on "+i" stops the
    // test.
    const auto chattr = [&](const char* flag) {
        return QProcess::execute(QStringLiteral("/usr/bin/chattr"), {QString::fromLatin1(flag), sentFile}) == 0;
    };
    // If the test ends early, the flag has to come off again, since an immutable file cannot be
    // deleted when the data folder is cleared away. Clearing it twice does no harm.
    const auto writable = qScopeGuard([&] {
        if (!sentFile.isEmpty())
            chattr("-i");
    });
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.Kind);
        QString id;
        RunProgram([&](TFrmMain& main, TFrmApp& frame) {
            const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
            ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
            TtwAccount* account = main.Accounts()->FindAccount(QStringLiteral("Home"));
            if (c.News) {
                account->Protocol = apNNTP;
                account->POPServer = nntp;
            }
            TtwMailbox* sent = main.GetSystemMailbox(mtSent);
            ASSERT_NE(sent, nullptr);
            // The index is loaded before Sent is locked, so that this step does not have to touch
            // a file that can no longer be written.
            ASSERT_TRUE(sent->EnsureIndexLoaded());
            // A mailbox that keeps separate message files is a folder, and locking the folder
            // stops new files from being made in it. Otherwise ".mbx" is added: a path ending in
            // "Sent" becomes "Sent.mbx".
            sentFile = sent->GetPath(true) + (sent->EmlStore ? QString() : QStringLiteral(".mbx"));
            // Appending creates the file if it is missing, so chattr has something to act on, and
            // leaves existing content alone. For a folder the open simply fails and changes
            // nothing.
            QFile(sentFile).open(QIODevice::Append);
            ASSERT_TRUE(chattr("+i"));

            QPointer<TFrmCompose> w = NewComposer(frame);
            ASSERT_FALSE(w.isNull());
            if (c.News) {
                QTest::keyClicks(w->EditGroup, QStringLiteral("sorla.test"));
                ASSERT_EQ(w->Model().EditMode, 1) << "a newsgroup: news";
            } else {
                w->MemoTo->setFocus();
                QTest::keyClicks(w->MemoTo, QStringLiteral("bob@example.org"));
            }
            w->EditSubject->setFocus();
            QTest::keyClicks(w->EditSubject, QStringLiteral("Sent, filed later"));
            w->Body->setFocus();
            QTest::keyClicks(w->Body, QStringLiteral("Kept by the send record."));
            QTest::keyClick(w->Body, Qt::Key_Return, Qt::ControlModifier);
            // The window has to close although Sent is locked: a copy that could not be filed must
            // not look like a message that was not sent.
            ASSERT_TRUE(FormsTest::WaitFor([&] { return w.isNull(); }, 30000)) << "the message went";
            // The record is looked up by the path of Out, not of Sent. It has to hold one entry
            // that is not settled, meaning sent but not yet filed.
            const QHash<QString, TSendRecord::TSent> recorded =
                TSendRecord::Direct(main.GetSystemMailbox(mtOut)->GetPath(true)).Read();
            ASSERT_EQ(recorded.size(), 1);
            EXPECT_FALSE(recorded.cbegin()->Settled);
            // Kept outside the callback, because the next start is checked against this id.
            id = recorded.cbegin()->MessageId;
        });
        // A failed ASSERT in the callback leaves only the callback, so an empty id is what stops
        // the test here.
        ASSERT_FALSE(id.isEmpty());
        // Unlocked between the two runs, so that the second start is able to file the copy.
        ASSERT_TRUE(chattr("-i"));
        // Taken after the first send, so it includes this message. For mail it is therefore also
        // the number of the latest delivery, which is read below.
        const qint64 before = taken(c.News);
        if (c.News) {
            TmsNNTPClient reader;
            reader.SetHost(nntp);
            reader.Connect();
            EXPECT_TRUE(reader.Article(id.toLatin1()).contains("Kept by the send record."));
            reader.Quit();
        } else {
            EXPECT_TRUE(SmtpDeliveredData(int(before), nullptr).contains("Kept by the send record."));
        }

        // Only the second start gets the send queue among its services, and it has to be in place
        // before the program starts.
        BindServices = [this](TShellServices& services) { services.SendQueue = &Network->SendQueue; };
        RunProgram([&](TFrmMain& main, TFrmApp&) {
            TtwMailbox* sent = main.GetSystemMailbox(mtSent);
            ASSERT_TRUE(sent && sent->EnsureIndexLoaded());
            QStringList filed;
            // Entries marked deleted are left out, so the count below covers only copies a user
            // would see.
            for (TIndexItem* item : sent->Items)
                if (!item->Deleted)
                    filed << item->MessageId;
            // The index keeps ids in a cleaned form, so the recorded one is cleaned the same way
            // before comparing. The count must be exactly 1: 0 means lost, 2 means filed twice.
            EXPECT_EQ(filed.count(CleanMessageId(id)), 1) << "filed once: " << filed.join(u' ').toStdString();
            // Once its only entry has been filed, the record's file has to be gone, or a later
            // start would find the message again.
            EXPECT_FALSE(QFile::exists(TSendRecord::Direct(main.GetSystemMailbox(mtOut)->GetPath(true)).Path()));
            EXPECT_TRUE(main.MainNetworkHost().NetworkLog().join(QString()).contains(QLatin1String(c.Logged)));
        });
        // Taken back so that the first run of the next case starts without the send queue, as this
        // one did.
        BindServices = nullptr;
        EXPECT_EQ(taken(c.News), before) << "nothing sent again";
    }
}

namespace {

// Names of the environment variables through which the parent tells its child which data folder to
// use and which way of keeping the message to take.
constexpr char kChildData[] = "SORLA_COMPOSE_CHILD_DATA";
constexpr char kChildKeeps[] = "SORLA_COMPOSE_CHILD_KEEPS";

} // namespace

// The child of the crash roads: a composer typed into, its message kept in
// Draft by the automatic save ("draft") or queued in Out ("queue"); then it
// says so and runs on until it is killed.
TEST_F(ComposerRoad, AChildKeepsItsMessageUntilKilled)
{
    // In an ordinary run of the tests the variable is not set and the test is skipped; otherwise
    // it would sit there waiting for a kill.
    const QString data = qEnvironmentVariable(kChildData);
    if (data.isEmpty())
        GTEST_SKIP() << "runs as a child only";
    // The parent opens the same folder after the kill, so the child has to work there and not in a
    // folder of its own.
    Data = data;
    const bool queue = qEnvironmentVariable(kChildKeeps) == QLatin1String("queue");
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_NO_FATAL_FAILURE(UseHomeAccount(main));
        TtwMailbox* keeper = main.GetSystemMailbox(queue ? mtOut : mtDraft);
        ASSERT_NE(keeper, nullptr);
        // No guard cleans up here: the composer is meant to be open still when the process is
        // killed.
        QPointer<TFrmCompose> w = NewComposer(frame);
        ASSERT_FALSE(w.isNull());
        // Seconds, not a minute and five seconds, before the automatic save.
        w->TimerSave->setInterval(300);
        // The body's typing timer is shortened as well as the save timer, because the automatic
        // save depends on both.
        w->Body->findChild<QTimer*>(QStringLiteral("TimerType"))->setInterval(200);
        QTest::keyClicks(w->MemoTo, QStringLiteral("bob@example.org"));
        QTest::keyClick(w->MemoTo, Qt::Key_Tab);
        QTest::keyClicks(w->EditSubject, QStringLiteral("Before the crash"));
        w->Body->setFocus();
        QTest::keyClicks(w->Body, QStringLiteral("Typed before the crash."));
        if (queue)
            QTest::mouseClick(w->BtnQueue, Qt::LeftButton);
        // Waits until the mailbox itself counts the message, so the line written next is true when
        // the parent reads it.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return keeper->CountTotal() == 1; }, 30000));
        const QByteArray said("@@ kept\n");
        // Written straight to the descriptor: text left in an output buffer might not reach the
        // parent, which waits for exactly this marker.
        ASSERT_EQ(::write(STDOUT_FILENO, said.constData(), size_t(said.size())), said.size());
        // Keeps the program running for up to two minutes, so the kill hits it in the middle of
        // its work. A child that returned on its own would not count as crashed.
        FormsTest::Turn(120000);
    });
}

// A composer's message kept by the automatic save, or queued, just before the
// program is killed (kill -9): the next start lists it in Draft or Out, whole.
TEST_F(ComposerRoad, AMessageKeptJustBeforeAKillIsThereAtTheNextStart)
{
    const struct {
        const char* Keeps;
        const char* Folder;
        quint8 Type;
    } roads[] = {{"draft", "Draft", mtDraft}, {"queue", "Out", mtOut}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Keeps);
        // Each way of keeping gets its own folder, so that a message left by the first round
        // cannot make the second one pass.
        const QString data = Root() + QStringLiteral("/killed-") + QString::fromLatin1(road.Keeps) + u'/';
        ASSERT_TRUE(QDir().mkpath(data));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildData), data);
        env.insert(QString::fromLatin1(kChildKeeps), QString::fromLatin1(road.Keeps));
        child.setProcessEnvironment(env);
        // Error output is merged in, so a failed check in the child shows up in the message of the
        // assertion below.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same test binary again, with a filter that lets only the child test run.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ComposerRoad.AChildKeepsItsMessageUntilKilled")});
        QByteArray said;
        const bool kept = FormsTest::WaitFor(
            [&] {
                // The output is collected over several reads, because the marker can arrive in two
                // pieces, "@@ k" and "ept". The wait also ends when the child stops, so a failed
                // child does not cost the full two minutes.
                said += child.readAll();
                return said.contains("@@ kept") || child.state() == QProcess::NotRunning;
            },
            120000);
        // The wait can also succeed because the child ended, so the marker itself is checked once
        // more.
        ASSERT_TRUE(kept && said.contains("@@ kept")) << said.toStdString();
        ::kill(pid_t(child.processId()), SIGKILL);
        // The process has to be gone before the program is started on the same folder below.
        ASSERT_TRUE(child.waitForFinished(30000));
        // Shows that the signal ended the child; had it finished by itself the status would be
        // NormalExit, and the test would have said nothing about a kill.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

        Data = data;
        RunProgram([&](TFrmMain& main, TFrmApp& frame) {
            TtwMailbox* keeper = main.GetSystemMailbox(road.Type);
            ASSERT_NE(keeper, nullptr);
            ASSERT_NE(PickOnlyMessage(frame, QString::fromLatin1(road.Folder)), nullptr) << "listed in its folder";
            QByteArray text;
            ASSERT_TRUE(keeper->ReadMessage(keeper->Items.FirstLive(), text));
            EXPECT_TRUE(text.contains("Subject: Before the crash\r\n")) << text.toStdString();
            EXPECT_TRUE(text.contains("Typed before the crash.")) << text.toStdString();
        });
    }
}

// A reply to another program's HTML message with two pictures: dragging the
// splitter opens the quote pane with the message; two of its lines selected
// with the mouse go into the body quoted and coloured, and reach the peer.
// Without the quote character a styled reply keeps the HTML, and the peer
// gets the pictures as its related parts.
TEST_F(ComposerRoad, AReplyQuotesTheLinesSelectedInTheQuotePane)
{
    // Written empty just to get a path; the script started next is given this path for its
    // message.
    const QString file = WriteFile(QStringLiteral("pictures.eml"), {});
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QString(SORLA_SOURCE_DIR) + QStringLiteral("/compose/tests/data/make_html_message.py"), file});
    // The script has to finish before the program starts, since the file is read inside the
    // callback.
    ASSERT_TRUE(python.waitForFinished(60000));
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        TtwMailbox* in = main.GetSystemMailbox(mtIn);
        ASSERT_NE(in, nullptr);
        QFile eml(file);
        ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
        ASSERT_NE(StoreMessageText(*in, eml.readAll()), nullptr);
        QAbstractItemView* list = PickOnlyMessage(frame, QStringLiteral("In"));
        ASSERT_NE(list, nullptr);
        // Used twice, before and after the settings change. It uses EXPECT because ASSERT cannot
        // be used in a function that returns a value; a failure comes back as a null pointer,
        // which the caller asserts on.
        const auto reply = [&]() -> QPointer<TFrmCompose> {
            frame.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
            QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
            if (Compose->Composers().size() != 1)
                return nullptr;
            QPointer<TFrmCompose> w = Compose->Composers().first();
            EXPECT_TRUE(ComposerReady(w));
            return w;
        };

        QPointer<TFrmCompose> w = reply();
        ASSERT_FALSE(w.isNull()) << "Ctrl+R opens the reply";
        // A fixed size leaves enough room for the 200 pixel drag, whatever size the window would
        // have had.
        w->resize(800, 700);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return w->size() == QSize(800, 700); }));
        // The pane starts closed, so its height afterwards comes from the drag alone.
        ASSERT_EQ(w->QuotePaneHeight(), 0);
        // A splitter's handle 0 is never shown; handle 1 is the one between the first and the
        // second widget.
        QWidget* handle = w->SplitterQ->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(0, 100));
        QTest::mouseMove(handle, grip + QPoint(0, 200));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 200));
        // The drag covers 200 pixels but only more than 100 are required, which leaves slack for
        // minimum sizes and styles.
        ASSERT_GT(w->QuotePaneHeight(), 100);
        // The message may come into the pane only after it has been opened, and the positions
        // below can be worked out only once the text is there.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return w->HTML->toPlainText().contains(QLatin1String("Bis Freitag!")); }));

        // From the start of the first line to the end of "Bis Freitag!".
        QTextCursor cursor(w->HTML->document());
        const QPoint from = w->HTML->cursorRect(cursor).center() + QPoint(1, 0);
        cursor = w->HTML->document()->find(QStringLiteral("Bis Freitag!"));
        ASSERT_FALSE(cursor.isNull());
        // find() leaves the match selected with the cursor at its end. Dropping the selection
        // keeps that position, so the rectangle below is the one after the exclamation mark.
        cursor.clearSelection();
        const QPoint to = w->HTML->cursorRect(cursor).center();
        QWidget* pane = w->HTML->viewport();
        w->Body->setFocus();
        // The quote goes in at the caret, so the caret is put at the start of the body before the
        // selection is made.
        QTest::keyClick(w->Body, Qt::Key_Home, Qt::ControlModifier);
        QTest::mousePress(pane, Qt::LeftButton, {}, from);
        QTest::mouseMove(pane, from + QPoint(10, 2));
        QTest::mouseMove(pane, to);
        // The release finishes the selection, and the checks follow directly: the quote goes in
        // without any further command.
        QTest::mouseRelease(pane, Qt::LeftButton, {}, to);
        // In the HTML source the quote character is written as an entity, so the plain "> Grüße"
        // of the next check appears here as "&gt; Grüße".
        const QString navy = QStringLiteral("color:#000080;\">&gt; Grüße");
        EXPECT_TRUE(w->Body->toHtml().contains(navy)) << "quoted and coloured: " << w->Body->toHtml().toStdString();
        // The blank line between the two chosen lines gets its quote mark too, so the quote is not
        // broken in two.
        const QString inserted = QStringLiteral("\n> Grüße\n> \n> Bis Freitag!\n");
        EXPECT_TRUE(w->Body->toPlainText().contains(inserted)) << w->Body->toPlainText().toStdString();
        // The lookup list under CC, for the picture, then left unchosen.
        ASSERT_TRUE(Compose->TextLists.AddToEmailHistory(QStringLiteral("Ann Lee"), QStringLiteral("ann@example.org")));
        w->MemoCc->setFocus();
        QTest::keyClicks(w->MemoCc, QStringLiteral("an"));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return w->cbLookup->isVisible(); }));
        FormsTest::Screenshot(w, QStringLiteral("compose-reply"));
        // Escape closes the lookup without choosing, and the field is then cleared; otherwise the
        // typed "an" would go out as a recipient.
        QTest::keyClick(w->MemoCc, Qt::Key_Escape);
        w->MemoCc->clear();
        QJsonObject checked;
        // The peer gets the text as UTF-8, two bytes each for ü and ß. The literal is split before
        // the "e", because "e" is also a hexadecimal digit and would be read as part of the
        // escape.
        EXPECT_TRUE(SendByKeys(w, checked).contains("\r\n> Gr\xc3\xbc\xc3\x9f" "e\r\n> \r\n> Bis Freitag!\r\n"));

        // A composer that starts styled answers in HTML with the pictures.
        main.Settings.Message.UseQuoteChar = false;
        main.Settings.Defaults.DefFormat = false;
        // These settings are changed before the second reply is opened, since they decide how a
        // new composer starts.
        main.Settings.Defaults.Format = cfStyled;
        w = reply();
        ASSERT_FALSE(w.isNull());
        // Both pictures of the original are taken over when the reply opens, before anything has
        // been typed.
        EXPECT_EQ(w->Model().InlineFiles.size(), 2);
        EXPECT_EQ(w->Model().Format, cfStyled);
        const QByteArray data = SendByKeys(w, checked);
        EXPECT_EQ(checked.value(QStringLiteral("cid_refs")).toInt(), 2) << "the pictures as related parts" << data.toStdString();
    });
}

// Threading headers of answers to a message that itself answered another: a
// reply carries In-Reply-To and References (the thread, then the message, each
// once); a forward carries neither the original's In-Reply-To nor its
// References, and keeps its paragraphs one blank line apart.
TEST_F(ComposerRoad, RepliesThreadAndForwardsKeepTheOriginalsText)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        TtwMailbox* in = main.GetSystemMailbox(mtIn);
        ASSERT_NE(in, nullptr);
        ASSERT_NE(StoreMessageText(*in, "From: Bob Brown <bob@example.org>\r\nTo: Ann Writer <ann@example.org>\r\n"
                                        "Subject: Re: Plans\r\nMessage-ID: <second@example.org>\r\n"
                                        "In-Reply-To: <first@example.org>\r\nReferences: <first@example.org>\r\n"
                                        "Date: Mon, 14 Dec 2026 08:00:00 +0000\r\nX-Account: Home\r\n\r\n"
                                        "First paragraph.\r\n\r\nSecond paragraph.\r\n"),
                  nullptr);
        QAbstractItemView* list = PickOnlyMessage(frame, QStringLiteral("In"));
        ASSERT_NE(list, nullptr);

        struct Answer {
            Qt::KeyboardModifiers Keys;
            Qt::Key Key;
            const char* Why;
        };
        // Both answers are made to the same selected message, the reply first; its composer has to
        // be gone before the forward opens, or the wait for exactly one window would fail.
        for (const Answer& answer : {Answer{Qt::ControlModifier, Qt::Key_R, "reply"},
                                     Answer{Qt::ControlModifier, Qt::Key_W, "forward"}}) {
            const bool reply = answer.Key == Qt::Key_R;
            frame.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
            list->setFocus();
            QTest::keyClick(list, answer.Key, answer.Keys);
            ASSERT_TRUE(FormsTest::WaitFor([&] { return Compose->Composers().size() == 1; })) << answer.Why;
            QPointer<TFrmCompose> w = Compose->Composers().first();
            ASSERT_TRUE(ComposerReady(w));
            // A reply takes its recipient from the original, while a forward has none until one is
            // typed.
            if (!reply) {
                w->MemoTo->setFocus();
                QTest::keyClicks(w->MemoTo, QStringLiteral("carl@example.org"));
            }
            QJsonObject checked;
            const QByteArray data = SendByKeys(w, checked);
            const QJsonObject headers = checked.value(QStringLiteral("headers")).toObject();
            if (reply) {
                EXPECT_EQ(headers.value(QStringLiteral("In-Reply-To")).toString(), QStringLiteral("<second@example.org>"));
                // The original refers to <first>, and the reply adds the original's own id behind
                // it: the oldest comes first and each appears once.
                EXPECT_EQ(headers.value(QStringLiteral("References")).toString(),
                          QStringLiteral("<first@example.org> <second@example.org>"))
                    << data.left(1500).toStdString();
                continue;
            }
            // Passes if the header is missing or names another message; only the id that the
            // original was answering is ruled out.
            EXPECT_NE(headers.value(QStringLiteral("In-Reply-To")).toString(), QStringLiteral("<first@example.org>"))
                << data.left(1500).toStdString();
            EXPECT_FALSE(headers.contains(QStringLiteral("References"))) << data.left(1500).toStdString();
            // Carriage returns are removed, so exactly two line feeds have to stand between the
            // paragraphs; an extra blank line would make three and fail.
            const QString text = checked.value(QStringLiteral("text")).toString().remove(u'\r');
            EXPECT_TRUE(text.contains(QStringLiteral("First paragraph.\n\nSecond paragraph."))) << text.toStdString();
        }
    });
}

// A draft saved with the signature and opened again from Draft keeps one
// signature, and one goes out. Once sent it has left Draft everywhere: the
// list, the status bar's count, the preview and its message file.
TEST_F(ComposerRoad, AReopenedDraftSendsOneSignatureAndLeavesDraft)
{
    RunProgram([&](TFrmMain& main, TFrmApp& frame) {
        const auto leftOpen = qScopeGuard([this] { qDeleteAll(Compose->Composers()); });
        ASSERT_NO_FATAL_FAILURE(UseSmtpPeer(main));
        main.Settings.Defaults.DefSig = false;
        // The settings and the signature file have to be in place before the composer opens,
        // because the signature is expected in its body from the start.
        main.Settings.Defaults.DefSigOn = true;
        ASSERT_TRUE(QDir().mkpath(main.SignaturesFolder));
        Write(main.SignaturesFolder + QStringLiteral("Default.txt"), "-- \r\nAnn's one signature\r\n");
        TtwMailbox* draft = main.GetSystemMailbox(mtDraft);
        ASSERT_NE(draft, nullptr);

        QPointer<TFrmCompose> w = NewComposer(frame);
        ASSERT_FALSE(w.isNull());
        ASSERT_EQ(w->Body->toPlainText().count(QStringLiteral("Ann's one signature")), 1);
        QTest::keyClicks(w->MemoTo, QStringLiteral("bob@example.org"));
        QTest::keyClick(w->MemoTo, Qt::Key_Tab);
        QTest::keyClicks(w->EditSubject, QStringLiteral("Kept for later"));
        w->Action(QStringLiteral("MenuSaveToDraft"))->trigger();
        ASSERT_EQ(draft->Items.CountLive(), 1);
        // The draft has just been saved, so the window is closed without a question that might
        // change what is stored.
        w->Model().CloseWithoutAsking = true;
        w->close();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return w.isNull(); }));
        const QString emlFolder = draft->GetPath(true);
        // The draft has exactly one message file on disk; the last check expects it to be gone
        // again.
        ASSERT_EQ(QDir(emlFolder).entryList({QStringLiteral("*.eml")}, QDir::Files).size(), 1);

        QAbstractItemView* list = PickOnlyMessage(frame, QStringLiteral("Draft"));
        ASSERT_NE(list, nullptr);
        ExecuteInternalCommand(QStringLiteral("menu/edit"), {});
        ASSERT_TRUE(FormsTest::WaitFor([&] { return Compose->Composers().size() == 1; }));
        w = Compose->Composers().first();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return w && w->isVisible(); }));
        // The stored body already contains the signature, so adding it again on opening would give
        // 2 here.
        EXPECT_EQ(w->Body->toPlainText().count(QStringLiteral("Ann's one signature")), 1)
            << w->Body->toPlainText().toStdString();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QJsonObject checked;
        const QByteArray data = SendByKeys(w, checked);
        const QString text = checked.value(QStringLiteral("text")).toString();
        const QString html = checked.value(QStringLiteral("html")).toString();
        // The signature may stand in the text part, the HTML part or both, so each is limited to
        // one and together they need at least one: 1 and 1 passes, 2 and 0 or 0 and 0 fails. The
        // search leaves out "Ann's", as an apostrophe can be written differently in HTML.
        EXPECT_LE(text.count(QStringLiteral("one signature")), 1) << text.toStdString();
        EXPECT_LE(html.count(QStringLiteral("one signature")), 1) << html.toStdString();
        EXPECT_GE(text.count(QStringLiteral("one signature")) + html.count(QStringLiteral("one signature")), 1)
            << data.toStdString();

        // The draft may be removed a little after the window has closed, so the test waits for it
        // before looking at the list.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return draft->Items.CountLive() == 0; }));
        // The mailbox and the visible list are checked separately, because a stale row could stay
        // in the view after the message is gone.
        EXPECT_EQ(list->model()->rowCount(), 0);
        TMailController* controller = MailUi->Controller();
        ASSERT_NE(controller, nullptr);
        // The status text is waited for too, since it may be renewed later than the list.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return controller->GetStatusMessage(5) == QStringLiteral("No messages"); }))
            << controller->GetStatusMessage(5).toStdString();
        EXPECT_EQ(controller->Windows()->PreviewItem(), nullptr) << "the preview no longer shows the sent draft";
        // Marking the entry deleted is not enough: the message file that was there after saving
        // has to be removed from the folder.
        EXPECT_TRUE(QDir(emlFolder).entryList({QStringLiteral("*.eml")}, QDir::Files).isEmpty())
            << "the draft's message file goes with it";
    });
}
