// Folder trees on disk: scanning, sorting, lookups, renames and moves that
// may fail half-way, deletion and the summary export.
#include "MailboxTools.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/tests/support/CRecordingStoreHost.h"
#include "mail/model/CmsMessage.h"
#include "SorlaTestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Appends one line per mailbox, indented two spaces per depth, with its name and its path in
// brackets, then descends before going on to the next sibling. D inside A and B becomes "    D
// [A\B\D]". Children is null for a mailbox without a level below it, hence the check.
void PrintLevel(const TtwMailboxes& level, int depth, QString& out)
{
    for (const TtwMailbox* mailbox : level.Mailboxes) {
        out += QString(depth * 2, u' ') + mailbox->Name + QStringLiteral(" [") + mailbox->GetPath(false)
               + QStringLiteral("]\n");
        if (mailbox->Children)
            PrintLevel(*mailbox->Children, depth + 1, out);
    }
}

QString PrintTree(const TtwMailboxes& tree)
{
    QString out;
    PrintLevel(tree, 0, out);
    return out;
}

// Gives the relative paths of all files and folders below a folder, hidden ones included, one per
// line; an empty folder gives an empty string. The iterator promises no order, so the list is
// sorted to make two snapshots comparable. Only names are compared this way, not contents.
QString FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files.join(u'\n');
}

class MailboxTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The mail root sits one step below the temporary folder, which leaves room beside it for
        // an export target and lets a test see whether the root itself was removed.
        Root = Dir.filePath(QStringLiteral("Mail"));
        QDir().mkpath(Root);
    }

    // Fills Root by running the shell script and waits for it to end. It has to come before
    // LoadFromDirectory, which builds the tree from what is on disk at that moment.
    void MakeFixture()
    {
        QProcess script;
        script.start(QStringLiteral("/bin/bash"),
                     {SORLA_TEST_DATA + QStringLiteral("/make_tree.sh"), Root});
        ASSERT_TRUE(script.waitForFinished(10000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().constData();
    }

    // The order of these members counts: they are destroyed from the bottom up, so the tree goes
    // first, while its folder still exists and the store host is still bound.
    TRecordingStoreHost Host;
    TScopedStoreHost Bound{&Host};
    QTemporaryDir Dir;
    QString Root;
    TtwMailboxes Tree;
};

} // namespace

TEST_F(MailboxTreeTest, ScannedFixturePrintsTheGoldenTree)
{
    MakeFixture();
    Tree.LoadFromDirectory(Root);
    EXPECT_EQ(PrintTree(Tree), QString::fromUtf8(ReadAll(SORLA_TEST_DATA + QStringLiteral("/tree_golden.txt"))));
    // C had no mailbox file: the scan made one, and freed its empty level.
    EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("/C.mbx")));
    EXPECT_EQ(Tree.FindMailbox(QStringLiteral("C"))->Children, nullptr);
    // The mailbox of the other case was neither merged nor touched.
    EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("/work.mbx")));
    // An upper-case extension is taken as the mailbox's own file.
    EXPECT_EQ(QDir(Root).entryList({QStringLiteral("Z.*")}), QStringList{QStringLiteral("Z.mbx")});
    // The path is given in lower case, but the mailbox answers with the names as they stand on
    // disk.
    EXPECT_EQ(Tree.FindMailbox(QStringLiteral("a\\b\\d"))->GetPath(false), QStringLiteral("A\\B\\D"));
    EXPECT_EQ(Tree.GetRootDirectory(), Root + u'/');
    // A nested level gives the root of the whole tree, not its own folder, and the path ends in a
    // slash.
    EXPECT_EQ(Tree.FindMailbox(QStringLiteral("A\\B"))->Children->GetRootDirectory(), Root + u'/');
}

