// Messages moved, copied and deleted as the selection of the message list,
// over real mailboxes of a whole run, and what a drop on a tab or a shortcut
// does by its folder.
#include "shell/tests/support/ControllerTestSupport.h"

#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsMessage.h"
#include "shell/CMessageDrops.h"
#include "shell/IMailStore.h"

#include <QBuffer>

namespace {

// Builds a small message from text and files it in the box. The subject also forms the Message-ID,
// so different subjects give different messages. With asNewMail set, the message also gets an
// entry in New Mail.
TIndexItem* File(IMailStore& store, TtwMailbox* box, const char* subject, bool asNewMail)
{
    QByteArray raw = QByteArray("From: <anna@example.org>\r\nTo: <me@example.org>\r\nSubject: ") + subject
                     + "\r\nMessage-ID: <" + subject + "@example.org>\r\n\r\nHello\r\n";
    // QBuffer works on raw through a pointer, so raw must stay alive until the message has been
    // read.
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    TmsMessage message;
    message.LoadFromStream(buffer);
    return store.LocalTree().FileMessage(box, message, asNewMail, asNewMail);
}

// Subjects of the live entries.
QStringList Subjects(TtwMailbox* box)
{
    // A null box, or one whose index does not load, gives an empty list. Entries marked Deleted
    // are skipped, as Items may still hold them.
    QStringList subjects;
    if (box && box->EnsureIndexLoaded())
        for (const TIndexItem* entry : box->Items)
            if (!entry->Deleted)
                subjects << entry->Subject;
    return subjects;
}

} // namespace

class MessageDrops : public ControllerTest {};

TEST_F(MessageDrops, SelectionMovesCopiesAndDeletes)
{
    // The steps that need live mailboxes run inside this callback; the mailbox files are checked
    // after Run has returned.
    EXPECT_EQ(Run({}, [&](TFrmMain& main) {
                  IMailStore& store = *main.MailStore();
                  TtwMailbox* in = store.SystemMailbox(mtIn);
                  TtwMailbox* sent = store.SystemMailbox(mtSent);
                  TtwMailbox* trash = store.SystemMailbox(mtTrash);
                  TtwMailbox* newMail = store.SystemMailbox(mtNewMail);
                  TtwMailbox* work = store.CreateMailbox(QStringLiteral("Work"));
                  // A failed ASSERT in here leaves only the lambda, so the checks after Run are
                  // still carried out.
                  ASSERT_TRUE(in && sent && trash && newMail && work);
                  TIndexItem* a = File(store, in, "A", false);
                  TIndexItem* b = File(store, in, "B", false);
                  // C is the only one filed as new mail, so New Mail gets exactly one entry. It is
                  // also the last one in In, which the upload check relies on.
                  ASSERT_TRUE(File(store, in, "C", true));
                  ASSERT_TRUE(a && b);
                  QList<TIndexItem*> selection;
                  // The window asks for the selection through a reference to the local list, so
                  // assigning selection is enough to aim the next command.
                  main.SelectedMessages = [&] { return selection; };

                  selection = {a};
                  EXPECT_TRUE(main.MoveSelected(work));
                  EXPECT_EQ(Subjects(work), QStringList({"A"}));
                  EXPECT_EQ(Subjects(in), QStringList({"B", "C"}));

                  selection = {b};
                  EXPECT_TRUE(main.CopySelected(sent));
                  EXPECT_EQ(Subjects(sent), QStringList({"B"}));
                  EXPECT_EQ(Subjects(in), QStringList({"B", "C"})) << "a copy leaves the source";

                  // Deleting goes to Trash; in Trash it is for good.
                  EXPECT_TRUE(main.DeleteSelected());
                  // The copy left the selection on b, so the delete took B out of In and not out
                  // of Sent.
                  EXPECT_EQ(Subjects(in), QStringList({"C"}));
                  EXPECT_EQ(Subjects(trash), QStringList({"B"}));
                  selection = {trash->Items.first()};
                  EXPECT_TRUE(main.DeleteSelected());
                  EXPECT_TRUE(Subjects(trash).isEmpty());

                  // Of New Mail only the link goes.
                  ASSERT_EQ(newMail->Items.size(), 1);
                  // This entry is the link made when C was filed. Deleting it must leave the
                  // message itself in In.
                  selection = {newMail->Items.first()};
                  EXPECT_TRUE(main.DeleteSelected());
                  EXPECT_TRUE(Subjects(newMail).isEmpty());
                  EXPECT_EQ(Subjects(in), QStringList({"C"}));

                  // Server folders take uploads through their online folders only.
                  work->StoreType = stIMAP;
                  selection = {in->Items.last()};
                  // Work is a local folder that only poses as IMAP through its StoreType. The
                  // refused move must leave C where it was.
                  EXPECT_FALSE(main.MoveSelected(work));
                  // Restored at once, so the rest of the run treats Work as local again.
                  work->StoreType = stLocal;
                  EXPECT_EQ(Subjects(in), QStringList({"C"}));
                  // The callback refers to the local selection, which ends with this lambda, so it
                  // is removed first.
                  main.SelectedMessages = nullptr;
              }),
              0);
    const QString mail = DataFolder() + QStringLiteral("Mail/");
    EXPECT_TRUE(ReadAll(mail + QStringLiteral("Work.mbx")).contains("Subject: A"));
    // B was deleted from In and then from Trash, so finding it here shows that the copy has a text
    // of its own.
    EXPECT_TRUE(ReadAll(mail + QStringLiteral("Sent.mbx")).contains("Subject: B"));
}

TEST(MessageDropRules, ByFolder)
{
    struct TCase {
        const char* Name;
        int Type;
        int Store;
        bool Virtual;
        bool Ctrl;
        TMessageDrop OnTab, OnShortcut;
    };
    using D = TMessageDrop;
    // Ctrl turns a drop into a copy, even on Trash. Tab and shortcut part ways in two rows: a POP3
    // folder refuses on its tab but is ignored on its shortcut, and search results do the reverse.
    const TCase cases[] = {
        {"folder", mtUser, stLocal, false, false, D::Move, D::Move},
        {"folder with Ctrl", mtUser, stLocal, false, true, D::Copy, D::Copy},
        {"Trash", mtTrash, stLocal, false, false, D::Delete, D::Delete},
        {"Trash with Ctrl", mtTrash, stLocal, false, true, D::Copy, D::Copy},
        {"IMAP folder", mtUser, stIMAP, false, false, D::Refuse, D::Refuse},
        {"POP3 folder", mtUser, stPOP3, false, false, D::Refuse, D::Ignore},
        {"search results", mtSearch, stLocal, true, false, D::Ignore, D::Refuse},
    };
    TtwMailboxes level; // no folder: nothing is written
    for (const TCase& c : cases) {
        // The folder keeps company with level, which is declared outside the loop so that it
        // outlives each folder built on it.
        TtwMailbox folder(&level, quint8(c.Store), quint8(c.Type), QString::fromLatin1(c.Name));
        folder.Virtual = c.Virtual;
        EXPECT_EQ(TabMessageDrop(&folder, c.Ctrl), c.OnTab) << c.Name;
        EXPECT_EQ(ShortcutMessageDrop(&folder, c.Ctrl), c.OnShortcut) << c.Name;
    }
    // With no folder under the pointer, both rules ignore the drop and do not refuse it.
    EXPECT_EQ(TabMessageDrop(nullptr, false), D::Ignore);
    EXPECT_EQ(ShortcutMessageDrop(nullptr, false), D::Ignore);
}
