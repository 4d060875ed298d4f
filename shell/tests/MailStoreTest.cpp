// The controller's mail store over whole runs: the system and view mailboxes
// and the user's folder tree made and found again, and messages filed by the
// store under the program's accounts landing in the right mailbox file with
// their index entries.
#include "shell/tests/support/ControllerTestSupport.h"

#include "mail/model/CAccounts.h"
#include "mail/model/CDownloadFiling.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CmsMessage.h"
#include "shell/IMailStore.h"

#include <QBuffer>

namespace {

// The bytes are taken by value because QBuffer works on a QByteArray it points to; the copy lives
// as long as the buffer, so a temporary from Mail() can be passed straight in. Both are gone on
// return, so the message must have read everything by then.
void Parse(TmsMessage& message, QByteArray raw)
{
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    message.LoadFromStream(buffer);
}

// The subject also becomes the left part of the Message-ID, so messages with different subjects
// get different ids. Each extra header must bring its own line end: "X-Account: Work\r\n" is
// followed directly by the "\r\n" that closes the header block.
QByteArray Mail(const char* subject, const char* extraHeaders = "")
{
    return QByteArray("From: Anna <anna@example.org>\r\nTo: <me@example.org>\r\nSubject: ") + subject
           + "\r\nDate: Mon, 2 Mar 2026 10:10:00 +0100\r\nMessage-ID: <" + subject + "@example.org>\r\n"
           + extraHeaders + "\r\nHello\r\n";
}

// Reads one level only, in its stored order, and does not go down into Children, so comparing the
// result with a list checks the order as well as the names.
QStringList Names(const TtwMailboxes& level)
{
    QStringList names;
    for (const TtwMailbox* mailbox : level.Mailboxes)
        names << mailbox->Name;
    return names;
}

} // namespace

class MailStore : public ControllerTest {};

// Both runs work on the same data folder and must give the same answers: run 0 starts from the
// four planted files, run 1 from whatever run 0 left behind.
TEST_F(MailStore, SystemMailboxesAndTheUserTreeAreMadeAndFoundAgain)
{
    // A user's tree left by an earlier run, Trash kept in one of its folders.
    const QString mail = DataFolder() + QStringLiteral("Mail/");
    // Empty files are enough to count as mailboxes. There is no "Old.mbx", so "Old" can only come
    // from the folder that holds Trash, while "Work" has both a file and a folder.
    for (const char* file : {"Work.mbx", "Work/Projects.mbx", "Old/Trash.mbx", "NewMail.tavosys.mbx"})
        Write(mail + QLatin1String(file), QByteArray());

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QStringList top, system, inner;
        QString trashPath, defaultMailbox;
        QList<int> groups;
        QMap<int, QString> held;
        // Results are copied out as strings and numbers and compared after Run has returned, so no
        // mailbox pointer is used outside the callback.
        EXPECT_EQ(Run({}, [&](TFrmMain& main) {
                      IMailStore& store = *main.MailStore();
                      top = Names(store.LocalTree());
                      system = Names(store.SystemTree());
                      // Without a root or its children the list stays empty, and the comparison
                      // further down fails instead of the callback crashing.
                      if (TtwMailbox* root = store.SystemMailbox(mtSpecialFolders); root && root->Children)
                          inner = Names(*root->Children);
                      // A type without a mailbox gets no entry at all, so it shows up as a
                      // difference in the map comparison.
                      for (int type : {mtIn, mtOut, mtDraft, mtSent, mtJunk, mtTrash, mtNewMail, mtSearch})
                          if (TtwMailbox* m = store.SystemMailbox(type))
                              held[type] = m->GetPath(false);
                      for (int group : {24, 23, 26})
                          if (TtwMailboxesCollection* c = store.Collection(group))
                              groups << c->GroupType;
                      // The name is asked for in the wrong case on purpose; the path that comes
                      // back must have the spelling on disk, with a backslash between the levels.
                      if (TtwMailbox* projects = store.FindMailbox(QStringLiteral("work\\PROJECTS")))
                          trashPath = projects->GetPath(false);
                      defaultMailbox = main.Settings.Program.DefaultMailbox;
                  }),
                  0);
        // Program folders first, then the user's, Junk Mail and Trash after them.
        EXPECT_EQ(top, QStringList({"Today.tavosys", "Contacts.tavosys", "Calendar.tavosys", "In", "Out", "Draft",
                                    "Sent", "Old", "Work", "Junk Mail", "Quickguide.tavosys", "Tasks.tavosys",
                                    "Year.tavosys", "Planner.tavosys"}));
        // The system tree is separate from the local one: its root must not turn up among the top
        // names above.
        EXPECT_EQ(system, QStringList({"System.tavosys"}));
        EXPECT_EQ(inner, QStringList({"Accounts.tavosys", "NewMail.tavosys", "Search.tavosys"}));
        EXPECT_EQ(groups, QList<int>({24, 23, 26}));
        EXPECT_EQ(trashPath, QStringLiteral("Work\\Projects"));
        // Trash is expected at "Old\Trash", where the planted file lies, which is also why the top
        // level lists no Trash.
        const QMap<int, QString> expected{{mtIn, "In"},           {mtOut, "Out"},       {mtDraft, "Draft"},
                                          {mtSent, "Sent"},       {mtJunk, "Junk Mail"}, {mtTrash, "Old\\Trash"},
                                          {mtNewMail, "NewMail.tavosys"}, {mtSearch, "Search.tavosys"}};
        EXPECT_EQ(held, expected);
        EXPECT_EQ(defaultMailbox, QStringLiteral("In"));
        // NewMail.tavosys.mbx is not in this list because the test wrote it itself; these six had
        // to be made by the program.
        for (const char* file : {"In.mbx", "Out.mbx", "Draft.mbx", "Sent.mbx", "Junk Mail.mbx", "Search.tavosys.mbx"})
            EXPECT_TRUE(Exists(mail + QLatin1String(file))) << file;
        EXPECT_FALSE(Exists(mail + QStringLiteral("Trash.mbx"))) << "Trash lives in Old";
    }
}

