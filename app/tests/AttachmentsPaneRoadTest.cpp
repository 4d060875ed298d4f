// The preview pane's attachments in the running program: a right click on a
// part's row drops the part menu; Save and Open writes the part into the
// attachments folder (asking before overwriting) and opens it; Save
// Attachment As writes where the user chose and opens nothing.
#include "FindWidget.h"
#include "MessageListRows.h"
#include "MailUiFrameTest.h"
#include "ViewerTestSupport.h"

#include "app/tests/StoredMessages.h"
#include "foundation/IUiPrompts.h"
#include "foundation/tests/support/RecordingOpener.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/CInternalCommand.h"
#include "mail/ui/CMailController.h"
#include "shell/IMailStore.h"
#include "shell/CSkinTable.h"
#include "shell/CSkinnedWindows.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FSkinProcedures.h"

#include <QAction>
#include <QBuffer>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>

namespace {

// Works with a message's attachments in the preview, from the rows of the pane to the links and
// tabs of the page. A typical test stores a hand-written message in the mailbox In, clicks its row
// and waits until the preview shows it, then sends real menu, key or mouse events. A
// TRecordingOpener, where one is declared, collects the paths the program asks to have opened.
// Where a question is expected, its answer is queued before the step that raises it, because the
// message box blocks that step. The results are read from the files on disk and from the widgets.
class AttachmentsPaneRoad : public MailUiFrameTest {
protected:
    // The preview showing the one message of In, which has a text part.
    TFrmMsg* ShowMessageWithPart(TFrmMain& main, TFrmApp& frame)
    {
        // The first part has no file name and is the message text. The second, "notes.txt", is the
        // one attachment, hence the single row awaited below.
        QByteArray text = "From: Ann Example <ann@example.org>\r\nTo: bob@example.org\r\nSubject: With part\r\n"
                          "Message-ID: <withpart@example.org>\r\nMIME-Version: 1.0\r\n"
                          "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
                          "See the notes.\r\n--b\r\nContent-Type: text/plain; name=\"notes.txt\"\r\n"
                          "Content-Disposition: attachment; filename=\"notes.txt\"\r\n\r\nfirst notes\r\n--b--\r\n";
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")), text);
        // Switched on before the message is clicked, so that the pane is there when the preview
        // first shows it.
        main.Settings.Mail.ViewAttach = true;
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        // A failure is handed back as nullptr, since an ASSERT cannot be used in a function that
        // returns a value. The callers assert on it.
        if (!preview || !FormsTest::WaitFor([&] { return preview->AttachList()->topLevelItemCount() == 1; }))
            return nullptr;
        return preview;
    }

    // A right click on the part's row, then the part menu's entry.
    static void RunPartCommand(TFrmMsg& preview, const QString& caption)
    {
        // Uses the first row, so the message must have its part there. The menu does not block: it
        // is open when sendEvent returns, and its entry is then run by key.
        QTreeWidget* list = preview.AttachList();
        const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The row of a part must bring up PopupPart. Stored files have a menu of their own,
        // PopupAttach.
        ASSERT_EQ(menu, preview.PopupPart);
        QAction* entry = nullptr;
        // The caption has to match exactly, including any "&" or dots that the action's text
        // contains.
        for (QAction* a : menu->actions())
            if (a->text() == caption)
                entry = a;
        ASSERT_NE(entry, nullptr) << caption.toStdString();
        menu->setActiveAction(entry);
        QTest::keyClick(menu, Qt::Key_Return);
    }
};

} // namespace

TEST_F(AttachmentsPaneRoad, ThePartMenuSavesAndOpensThePart)
{
    // Declared outside the run, so that it is in place for as long as the program lives.
    TRecordingOpener opener;
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMsg* preview = ShowMessageWithPart(main, frame);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->AttachPane()->isVisible());
        FormsTest::Screenshot(&frame, QStringLiteral("attachments-pane"));

        // The path the part is expected at, under its own name in the attachments folder. It also
        // appears in the question asked later.
        const QString saved = QDir(main.AttachFolder).filePath(QStringLiteral("notes.txt"));
        RunPartCommand(*preview, QStringLiteral("Save and Open Attachment"));
        // Opened without waiting: the command has to have written the file by the time the menu's
        // key press returns.
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << saved.toStdString();
        // trimmed() makes the comparison independent of a line end left over from before the
        // boundary.
        EXPECT_EQ(file.readAll().trimmed(), QByteArray("first notes"));
        // The mask keeps the read bits of group and others, and the result must be empty: nobody
        // but the owner may read the saved part.
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        file.close();
        EXPECT_EQ(opener.Opened(5000), QStringList{saved});

        // Again: the file is there, the question comes first; No keeps it unopened.
        FormUi->ModalPrompts = true;
        QString question;
        // Queued before the command, which does not return until its question has been answered.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            question = box->text();
            box->button(QMessageBox::No)->click();
        });
        RunPartCommand(*preview, QStringLiteral("Save and Open Attachment"));
        FormUi->ModalPrompts = false;
        // The question names the full path of the file, so the user can tell which one would be
        // overwritten.
        EXPECT_EQ(question, QStringLiteral("File already exists:\r\n%1\r\nOverwrite?").arg(saved));
        // Nothing marks an opening that does not come: one would be asked for within the turn.
        FormsTest::Turn(300);
        EXPECT_EQ(opener.Opened().size(), 1) << "not opened again";

        QTemporaryDir chosen;
        const QString target = chosen.filePath(QStringLiteral("kept.txt"));
        QString offered;
        // Stands in for the file dialog: it notes the name that would be offered and returns the
        // chosen path.
        preview->AskSavePath = [&](const QString&, const QString& name) {
            offered = name;
            return target;
        };
        RunPartCommand(*preview, QStringLiteral("Save Attachment As..."));
        // The name offered is the part's own, even though the user then picks "kept.txt".
        EXPECT_EQ(offered, QStringLiteral("notes.txt"));
        EXPECT_TRUE(QFileInfo::exists(target));
        // As above: no later event follows an opening that does not come.
        FormsTest::Turn(300);
        EXPECT_EQ(opener.Opened().size(), 1) << "Save As opens nothing";

        EXPECT_EQ(preview->PartTag, 0) << "each command uses the tag up";
    });
}