// A folder that does not exist counts as a successful scan with no mailboxes, not as an error.
TEST_F(MailboxTreeTest, MissingFolderScansToNothing)
{
    EXPECT_TRUE(Tree.ScanDirectory(Root + QStringLiteral("/none")));
    EXPECT_TRUE(Tree.Mailboxes.isEmpty());
}

TEST_F(MailboxTreeTest, SortsByGroupThenFavouriteThenName)
{
    // The directory is set without a scan, so the tree holds just the mailboxes added here, in an
    // order unlike the sorted one.
    Tree.Directory = Root;
    Tree.AddMailbox(QStringLiteral("Trash"), mtTrash, 0);
    Tree.AddMailbox(QStringLiteral("alpha"), mtUser, 0);
    Tree.AddMailbox(QStringLiteral("Zeta"), mtUser, 0);
    Tree.AddMailbox(QStringLiteral("Beta"), mtUser, 0);
    Tree.AddMailbox(QStringLiteral("In"), mtIn, 0);
    Tree.AddMailbox(QStringLiteral("Junk"), mtJunk, 0);
    Tree.Sort();
    // User folders stand between In and Junk, and letter case is ignored: by plain character codes
    // "Beta" would come before "alpha", since B is 66 and a is 97.
    EXPECT_EQ(PrintTree(Tree), QStringLiteral("In [In]\nalpha [alpha]\nBeta [Beta]\nZeta [Zeta]\nJunk [Junk]\n"
                                              "Trash [Trash]\n"));
    // Setting the field moves nothing by itself; the next Sort does. Zeta then passes alpha and
    // Beta but stays behind In, because the group is compared before the favourite mark.
    Tree.FindByName(QStringLiteral("Zeta"))->Favourite = true;
    Tree.Sort();
    EXPECT_EQ(Tree.Mailboxes[1]->Name, QStringLiteral("Zeta"));
    EXPECT_EQ(Tree.Mailboxes.last()->Name, QStringLiteral("Trash"));
}

// FindMailbox wants the full path from this tree, with either slash and in any case, while
// FindByName looks among the mailboxes of this level only. "Sub" lies inside Work, so its bare
// name finds nothing through either.
TEST_F(MailboxTreeTest, LookupsGoThroughTheSystemNameForm)
{
    MakeFixture();
    QDir().mkpath(Root + QStringLiteral("/Work/Sub"));
    WriteAll(Root + QStringLiteral("/Work/Sub.mbx"), {});
    Tree.LoadFromDirectory(Root);
    TtwMailbox* sub = Tree.FindMailbox(QStringLiteral("work\\sub"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetPath(false), QStringLiteral("Work\\Sub"));
    EXPECT_EQ(Tree.FindMailbox(QStringLiteral("work/sub")), sub);
    EXPECT_EQ(Tree.FindMailbox(QStringLiteral("Sub")), nullptr);

    TtwMailbox* view = Tree.AddMailbox(QStringLiteral("<Today>"), mtToday, 0);
    // The name in angle brackets is turned into its system form when the mailbox is added. Both
    // lookups have to turn their argument the same way, or "<Today>" would no longer match.
    EXPECT_EQ(view->Name, QStringLiteral("Today.tavosys"));
    EXPECT_EQ(Tree.FindMailbox(QStringLiteral("<today>")), view);
    EXPECT_EQ(Tree.FindByName(QStringLiteral("<Today>")), view);
    EXPECT_EQ(Tree.FindByName(QStringLiteral("Sub")), nullptr);

    QStringList paths;
    ListMailboxPaths(Tree, paths);
    EXPECT_TRUE(paths.contains(QStringLiteral("Work\\Sub")));
    // The list runs A, A\B, A\B\D, so D stands two places after A.
    EXPECT_EQ(paths.indexOf(QStringLiteral("A\\B\\D")), paths.indexOf(QStringLiteral("A")) + 2) << "depth first";
}

TEST_F(MailboxTreeTest, RenameFilesMovesEveryFileAndTheFolder)
{
    MakeFixture();
    Tree.LoadFromDirectory(Root);
    TtwMailbox* a = Tree.FindMailbox(QStringLiteral("A"));
    // Two more files sharing the mailbox's base name, so the rename has to carry the index and the
    // old copy along as well as the mailbox file and the folder.
    WriteAll(Root + QStringLiteral("/A.idb"), "idx");
    WriteAll(Root + QStringLiteral("/A.~mbx"), "old");
    ASSERT_TRUE(a->RenameFiles(QStringLiteral("Renamed")));
    EXPECT_EQ(a->Name, QStringLiteral("Renamed"));
    for (const char* f : {"/Renamed.mbx", "/Renamed.idb", "/Renamed.~mbx", "/Renamed/B.mbx", "/Renamed/B/D.mbx"})
        EXPECT_TRUE(QFileInfo::exists(Root + QLatin1String(f))) << f;
    EXPECT_FALSE(QFileInfo::exists(Root + QStringLiteral("/A")));
    // Found without a new scan: the levels already in memory have to work out their paths from the
    // renamed mailbox.
    TtwMailbox* d = Tree.FindMailbox(QStringLiteral("Renamed\\B\\D"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Level->GetDirectory(), Root + QStringLiteral("/Renamed/B/"));
    // Taken names: another mailbox of the tree, or a sibling by case.
    EXPECT_FALSE(a->RenameFiles(QStringLiteral("work")));
    TtwMailbox* b = d->Level->OwnerMailbox();
    // Adding the mailbox also creates its file, so E.mbx still being there afterwards shows that
    // the refused rename moved nothing.
    TtwMailbox* e = b->Children->AddMailbox(QStringLiteral("E"), mtUser, 0);
    EXPECT_FALSE(e->RenameFiles(QStringLiteral("d")));
    EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("/Renamed/B/E.mbx")));
}