TEST_F(MailStore, MessagesFiledThroughTheHostLandInTheirMailbox)
{
    // First run: an account whose mail goes to "Work\Projects", and three messages.
    int newMailLinks = -1;
    EXPECT_EQ(Run({}, [&](TFrmMain& main) {
                  auto account = std::make_unique<TtwAccount>();
                  account->Name = QStringLiteral("Work");
                  account->Email = QStringLiteral("me@example.org");
                  // Nothing in this test creates that folder, so filing the first message has to
                  // make "Work" and "Projects" on the way.
                  account->Mailbox = QStringLiteral("Work\\Projects");
                  account->Modified = true;
                  main.Accounts()->Add(std::move(account));

                  TmsMessage fetched, stray, sent;
                  Parse(fetched, Mail("Fetched", "X-Account: Work\r\n"));
                  // An ASSERT inside the callback leaves only the callback. The test body goes on
                  // with newMailLinks still at -1, so the count check below fails too.
                  ASSERT_NE(FileDownloadedMessage(fetched), nullptr);
                  // No matching account: the program's In.
                  Parse(stray, Mail("Stray", "X-Account: Nobody\r\n"));
                  ASSERT_NE(FileDownloadedMessage(stray), nullptr);
                  // Filed without events (a sent copy): no New Mail link.
                  Parse(sent, Mail("Sent copy"));
                  TtwMailbox* sentBox = MailStoreHost().GetSystemMailbox(QStringLiteral("Sent"));
                  ASSERT_NE(main.MailStore()->LocalTree().FileMessage(sentBox, sent, false, false), nullptr);
                  newMailLinks = main.MailStore()->SystemMailbox(mtNewMail)->Items.size();
              }),
              0);
    // Fetched and Stray add one link each and the sent copy none, which makes 2 from three filed
    // messages.
    EXPECT_EQ(newMailLinks, 2);
    const QString mail = DataFolder() + QStringLiteral("Mail/");
    // The files are read once the controller's run is over, so the messages must have reached the
    // disk and not just the mailbox objects.
    EXPECT_TRUE(ReadAll(mail + QStringLiteral("Work/Projects.mbx")).contains("Subject: Fetched"));
    EXPECT_TRUE(ReadAll(mail + QStringLiteral("In.mbx")).contains("Subject: Stray"));
    EXPECT_TRUE(ReadAll(mail + QStringLiteral("Sent.mbx")).contains("Subject: Sent copy"));
    for (const char* index : {"Work/Projects.idb", "In.idb", "Sent.idb", "NewMail.tavosys.idb"})
        EXPECT_TRUE(Exists(mail + QLatin1String(index))) << index;

    // Second run: the entries come back from the indexes, the links find their sources.
    QStringList projects, links;
    bool unread = false;
    EXPECT_EQ(Run({}, [&](TFrmMain& main) {
                  TtwMailbox* box = main.MailStore()->FindMailbox(QStringLiteral("Work\\Projects"));
                  ASSERT_NE(box, nullptr);
                  // The index has to be loaded before Items is read, or the entries of the first
                  // run might not be there yet.
                  ASSERT_TRUE(box->EnsureIndexLoaded());
                  for (const TIndexItem* entry : box->Items) {
                      projects << entry->Subject;
                      // Keeps the flag of the last entry only; that is enough because the list
                      // check below allows just one entry.
                      unread = entry->Unread;
                  }
                  TtwMailbox* newMail = main.MailStore()->SystemMailbox(mtNewMail);
                  // Looked at without calling EnsureIndexLoaded first, since that call would hide
                  // a start that had left the list unloaded.
                  EXPECT_TRUE(newMail->IndexLoaded) << "loaded by the start";
                  for (const TIndexItem* link : newMail->Items) {
                      // A link whose source was not found again gives an empty path, so its text
                      // ends after " in " and the comparison fails.
                      const auto* source = dynamic_cast<const TtwMailbox*>(link->SourceMailbox);
                      links << link->Subject + QStringLiteral(" in ") + (source ? source->GetPath(false) : QString());
                  }
              }),
              0);
    EXPECT_EQ(projects, QStringList({"Fetched"}));
    EXPECT_TRUE(unread);
    EXPECT_EQ(links, QStringList({"Fetched in Work\\Projects", "Stray in In"}));
}

// With no account at all a downloaded message goes to In as nobody's: the
// name it carried is dropped, not kept for an account that does not exist.
TEST_F(MailStore, ADownloadWithoutAnyAccountGoesToInWithoutItsAccountName)
{
    EXPECT_EQ(Run({}, [&](TFrmMain& main) {
                  // The case depends on an empty account list, so it is checked before anything is
                  // filed.
                  ASSERT_EQ(main.Accounts()->Count(), 0);
                  TmsMessage stray;
                  Parse(stray, Mail("Nobody's", "X-Account: Gone\r\n"));
                  ASSERT_NE(FileDownloadedMessage(stray), nullptr);
              }),
              0);
    const QByteArray in = ReadAll(DataFolder() + QStringLiteral("Mail/In.mbx"));
    EXPECT_TRUE(in.contains("Subject: Nobody's"));
    // The search covers the whole mailbox file, so the header may not survive anywhere in it,
    // whatever account name it carries.
    EXPECT_FALSE(in.contains("X-Account")) << in.constData();
}