// "Show Attachments Pane" in the View menu hides the pane and shows it again.
TEST_F(AttachmentsPaneRoad, TheViewMenuShowsAndHidesThePane)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMsg* preview = ShowMessageWithPart(main, frame);
        ASSERT_NE(preview, nullptr);
        QAction* item = frame.findChild<QAction*>(QStringLiteral("ViewAttachments1"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(preview->AttachPane()->isVisible());
        // One trigger has to change three things together: the stored setting, the menu's check
        // mark and the pane itself. The second trigger takes the check mark and the pane back.
        item->trigger();
        EXPECT_FALSE(main.Settings.Mail.ViewAttach);
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE(preview->AttachPane()->isVisible());
        item->trigger();
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(preview->AttachPane()->isVisible());
    });
}

// A message carrying scripts offers to install them: after the question each
// ".tav" part (in any case) lands in the scripts folder, owner-only; a
// second install asks before overwriting, and No keeps the first.
TEST_F(AttachmentsPaneRoad, AttachedScriptsInstallIntoTheScriptsFolder)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        // Three scripts, one for each rule: "hello.tav" is the plain case, "second.TAV" has its
        // extension in capitals, and "../escape.tav" tries to leave the folder through its name.
        QByteArray text = "From: Ann Example <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Scripts\r\n"
                          "Message-ID: <scripts@example.org>\r\nMIME-Version: 1.0\r\n"
                          "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
                          "Two scripts.\r\n--b\r\nContent-Type: text/plain; name=\"hello.tav\"\r\n"
                          "Content-Disposition: attachment; filename=\"hello.tav\"\r\n\r\nfirst version\r\n"
                          "--b\r\nContent-Type: text/plain; name=\"second.TAV\"\r\n"
                          "Content-Disposition: attachment; filename=\"second.TAV\"\r\n\r\nsecond\r\n"
                          "--b\r\nContent-Type: text/plain; name=\"../escape.tav\"\r\n"
                          "Content-Disposition: attachment; filename=\"../escape.tav\"\r\n\r\nescape\r\n--b--\r\n";
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")), text);
        const QString scripts = main.ScriptsFolder;
        ASSERT_FALSE(scripts.isEmpty());
        auto* preview = ClickInsOnlyMessage(frame);
        ASSERT_TRUE(preview);
        // The panel is what the test clicks to install, so it waits until the preview has found
        // the scripts and shows it.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return preview->PnlInstallScripts->isVisible(); }));

        FormUi->ModalPrompts = true;
        // Each question gets the next answer, in order.
        QStringList asked;
        // Used up from the front. It must hold one answer for every question that comes, in the
        // order they are asked.
        QList<QMessageBox::StandardButton> answers;
        // Answers the open message box, if there is one, and queues itself again for as long as
        // answers are left. That condition also keeps takeFirst() away from an empty list. The
        // timer fires inside the message box's own event loop, which is how a blocking question
        // gets its answer.
        std::function<void()> poll = [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Keeps the text up to the first "!", which is enough to recognise the question.
                asked << box->text().section(u'!', 0, 0);
                box->button(answers.takeFirst())->click();
            }
            if (!answers.isEmpty())
                QTimer::singleShot(10, poll);
        };
        // Has to be called before the click that raises the questions, because that click does not
        // return until they have been answered.
        const auto answer = [&](QList<QMessageBox::StandardButton> given) {
            answers = given;
            QTimer::singleShot(0, poll);
        };
        answer({QMessageBox::Yes});
        QTest::mouseClick(preview->PnlInstallScripts, Qt::LeftButton);
        EXPECT_EQ(asked, QStringList{QStringLiteral("Attached script(s) are about to be installed")});
        QFile installed(scripts + QStringLiteral("hello.tav"));
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
        EXPECT_EQ(installed.readAll().trimmed(), QByteArray("first version"));
        // Besides the read bits of group and others, this mask includes the owner's execute bit:
        // an installed script must not be an executable file.
        EXPECT_EQ(installed.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOwner),
                  QFileDevice::Permissions());
        installed.close();
        EXPECT_TRUE(QFileInfo::exists(scripts + QStringLiteral("second.TAV"))) << "the extension in any case";
        // A name climbing out of the folder is installed under its cleaned name, inside.
        EXPECT_FALSE(QFileInfo::exists(scripts + QStringLiteral("../escape.tav")));
        // The exact cleaned name is left open and the test looks for anything ending in
        // "escape.tav". Hidden files are included because the cleaned name could begin with a dot.
        const QStringList inside = QDir(scripts).entryList({QStringLiteral("*escape.tav")}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(inside.size(), 1) << QDir(scripts).entryList().join(u',').toStdString();

        // Again: Yes to installing, No to overwriting each.
        QFile changed(scripts + QStringLiteral("hello.tav"));
        // The installed script is given other content first. If the second install overwrote it,
        // "first version" would be back in the file.
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write("kept\n");
        changed.close();
        asked.clear();
        // One Yes for the install and a No for each of the three scripts, which makes the four
        // questions counted below.
        answer({QMessageBox::Yes, QMessageBox::No, QMessageBox::No, QMessageBox::No});
        QTest::mouseClick(preview->PnlInstallScripts, Qt::LeftButton);
        EXPECT_EQ(asked.size(), 4) << asked.join(u'|').toStdString();
        ASSERT_TRUE(changed.open(QIODevice::ReadOnly));
        EXPECT_EQ(changed.readAll(), QByteArray("kept\n")) << "No keeps the installed one";
        FormUi->ModalPrompts = false;
    });
}