// A rename or move touches several files and a folder, and any one step may fail. Each half puts
// an obstacle in the way of one step, then compares the file listing and the tree with their state
// before the call.
TEST_F(MailboxTreeTest, FailedRenameOrMovePutsEverythingBack)
{
    MakeFixture();
    Tree.LoadFromDirectory(Root);
    TtwMailbox* a = Tree.FindMailbox(QStringLiteral("A"));
    WriteAll(Root + QStringLiteral("/A.idb"), "idx");
    WriteAll(Root + QStringLiteral("/A.dat"), "[State]\r\n");
    // A folder where the new index file would go: that one rename fails.
    QDir().mkpath(Root + QStringLiteral("/New.idb"));
    // Taken after the obstacle is made, so the blocking folder belongs to both listings and only
    // changes made by the rename itself would show.
    const QString before = FilesBelow(Root);
    EXPECT_FALSE(a->RenameFiles(QStringLiteral("New")));
    EXPECT_EQ(a->Name, QStringLiteral("A"));
    EXPECT_EQ(FilesBelow(Root), before);

    TtwMailbox* c = Tree.FindMailbox(QStringLiteral("C"));
    TtwMailbox* work = Tree.FindMailbox(QStringLiteral("Work"));
    // Made after the scan, so the tree knows of no mailbox in the way and the clash is met only on
    // disk, where C's own folder would go.
    QDir().mkpath(Root + QStringLiteral("/Work/C"));
    const QString beforeMove = FilesBelow(Root);
    EXPECT_FALSE(c->MoveToParent(work));
    // A move changes both the mailbox's level and the list that holds it, so both are checked
    // after the failure.
    EXPECT_EQ(c->Level, static_cast<IMailboxLevel*>(&Tree));
    EXPECT_TRUE(Tree.Mailboxes.contains(c));
    EXPECT_EQ(FilesBelow(Root), beforeMove);
}