// A message listing a stored file before its parts: a click on the second
// part's link in the page drops the part menu for that part, and Save and
// Open opens that part (not the first, nor nothing).
TEST_F(AttachmentsPaneRoad, APartLinkNextToAStoredFileOpensItsOwnPart)
{
    TRecordingOpener opener;
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        // This file lies in the attachments folder and is named by a header of the message, so it
        // is listed ahead of the message's own parts.
        const QString stored = QDir(main.AttachFolder).filePath(QStringLiteral("report.txt"));
        ASSERT_TRUE(QDir().mkpath(main.AttachFolder));
        QFile file(stored);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("stored\n");
        file.close();
        // Three sources with different contents, "stored", "first part" and "second part", so the
        // text of the opened file tells which of them was taken.
        const QByteArray text = "From: Ann Example <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Both\r\n"
                                "Message-ID: <both@example.org>\r\nX-Tavo-Attachment: "
                                + stored.toUtf8()
                                + "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                                  "--b\r\nContent-Type: text/plain\r\n\r\nTwo parts.\r\n"
                                  "--b\r\nContent-Type: text/plain; name=\"a.txt\"\r\n"
                                  "Content-Disposition: attachment; filename=\"a.txt\"\r\n\r\nfirst part\r\n"
                                  "--b\r\nContent-Type: text/plain; name=\"b.txt\"\r\n"
                                  "Content-Disposition: attachment; filename=\"b.txt\"\r\n\r\nsecond part\r\n--b--\r\n";
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")), text);
        // With the pane switched off, the page itself lists the parts as links, and it is such a
        // link that the test clicks.
        main.Settings.Mail.ViewAttach = false;
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        ASSERT_NE(preview, nullptr);
        TMessageViewer& viewer = preview->Viewer();
        QVariantList box;
        // Asks the page for the centre of the link whose text ends in "b.txt" and gets two
        // numbers, x and y. No link or no answer from the script gives an empty list. The result
        // is then false and WaitFor tries again.
        const auto findLink = [&] {
            box = FormsTest::FrameScriptValue(
                      viewer.Html(),
                      QStringLiteral("(function(){var l=tavoAll('a[href^=\"tavomessagepart:\"]');"
                                     "for(var i=0;i<l.length;i++){var e=l[i];if(/b\\.txt$/.test(e.textContent))return tavoCentre(e);}"
                                     "return [];})()"),
                      1000)
                      .value_or(QVariant())
                      .toList();
            return box.size() == 2;
        };
        ASSERT_TRUE(FormsTest::WaitFor(findLink, 15000)) << "the page lists b.txt as a part link";
        // The web view passes its input on to an inner widget, its focus proxy, so the mouse
        // events have to go there.
        QWidget* page = viewer.Html().View()->focusProxy();
        ASSERT_NE(page, nullptr);
        const QPoint at(int(box[0].toDouble()), int(box[1].toDouble()));
        // The pointer is moved onto the link before the click, as a real mouse would be.
        QTest::mouseMove(page, at);
        QTest::mouseClick(page, Qt::LeftButton, {}, at);
        // The click is handled by the page and the menu follows later, so the test waits for it.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return QApplication::activePopupWidget() == preview->PopupPart; }));
        // "b.txt" is the second attached part and has tag 2. The stored file listed before the
        // parts is not counted.
        EXPECT_EQ(preview->PartTag, 2);
        QAction* entry = nullptr;
        for (QAction* a : preview->PopupPart->actions())
            if (a->text() == QStringLiteral("Save and Open Attachment"))
                entry = a;
        ASSERT_NE(entry, nullptr);
        preview->PopupPart->setActiveAction(entry);
        QTest::keyClick(preview->PopupPart, Qt::Key_Return);
        const QStringList opened = opener.Opened(5000);
        ASSERT_EQ(opened.size(), 1);
        QFile part(opened.first());
        ASSERT_TRUE(part.open(QIODevice::ReadOnly)) << opened.first().toStdString();
        EXPECT_EQ(part.readAll().trimmed(), QByteArray("second part"));
    });
}

// Enter on a part's row opens it, as a double click does.
TEST_F(AttachmentsPaneRoad, EnterOpensAPart)
{
    TRecordingOpener opener;
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMsg* preview = ShowMessageWithPart(main, frame);
        ASSERT_NE(preview, nullptr);
        QTreeWidget* list = preview->AttachList();
        // The key acts on the current row, so the row is made current and the list given the focus
        // first.
        list->setCurrentItem(list->topLevelItem(0));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(opener.Opened(5000).size(), 1);
    });
}

// Dragging files out: the selected part row carries its file (written to the
// private folder, owner-only) as a file URL, as does the page's part link,
// which a left press on it arms; a stored file that the drop moved away
// shows as missing, and the result is on the status bar.
TEST_F(AttachmentsPaneRoad, RowsAndPartLinksDragOutAsFiles)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMsg* preview = ShowMessageWithPart(main, frame);
        ASSERT_NE(preview, nullptr);
        QTreeWidget* list = preview->AttachList();
        // Starts with nothing selected, for which there must be no drag data at all.
        list->clearSelection();
        EXPECT_EQ(preview->AttachmentDragData(), nullptr) << "no row, no drag";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        // The caller owns the returned object, so it is put into a unique_ptr. The drag data for
        // the link and for the stored file are held the same way.
        std::unique_ptr<QMimeData> rows(preview->AttachmentDragData());
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->urls().size(), 1);
        // The drag carries a file URL, so the part must already be on disk with its full content
        // when the data are made.
        QFile part(rows->urls().first().toLocalFile());
        ASSERT_TRUE(part.open(QIODevice::ReadOnly)) << part.fileName().toStdString();
        EXPECT_EQ(part.readAll().trimmed(), QByteArray("first notes"));
        EXPECT_EQ(part.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

        // The page's part link (listed in the page while the pane is off), under a real left press.
        main.Settings.Mail.ViewAttach = false;
        // Shown again from a separate copy, so that WriteMessage is not given the preview's own
        // message as its source. The pane is now off, which makes the page list the part as a
        // link.
        TmsMessage shown;
        shown.Assign(preview->OwnMessage());
        preview->WriteMessage(shown, preview->CommandItem(), true, false);
        TMessageViewer& viewer = preview->Viewer();
        QString href;
        QVariantList box;
        // Three values are expected here: the link's href, then x and y. An empty list means the
        // page does not have the link yet.
        const auto findLink = [&] {
            // A script sent while the page is replaced may never answer: ask again.
            box = FormsTest::FrameScriptValue(viewer.Html(),
                                              QStringLiteral("(function(){var e=tavoFind('a[href^=\"tavomessagepart:\"]');"
                                                             "if(!e)return [];return [e.getAttribute('href')].concat(tavoCentre(e));})()"),
                                              1000)
                      .value_or(QVariant())
                      .toList();
            return box.size() == 3;
        };
        ASSERT_TRUE(FormsTest::WaitFor(findLink, 15000));
        ASSERT_EQ(box.size(), 3) << "the page lists the part as a link";
        // The href is taken from the page because it holds a token. The same kind of link without
        // one, "tavomessagepart:1", must give nothing.
        href = box[0].toString();
        std::unique_ptr<QMimeData> link(preview->LinkDragData(href));
        ASSERT_NE(link, nullptr);
        ASSERT_EQ(link->urls().size(), 1);
        QFile linked(link->urls().first().toLocalFile());
        ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
        EXPECT_EQ(linked.readAll().trimmed(), QByteArray("first notes"));
        EXPECT_EQ(preview->LinkDragData(QStringLiteral("tavomessagepart:1")), nullptr) << "an untokened link drags nothing";
        EXPECT_EQ(preview->LinkDragData(QStringLiteral("file:///etc/passwd")), nullptr) << "nor a file outside our folders";

        QWidget* page = viewer.Html().View()->focusProxy();
        ASSERT_NE(page, nullptr);
        const QPoint at(int(box[1].toDouble()), int(box[2].toDouble()));
        QTest::mouseMove(page, at);
        // The page reports the link under the pointer some time after the move, so the press waits
        // until the viewer knows it.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return viewer.HoveredLink() == href; }));
        QTest::mousePress(page, Qt::LeftButton, {}, at);
        // The press arms the link for dragging. A release without a drag must disarm it again, or
        // a later movement could start one.
        EXPECT_EQ(preview->DragArmedLink(), href);
        QTest::mouseRelease(page, Qt::LeftButton, {}, at);
        EXPECT_TRUE(preview->DragArmedLink().isEmpty());

        // A stored file moved away by the drop.
        const QString stored = QDir(main.AttachFolder).filePath(QStringLiteral("plan.txt"));
        ASSERT_TRUE(QDir().mkpath(main.AttachFolder));
        QFile file(stored);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plan\n");
        file.close();
        TmsMessage message;
        QByteArray text = "From: ann@example.org\r\nSubject: Stored\r\nX-Tavo-Attachment: " + stored.toUtf8()
                          + "\r\n\r\nSee the plan.\r\n";
        // The buffer reads directly from text, so text must stay alive and unchanged until the
        // message has been loaded.
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        message.LoadFromStream(buffer);
        preview->WriteMessage(message, nullptr, true, false);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->topLevelItemCount() == 1; }));
        list->setCurrentItem(list->topLevelItem(0));
        std::unique_ptr<QMimeData> files(preview->AttachmentDragData());
        ASSERT_NE(files, nullptr);
        // A stored file is dragged as itself, under its real path, whereas a part is first written
        // out to a private file.
        EXPECT_EQ(files->urls(), QList<QUrl>{QUrl::fromLocalFile(stored)});
        QTemporaryDir desktop;
        // Plays the drop target, which moves the file away. The preview learns of it through the
        // next call.
        ASSERT_TRUE(QFile::rename(stored, desktop.filePath(QStringLiteral("plan.txt"))));
        // Given a move as the result, the preview has to look at the file again and mark the row
        // whose file is gone.
        preview->DropSourceAfterDrop(Qt::MoveAction);
        EXPECT_TRUE(list->topLevelItem(0)->text(0).contains(QStringLiteral("Attached file moved or deleted")))
            << list->topLevelItem(0)->text(0).toStdString();
        EXPECT_EQ(Bindings->Controller()->GetStatusMessage(6), QStringLiteral("Attachment moved"));
    });
}