TEST_F(MailboxTreeTest, MoveToParentCarriesFilesAndRefusesTakenNames)
{
    MakeFixture();
    Tree.LoadFromDirectory(Root);
    TtwMailbox* a = Tree.FindMailbox(QStringLiteral("A"));
    TtwMailbox* work = Tree.FindMailbox(QStringLiteral("Work"));
    ASSERT_TRUE(a->MoveToParent(work));
    EXPECT_EQ(a->GetPath(false), QStringLiteral("Work\\A"));
    for (const char* f : {"/Work/A.mbx", "/Work/A/B.mbx", "/Work/A/B/D.mbx"})
        EXPECT_TRUE(QFileInfo::exists(Root + QLatin1String(f))) << f;
    // The directory of a level two steps below the moved mailbox has to follow too, since later
    // file work there starts from it.
    EXPECT_EQ(Tree.FindMailbox(QStringLiteral("Work\\A\\B\\D"))->Level->GetDirectory(),
              Root + QStringLiteral("/Work/A/B/"));
    // Into its own subtree, or beside a mailbox of its name: refused.
    TtwMailbox* b = Tree.FindMailbox(QStringLiteral("Work\\A\\B"));
    // B now lies inside Work, so this move would cut the branch off from the root and make it its
    // own ancestor.
    EXPECT_FALSE(work->MoveToParent(b));
    TtwMailbox* other = Tree.AddMailbox(QStringLiteral("B"), mtUser, 0);
    // A already holds a child B, so the top-level B has no free name there, and its file stays in
    // the root.
    EXPECT_FALSE(other->MoveToParent(a));
    EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("/B.mbx")));
}

TEST_F(MailboxTreeTest, DeleteAllLeavesNoFiles)
{
    MakeFixture();
    // Extra entries of the fixture are removed before the scan. One of them, work.mbx, is left
    // alone by the scan and so would outlast DeleteAll and spoil the empty listing expected below.
    QFile::remove(Root + QStringLiteral("/Draft/12345678.eml"));
    QDir(Root + QStringLiteral("/System.tavosys")).removeRecursively();
    QFile::remove(Root + QStringLiteral("/NewMail.tavosys.mbx"));
    QFile::remove(Root + QStringLiteral("/work.mbx"));
    QFile::remove(Root + QStringLiteral("/A/B/notes.txt"));
    Tree.LoadFromDirectory(Root);
    Tree.DeleteAll();
    // The listing starts at the parent of Root and includes folders, so the root folder itself has
    // to be gone as well.
    EXPECT_EQ(FilesBelow(Dir.path()), QString());
}

TEST_F(MailboxTreeTest, ExportSummaryTreeWritesOneFilePerMessage)
{
    Tree.LoadFromDirectory(Root);
    TtwMailbox* top = Tree.AddMailbox(QStringLiteral("Top"), mtUser, 0);
    top->Children = new TtwMailboxes(top);
    TtwMailbox* inbox = top->Children->AddMailbox(QStringLiteral("Box"), mtUser, 0);
    TtwMailbox* empty = top->Children->AddMailbox(QStringLiteral("Empty"), mtUser, 0);
    (void)empty;
    for (int i = 0; i < 3; ++i) {
        // The same sample is added three times on purpose: equal messages would get equal file
        // names, which forces the export to number them.
        auto message = SampleMessage(1); // same day, subject start and sender
        ASSERT_NE(inbox->AddMessage(message.get(), false, false), nullptr);
    }
    // One of the three is marked deleted, so the export should count and write 3 - 1 = 2 messages.
    inbox->Items[1]->Deleted = true;
    ASSERT_TRUE(inbox->SaveIndex());
    // With the index unloaded, the export has to load it for itself and release it afterwards.
    inbox->UnloadIndex();
    inbox->LoadSettings(); // the counters as the next run reads them

    const QString target = Dir.filePath(QStringLiteral("export"));
    QDir().mkpath(target);
    // The target folder must exist already; the export fails instead of creating it.
    EXPECT_FALSE(top->ExportSummaryTree(target + QStringLiteral("/missing")));
    ASSERT_TRUE(top->ExportSummaryTree(target));
    EXPECT_FALSE(inbox->IndexLoaded) << "loaded for the export only";

    QProcess find;
    find.setWorkingDirectory(target);
    find.start(QStringLiteral("find"), {QStringLiteral("."), QStringLiteral("-mindepth"), QStringLiteral("1")});
    ASSERT_TRUE(find.waitForFinished(10000));
    QStringList listed = QString::fromUtf8(find.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    listed.sort();
    // Compares the names seen by an outside program with those seen through Qt. "./" is put before
    // the first name and after each line break, because find prints its paths that way.
    EXPECT_EQ(listed.join(u'\n'), QStringLiteral("./") + FilesBelow(target).replace(u'\n', QStringLiteral("\n./")));
    // Two folders and two message files. Top gets no folder of its own: the folders of its
    // children stand directly in the target, and the one without messages carries no counts in its
    // name.
    ASSERT_EQ(listed.size(), 4) << listed.join(u' ').toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("./[Box] 2u,2t")));
    EXPECT_TRUE(listed.contains(QStringLiteral("./[Empty]")));
    const QStringList files = QDir(target + QStringLiteral("/[Box] 2u,2t")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);
    // The first file keeps the plain name and the second has "1" added at its end. Sorted by name
    // the shorter one comes first, which fixes which is which.
    EXPECT_EQ(files[1], files[0] + u'1') << "same day, subject start and sender: numbered";
    EXPECT_TRUE(files[0].contains(QStringLiteral("! "))) << "unread";
    const QByteArray text = ReadAll(target + QStringLiteral("/[Box] 2u,2t/") + files[0]);
    EXPECT_TRUE(text.startsWith("Subject: ")) << text.constData();
    EXPECT_TRUE(text.contains("\r\n--------\r\n"));
}

TEST_F(MailboxTreeTest, CompressAllWalksTheTreeAndStopsOnCancel)
{
    Tree.Directory = Root;
    TtwMailbox* a = Tree.AddMailbox(QStringLiteral("A"), mtUser, 0);
    a->Children = new TtwMailboxes(a);
    TtwMailbox* child = a->Children->AddMailbox(QStringLiteral("Child"), mtUser, 0);
    TtwMailbox* b = Tree.AddMailbox(QStringLiteral("B"), mtUser, 0);
    for (TtwMailbox* box : {a, child, b}) {
        for (int i = 0; i < 4; ++i) {
            auto message = SampleMessage(i);
            ASSERT_NE(box->AddMessage(message.get(), false, false), nullptr);
        }
        box->Items[0]->Deleted = true;
        ASSERT_TRUE(box->SaveIndex());
    }
    // Unloaded so that the walk meets a closed mailbox. Its messages cannot be counted in memory
    // afterwards, so the smaller file size has to prove that it was compacted.
    child->UnloadIndex();
    const qint64 before = QFileInfo(Root + QStringLiteral("/A/Child.mbx")).size();
    ASSERT_TRUE(Tree.CompressAll());
    // Each began with four messages and one deleted, so three remain.
    for (TtwMailbox* box : {a, b})
        EXPECT_EQ(box->Items.size(), 3) << box->Name.toStdString();
    EXPECT_FALSE(child->IndexLoaded) << "loaded for the compaction only";
    EXPECT_LT(QFileInfo(Root + QStringLiteral("/A/Child.mbx")).size(), before);

    Host.CancelAt = [](int) { return true; };
    // A newly deleted message gives B something to compact. Without it the file would keep its
    // size even in a full run, and the equal sizes below would not show that the cancel stopped
    // the work.
    b->Items[0]->Deleted = true;
    const qint64 sizeB = QFileInfo(Root + QStringLiteral("/B.mbx")).size();
    EXPECT_FALSE(Tree.CompressAll());
    EXPECT_EQ(QFileInfo(Root + QStringLiteral("/B.mbx")).size(), sizeB);
}