// The attachment tabs: a part the page can show gets a tab; a click shows
// it in the page and the message tab brings the message back, the rows
// staying as they were. The narrow list layout puts the pane and the tabs
// below the page, the wide one at its right.
TEST_F(AttachmentsPaneRoad, ATabShowsItsPartAndTheLayoutPlacesTheTabs)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        // Set before the message is shown, so that the preview takes the narrow layout from the
        // start.
        main.Settings.Program.IndexNarrow = true;
        TFrmMsg* preview = ShowMessageWithPart(main, frame);
        ASSERT_NE(preview, nullptr);
        QTabBar* tabs = preview->PC;
        ASSERT_TRUE(FormsTest::WaitFor([&] { return tabs->isVisible(); }));
        // Tab 0 is the message and tab 1 the part, which is labelled "notes", without its
        // extension.
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("notes"));
        EXPECT_EQ(tabs->shape(), QTabBar::RoundedSouth) << "narrow layout: below the page";
        FormsTest::Screenshot(preview, QStringLiteral("message-window-tabs"));
        // Kept to be compared as a pointer at the end. A rebuilt list would have new items, even
        // if they looked the same.
        QTreeWidgetItem* row = preview->AttachList()->topLevelItem(0);
        TMessageViewer& viewer = preview->Viewer();
        // The message has to be on the page before the tab is clicked, so that its text can be
        // seen to go away.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return ViewerTest::PageText(viewer).contains(QStringLiteral("See the notes.")); }));

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        // ShownPart changes at once, with 0 for the message and 1 for the first part. The page
        // follows later and has to be awaited.
        EXPECT_EQ(preview->ShownPart(), 1);
        EXPECT_TRUE(FormsTest::WaitFor([&] {
            const QString page = ViewerTest::PageText(viewer);
            // Both conditions are needed: the part must take the place of the message and not be
            // added below it.
            return page.contains(QStringLiteral("first notes")) && !page.contains(QStringLiteral("See the notes."));
        })) << ViewerTest::PageText(viewer).toStdString();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        EXPECT_EQ(preview->ShownPart(), 0);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return ViewerTest::PageText(viewer).contains(QStringLiteral("See the notes.")); }));
        EXPECT_EQ(preview->AttachList()->topLevelItem(0), row) << "a tab switch does not rebuild the rows";

        main.Settings.Program.IndexNarrow = false;
        // Tells the open windows that the settings changed. The tabs' shape is checked without
        // waiting, so the new layout must be applied during the signal.
        Q_EMIT frame.SettingsApplied();
        EXPECT_EQ(tabs->shape(), QTabBar::RoundedEast) << "wide layout: at the page's right";
        EXPECT_LE(preview->AttachPane()->width(), 200);
    });
}

// A separate window's part files lie in the run's private folder (0700, not
// the shared temporary folder itself), owner-only, and go when the window closes.
TEST_F(AttachmentsPaneRoad, AWindowsPartFilesStayPrivateAndGoWithIt)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMsg* preview = ShowMessageWithPart(main, frame);
        ASSERT_NE(preview, nullptr);
        const QString run = main.TempFolder;
        // Canonical paths are compared, so a temporary folder reached through a symbolic link does
        // not pass for a different one.
        EXPECT_NE(QDir(run).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
        // The mask removes the owner's bits. Qt reports the current user's rights separately, so
        // those are removed as well, and what is left belongs to group and others and must be
        // empty.
        EXPECT_EQ(QFileInfo(run).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                   | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  QFileDevice::Permissions())
            << "the run's folder is the owner's alone";
        auto* pane = FindWidget<TMessageListPane>(frame);
        QTreeView* list = pane->View();
        // A double click on the row opens the message in a window of its own, beside the preview.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        TFrmMsg* window = nullptr;
        ASSERT_TRUE(FormsTest::WaitFor([&] {
            // The preview is a TFrmMsg too, so IsPreview() tells the two apart. The wait goes on
            // until the new window also has its attachment row, as the part file is asked for by
            // that row.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = dynamic_cast<TFrmMsg*>(w); m && !m->IsPreview() && m->isVisible())
                    window = m;
            return window && window->AttachList()->topLevelItemCount() == 1;
        }));
        const QString part = window->PartFile(0);
        ASSERT_FALSE(part.isEmpty());
        // The file must lie below the run's folder, not just somewhere in the temporary folder.
        EXPECT_TRUE(part.startsWith(run)) << part.toStdString();
        EXPECT_EQ(QFileInfo(part).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        // Noted before the window closes. This folder is the window's own and must go with it,
        // while the run's folder has to remain.
        const QString folder = QFileInfo(part).path();
        window->close();
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !QFileInfo::exists(part) && !QFileInfo::exists(folder); }))
            << "the window's files went with it";
        EXPECT_TRUE(QFileInfo(run).isDir()) << "the run's folder stays for the others";
    });
}

// The window takes the skin: the attachment rows on the page colour in the
// index font, and again when the program's skin changes.
TEST_F(AttachmentsPaneRoad, ThePaneTakesTheSkinsColours)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMsg* preview = ShowMessageWithPart(main, frame);
        ASSERT_NE(preview, nullptr);
        QTreeWidget* rows = preview->AttachList();
        // A reference, so the changes below are made in the program's own settings and not in a
        // copy.
        TSkin& skin = main.Settings.Skin;
        EXPECT_EQ(rows->palette().color(QPalette::Base), ToQColor(SkinTableColour(skin, 66)));
        EXPECT_EQ(rows->font().pointSize(), main.Settings.Program.IndexFontSize) << "the index font";
        // TextColour counts from table entry 42, so entry 66 is TextColour(24). The result is a
        // reference, and the assignment below changes the skin itself.
        TColor& page = skin.TextColour(66 - 42);
        page = 0x00336699;
        // Changing the skin's values repaints nothing by itself. This call passes the skin on to
        // the windows that take it.
        SkinnedWindows().Apply(skin);
        EXPECT_EQ(rows->palette().color(QPalette::Base), ToQColor(0x00336699));
        EXPECT_EQ(preview->TreeFollowup->palette().color(QPalette::Base), ToQColor(0x00336699));
        EXPECT_EQ(preview->TreeFollowup->palette().color(QPalette::WindowText), ToQColor(SkinTableColour(skin, 46)))
            << "the follow-up rows' line";
        EXPECT_EQ(preview->Viewer().Html().Background(), ToQColor(0x00336699)) << "the page's default background";
        // The open options popup and its button share the popup's colour.
        preview->ShowOptionsPopup();
        // While the popup is open its button shares the popup's colour, table entry 49. Once it is
        // hidden, the button goes back to the page colour.
        EXPECT_EQ(preview->PnlOptionsPopup->palette().color(QPalette::Window), ToQColor(SkinTableColour(skin, 49)));
        EXPECT_EQ(preview->PnlTopBtn->palette().color(QPalette::Window), ToQColor(SkinTableColour(skin, 49)));
        preview->HideOptionsPopup();
        EXPECT_EQ(preview->PnlTopBtn->palette().color(QPalette::Window), ToQColor(0x00336699));

        // Links, the popup's box, the part tabs, the buttons and the splitter follow a changed skin too.
        skin.TextColour(68 - 42) = 0x00112233;
        // The four new values all differ, so a widget that took the wrong entry would not match by
        // chance.
        skin.TextColour(65 - 42) = 0x00445566;
        skin.WndBack = 0x00203040;
        skin.SmallToolbarBack1 = 0x00506070;
        SkinnedWindows().Apply(skin);
        EXPECT_EQ(preview->Viewer().Html().LinkColour(), ToQColor(0x00112233));
        EXPECT_EQ(preview->PnlOptionsPopup->palette().color(QPalette::Dark), ToQColor(0x00445566));
        // A fresh tab bar given the same skin supplies the expected style sheet, so the test does
        // not have to repeat its text. The two buttons below serve in the same way.
        QTabBar tabs;
        SkinTabBar(&tabs, skin);
        EXPECT_EQ(preview->PC->styleSheet(), tabs.styleSheet());
        QToolButton option, top;
        SkinToolbarButton(&option, skin);
        SkinPanelButton(&top, skin);
        EXPECT_EQ(preview->BtnMonoFont->styleSheet(), option.styleSheet());
        EXPECT_EQ(preview->findChild<QToolButton*>(QStringLiteral("BtnFontLarger"))->styleSheet(), option.styleSheet());
        for (QToolButton* b : {preview->BtnJunk, preview->BtnGood, preview->BtnAddA, preview->BtnAddT})
            EXPECT_EQ(b->styleSheet(), top.styleSheet()) << b->objectName().toStdString();
        // Handle 0 of a QSplitter is always hidden. Handle 1, between the first two widgets, is
        // the one the user sees.
        QSplitterHandle* handle = preview->findChild<QSplitter*>(QStringLiteral("Splitter"))->handle(1);
        EXPECT_EQ(handle->palette().color(QPalette::Window), ToQColor(ApplySkinColour(skin)));
        EXPECT_EQ(preview->findChild<QToolButton*>(QStringLiteral("BtnFind"))->palette().color(QPalette::Button),
                  ToQColor(0x00336699));
        EXPECT_EQ(preview->MemoInstant->font().family(), main.Settings.Program.MessageFont);
        EXPECT_EQ(preview->MemoInstant->font().pointSize(), 8) << "the message font, small";
        // Compares just the beginning, the border rules for both states, because more follows
        // while the box has no focus.
        EXPECT_TRUE(preview->MemoInstant->styleSheet().startsWith(
            QStringLiteral("QPlainTextEdit { border: 1px solid %1; } QPlainTextEdit:focus { border-color: %2; }")
                .arg(CssColour(SkinTableColour(skin, 63)), CssColour(0x00445566))))
            << preview->MemoInstant->styleSheet().toStdString();
        const QString unfocused = preview->MemoInstant->styleSheet();
        preview->FocusInstantPanel();
        // The focused style sheet is the beginning of the unfocused one: gaining the focus drops
        // the rule at the end and keeps the border. The next check makes sure that something was
        // in fact dropped.
        EXPECT_TRUE(unfocused.startsWith(preview->MemoInstant->styleSheet())) << "typing keeps the line, not the grey";
        EXPECT_NE(unfocused, preview->MemoInstant->styleSheet());
        // Back to the unfocused look before the picture of the frame is taken.
        preview->UnfocusInstantPanel();
        FormsTest::Screenshot(&frame, QStringLiteral("message-window-skin"));
    });
}

// A stored file's row (an attachment the check saved into the attachments
// folder) is saved from the preview as a part is: its menu offers Save
// Attachment As, which writes the file's bytes where the user chose. A second
// "chart.png", kept as "chart1.png", shows and saves as "chart.png".
TEST_F(AttachmentsPaneRoad, AStoredFilesRowSavesItWhereTheUserChose)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        ASSERT_TRUE(QDir().mkpath(main.AttachFolder));
        const QString first = QDir(main.AttachFolder).filePath(QStringLiteral("chart.png"));
        const QString stored = QDir(main.AttachFolder).filePath(QStringLiteral("chart1.png"));
        // The length is given because the data are binary. It counts the 23 characters and the
        // closing zero byte of the literal, so the saved copy must keep a zero byte too.
        const QByteArray bytes("\x89PNG\r\n\x1a\n stored picture", 24);
        // The two files get different contents, so the final comparison shows which one was saved.
        // Leaving the loop body closes each file and writes it out.
        for (const QString& path : {first, stored}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(path == stored ? bytes : QByteArray("first"));
        }
        // The last header pairs the name on disk with the name to show, as in
        // "chart1.png/chart.png". The first file needs no such entry because its names are the
        // same.
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")),
                         "From: Ann Example <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Chart\r\n"
                         "Message-ID: <chart@example.org>\r\nX-Tavo-Attachment: " + first.toUtf8()
                             + "\r\nX-Tavo-Attachment: " + stored.toUtf8()
                             + "\r\nX-Tavo-Attachment-Name: chart1.png/chart.png\r\n\r\nThe chart.\r\n");
        main.Settings.Mail.ViewAttach = true;
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        ASSERT_NE(preview, nullptr);
        QTreeWidget* list = preview->AttachList();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return list->topLevelItemCount() == 2; }));
        // Both rows must begin with "chart.png": the first by its real name, the second through
        // the name header. The line break after it shows that the name ends there.
        for (int row : {0, 1})
            EXPECT_TRUE(list->topLevelItem(row)->text(0).startsWith(QStringLiteral("chart.png\n")))
                << list->topLevelItem(row)->text(0).toStdString();
        // Lies outside the attachments folder and does not exist yet, so its appearance shows that
        // the save took place.
        const QString target = Root() + QStringLiteral("/saved-chart.png");
        QString offered;
        preview->AskSavePath = [&](const QString&, const QString& name) {
            offered = name;
            return target;
        };
        // Row 1 is "chart1.png", the file whose shown name differs from its name on disk.
        const QPoint at = list->visualItemRect(list->topLevelItem(1)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A stored file has a different menu from a part, and the save entry must be in this one
        // too.
        ASSERT_EQ(menu, preview->PopupAttach);
        QAction* entry = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Save Attachment As..."))
                entry = a;
        ASSERT_NE(entry, nullptr) << "the stored file's menu saves it";
        menu->setActiveAction(entry);
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return QFileInfo::exists(target); }));
        // The name offered is the shown one, not the "chart1.png" on disk.
        EXPECT_EQ(offered, QStringLiteral("chart.png"));
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), bytes);
    });
}

// A file link in a message's page opens a stored attachment only after the
// question the attachment pane asks, and never hands out another file of the
// data folder, as "accounts.ini" would be.
TEST_F(AttachmentsPaneRoad, AFileLinkInTheMessageAsksAsThePaneDoes)
{
    TRecordingOpener opener;
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        const QString settings = QDir(main.DataFolder).filePath(QStringLiteral("accounts.ini"));
        // An accounts file the program has already written is left alone. One is made only if
        // there is none, so that the link has a real file to point to.
        if (!QFileInfo::exists(settings)) {
            QFile accounts(settings);
            ASSERT_TRUE(accounts.open(QIODevice::WriteOnly));
            accounts.write("[Home]\r\nPOPPass=secret\r\n");
        }
        const QString report = QDir(main.AttachFolder).filePath(QStringLiteral("report.pdf"));
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.close();
        // The page has one link to a file that must not be handed out and one to a stored
        // attachment. Their ids let the test click them by selector.
        const QByteArray text = "From: Ann Example <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Links\r\n"
                                "Message-ID: <filelinks@example.org>\r\nContent-Type: text/html\r\n\r\n<html><body>"
                                "<p><a id=\"settings\" href=\"" + QUrl::fromLocalFile(settings).toEncoded() + "\">settings</a></p>"
                                "<p><a id=\"report\" href=\"" + QUrl::fromLocalFile(report).toEncoded() + "\">report</a></p>"
                                "</body></html>\r\n";
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")), text);
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        ASSERT_NE(preview, nullptr);
        TMessageViewer& viewer = preview->Viewer();
        // The links can be clicked once the page has been loaded, and the word "report" on it
        // shows that.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return ViewerTest::PageText(viewer).contains(QLatin1String("report")); }, 30000));

        // The settings link first: had it asked or opened anything, that would
        // come before the report's question. Questions as the program binds them.
        TScopedBinding<SetUiPrompts> prompts(FormUi);
        FormUi->ModalPrompts = true;
        QStringList questions;
        // Queued before the clicks, and answers Yes so that the report really goes on to the
        // opener.
        FormsTest::WhenModal([&questions](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            questions << box->text();
            box->button(QMessageBox::Yes)->click();
        });
        ASSERT_TRUE(ViewerTest::ClickPage(viewer, QStringLiteral("#settings"), Qt::LeftButton));
        ASSERT_TRUE(ViewerTest::ClickPage(viewer, QStringLiteral("#report"), Qt::LeftButton));
        // The clicks are handled by the page and the question comes later, so it has to be
        // awaited.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return !questions.isEmpty(); }, 15000));
        EXPECT_TRUE(questions.first().contains(report)) << questions.join(u'|').toStdString();
        // The opener gets the path with its links resolved, hence the canonical form. A single
        // entry also shows that the settings file was not opened.
        EXPECT_EQ(opener.Opened(10000), QStringList{QFileInfo(report).canonicalFilePath()}) << "opened once asked";
        FormUi->ModalPrompts = false;
        // One question for two clicks: the settings link raised none, and the report was asked
        // about once.
        EXPECT_EQ(questions.size(), 1) << questions.join(u'|').toStdString();
        for (const QString& question : questions)
            EXPECT_FALSE(question.contains(QLatin1String("accounts.ini")));
    });
}
