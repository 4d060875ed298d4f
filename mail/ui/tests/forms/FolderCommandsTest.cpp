// The folder commands of the pane on a temporary mail folder: names, new
// folders, rename, delete, drops and paths, checked in the files they leave.
#include "mail/ui/tests/forms/FolderPaneSupport.h"

#include "foundation/IUiPrompts.h"

// Drives the pane's folder commands the way clicks and drops would: a test makes folders, queues
// the answers for the prompts, sets the clicked row and calls the command. The outcome is read
// from the mailboxes in the store, the tree rows, the files on disk, the balloon text and the
// recorded renames and filters. Answers must be queued before the command that asks for them.
// Folders() builds the rows again, so a row is looked up by its path after each such call and not
// kept.
TEST_F(FolderPaneTest, UniqueNamesCountTheWholeTrailingNumber)
{
    Folders({QStringLiteral("New Folder"), QStringLiteral("New Folder 1"), QStringLiteral("New Folder 2"),
             QStringLiteral("Box1")});
    IFolderTreeRow* in = Row(QStringLiteral("In"));
    EXPECT_EQ(Logic().FindUniqueName(in, QStringLiteral("New Folder")), QStringLiteral("New Folder 3"));
    // The comparison ignores case, so "new folder" clashes with "New Folder", 1 and 2; the result
    // still keeps the case that was typed.
    EXPECT_EQ(Logic().FindUniqueName(in, QStringLiteral("new folder")), QStringLiteral("new folder 3"));
    // A name that already ends in a number counts on from it: Box1 is split into Box and 1, and
    // the next number is joined without a space because there was none.
    EXPECT_EQ(Logic().FindUniqueName(in, QStringLiteral("Box1")), QStringLiteral("Box2"));
    // An empty name falls back to "New Folder", so it gives the same answer as the first call.
    EXPECT_EQ(Logic().FindUniqueName(in, QString()), QStringLiteral("New Folder 3"));
    Folders({QStringLiteral("New Folder 3"), QStringLiteral("New Folder 4"), QStringLiteral("New Folder 5"),
             QStringLiteral("New Folder 6"), QStringLiteral("New Folder 7"), QStringLiteral("New Folder 8"),
             QStringLiteral("New Folder 9"), QStringLiteral("New Folder 19")});
    // With 1 to 9 and 19 taken, the count stops at the first gap, 10, and does not go on from the
    // highest number. The row is fetched anew because Folders() has rebuilt the tree since "in"
    // was read.
    EXPECT_EQ(Logic().FindUniqueName(Row(QStringLiteral("In")), QStringLiteral("New Folder")),
              QStringLiteral("New Folder 10"));
    EXPECT_EQ(Logic().FindUniqueName(Row(QStringLiteral("In")), QStringLiteral("New Folder 19")),
              QStringLiteral("New Folder 20"))
        << "the whole number counts, not its last digit";
}

TEST_F(FolderPaneTest, NewNamesAreCleanedIntoPlainFileNames)
{
    struct Case { const char* typed; const char* name; };
    // Forbidden characters are dropped, so "a/b:c*?" becomes "abc". A name that is nothing but
    // dots turns into "_", a leading dash gets "_" put before it, and a name with nothing left,
    // like "<>|", becomes the default folder name.
    const Case cases[] = {
        {"a/b:c*?", "abc"}, {"..", "_"}, {"-rf", "_-rf"}, {"<>|", "New Folder"}, {"Plain", "Plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFrmMailboxes::RemoveIllegals(QString::fromUtf8(c.typed)), QString::fromUtf8(c.name)) << c.typed;
}

TEST_F(FolderPaneTest, NewFolderAndSubFolderLandInTheTreeAndOnDisk)
{
    Folders({QStringLiteral("Work")});
    // Three answers for the three commands below, taken in this order. The last one loses its
    // slash in cleaning and becomes "..evil", which is a harmless plain name and no step up to the
    // parent directory.
    Ui.Base.Texts << QStringLiteral("Projects") << QStringLiteral("Q1") << QStringLiteral("../evil");
    Logic().ClickedRow = Row(QStringLiteral("Work"));
    // This command makes a folder beside the clicked row, so Projects lands at the top level next
    // to Work; BtnNewFolderClick makes one inside the clicked row.
    Logic().BtnNewMailboxClick();
    ASSERT_NE(Box(QStringLiteral("Projects")), nullptr);
    Logic().ClickedRow = Row(QStringLiteral("Projects"));
    Logic().BtnNewFolderClick();
    ASSERT_NE(Box(QStringLiteral("Projects\\Q1")), nullptr);
    EXPECT_TRUE(Item(QStringLiteral("Projects"))->isExpanded());
    Logic().ClickedRow = Row(QStringLiteral("Projects"));
    Logic().BtnNewFolderClick();
    EXPECT_NE(Box(QStringLiteral("Projects\\..evil")), nullptr) << "the name stays a plain file name";
    const QStringList files = MailFiles();
    EXPECT_TRUE(files.contains(QStringLiteral("Projects.mbx")));
    // Store paths are joined with backslashes, disk paths with slashes: Projects\Q1 is the file
    // Q1.mbx in a directory Projects, which sits next to Projects.mbx.
    EXPECT_TRUE(files.contains(QStringLiteral("Projects/Q1.mbx")));
    EXPECT_TRUE(files.contains(QStringLiteral("Projects/..evil.mbx")));
    EXPECT_FALSE(QFileInfo::exists(Main->MailFolder + QStringLiteral("../evil.mbx")));
    EXPECT_EQ(Ui.Base.TextsOf(QStringLiteral("text")).first(), QStringLiteral("Please enter the new folder name:"));
}

TEST_F(FolderPaneTest, NewFolderBesideAServerFolderIsRefused)
{
    TtwMailbox* root = Main->MailStore()->LocalTree().AddMailbox(QStringLiteral("Imap"), mtUser, stIMAP);
    // The refusal hangs on the parent: the clicked row is Box, a new folder beside it would go
    // into Imap, and Imap takes no sub-folders.
    root->AcceptsSubfolders = false;
    root->Children = new TtwMailboxes(root);
    root->Children->AddMailbox(QStringLiteral("Box"), mtUser, stIMAP);
    // No folders are added here; the call is made for its rebuild, which gives the two hand-made
    // mailboxes their rows.
    Folders({});
    Show();
    Logic().ClickedRow = Row(QStringLiteral("Imap\\Box"));
    ASSERT_NE(Logic().ClickedRow, nullptr);
    Logic().BtnNewMailboxClick();
    EXPECT_EQ(LastHint(), QStringLiteral("Folder cannot be created there"));
    // The place is checked before the name is asked for, so no text prompt was shown.
    EXPECT_TRUE(Ui.Base.TextsOf(QStringLiteral("text")).isEmpty());
}

TEST_F(FolderPaneTest, RenameKeepsSystemFoldersAndUniqueNames)
{
    Folders({QStringLiteral("Work"), QStringLiteral("Work\\In")});
    Show();
    Logic().ClickedRow = Row(QStringLiteral("In"));
    Logic().Rename1Click();
    EXPECT_EQ(LastHint(), QStringLiteral("Cannot rename system folder!"));

    // The old balloon is hidden before each further step, so its text cannot pass for the answer
    // of the next command.
    ClearHint();
    // The name differs from the folder's own in case alone, and that already counts as taken.
    Ui.Base.Texts << QStringLiteral("work");
    Logic().ClickedRow = Row(QStringLiteral("Work"));
    Logic().Rename1Click();
    EXPECT_EQ(LastHint(), QStringLiteral("Name already exists!"));
    EXPECT_NE(Box(QStringLiteral("Work")), nullptr);

    ClearHint();
    Ui.Base.Texts << QStringLiteral("Inbox");
    Logic().ClickedRow = Row(QStringLiteral("Work\\In"));
    Logic().Rename1Click();
    ASSERT_NE(Box(QStringLiteral("Work\\Inbox")), nullptr) << "a sub-folder called In is no system folder";
    EXPECT_TRUE(MailFiles().contains(QStringLiteral("Work/Inbox.mbx")));
    EXPECT_FALSE(MailFiles().contains(QStringLiteral("Work/In.mbx")));
    // The hook gets full paths, not bare names, because a filter points at its folder by path.
    EXPECT_EQ(Renamed, QStringList{QStringLiteral("Work\\In -> Work\\Inbox")});
    EXPECT_TRUE(LastHint().startsWith(QStringLiteral("Updated affected filters"))) << qPrintable(LastHint());
    EXPECT_TRUE(LastHint().endsWith(QStringLiteral("with new folder name")));

    ClearHint();
    // A rename refuses a forbidden character with a message, whereas RemoveIllegals, used for new
    // names, drops it silently.
    Ui.Base.Texts << QStringLiteral("a:b");
    Logic().ClickedRow = Row(QStringLiteral("Work"));
    Logic().Rename1Click();
    EXPECT_TRUE(LastHint().startsWith(QStringLiteral("Invalid filename!")));
}

TEST_F(FolderPaneTest, ARenameBlockedOnDiskChangesNothing)
{
    Folders({QStringLiteral("Old")});
    Show();
    // A directory now holds the file name the rename needs, so the step on disk fails although no
    // folder called Newer exists in the store.
    ASSERT_TRUE(QDir().mkpath(Main->MailFolder + QStringLiteral("Newer.mbx")));
    // Taken after the blocking directory is made: MailFiles() lists directories too, so it must be
    // in both lists for them to compare equal.
    const QStringList before = MailFiles();
    Ui.Base.Texts << QStringLiteral("Newer");
    Logic().ClickedRow = Row(QStringLiteral("Old"));
    Logic().Rename1Click();
    EXPECT_EQ(LastHint(), QStringLiteral("Folder could not be renamed"));
    EXPECT_EQ(MailFiles(), before);
    EXPECT_TRUE(Renamed.isEmpty()) << "filters keep pointing at the folder that is still there";
    EXPECT_NE(Box(QStringLiteral("Old")), nullptr);
}

TEST_F(FolderPaneTest, DeleteTakesFilesAndRowsAndTheParentsExpander)
{
    Folders({QStringLiteral("Work"), QStringLiteral("Work\\Sub"), QStringLiteral("Keep")});
    // Cancel makes DeleteNode return false and leaves the file; the same call with OK then goes
    // through.
    Ui.Base.Answers << pbCancel;
    EXPECT_FALSE(Logic().DeleteNode(Row(QStringLiteral("Work\\Sub"))));
    EXPECT_TRUE(MailFiles().contains(QStringLiteral("Work/Sub.mbx")));

    Ui.Base.Answers << pbOK;
    EXPECT_TRUE(Logic().DeleteNode(Row(QStringLiteral("Work\\Sub"))));
    EXPECT_EQ(Box(QStringLiteral("Work\\Sub")), nullptr);
    EXPECT_FALSE(MailFiles().contains(QStringLiteral("Work/Sub.mbx")));
    EXPECT_EQ(Item(QStringLiteral("Work"))->childCount(), 0);
    // When the last sub-folder goes, the parent's child list goes back to null instead of staying
    // as an empty list, so Work counts as a leaf again.
    EXPECT_EQ(Box(QStringLiteral("Work"))->Children, nullptr);

    Folders({QStringLiteral("Work\\A"), QStringLiteral("Work\\A\\B")});
    // One OK covers the whole branch: Work, Work\A and Work\A\B go together, with their files and
    // directories.
    Ui.Base.Answers << pbOK;
    EXPECT_TRUE(Logic().DeleteNode(Row(QStringLiteral("Work"))));
    EXPECT_EQ(Box(QStringLiteral("Work")), nullptr);
    for (const QString& file : MailFiles())
        EXPECT_FALSE(file.startsWith(QStringLiteral("Work"))) << qPrintable(file);
    EXPECT_TRUE(MailFiles().contains(QStringLiteral("Keep.mbx")));

    // System folders are no user folders: nothing is asked, nothing goes.
    EXPECT_TRUE(Logic().DeleteNode(Row(QStringLiteral("In"))));
    EXPECT_NE(Box(QStringLiteral("In")), nullptr);
    // Three answers were queued, one Cancel and two OK, and each was used by a delete of a user
    // folder.
    EXPECT_TRUE(Ui.Base.Answers.isEmpty());
}

TEST_F(FolderPaneTest, DeletingTheShownFolderEmptiesTheList)
{
    Folders({QStringLiteral("Work")});
    OpenWith(QStringLiteral("Work"), 2);
    ASSERT_EQ(Controller->ShownMailbox(), Box(QStringLiteral("Work")));
    Ui.Base.Answers << pbOK;
    EXPECT_TRUE(Logic().DeleteNode(Row(QStringLiteral("Work"))));
    // Both the controller and the list held a pointer to the mailbox that was just deleted, so
    // both have to let go of it.
    EXPECT_EQ(Controller->ShownMailbox(), nullptr);
    EXPECT_EQ(List->CurrentMailbox, nullptr);
}

TEST_F(FolderPaneTest, FoldersDropBesideLeavesAndIntoParents)
{
    Folders({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B\\C"), QStringLiteral("D"),
             QStringLiteral("B\\C\\E")});
    Show();
    TtwMailbox* d = Box(QStringLiteral("D"));
    // E has no sub-folders, so D becomes its sibling and its path goes from D to B\C\D.
    Logic().DropFolder(d, Row(QStringLiteral("B\\C\\E")));
    ASSERT_NE(Box(QStringLiteral("B\\C\\D")), nullptr) << "dropped on a leaf, it lands beside it";
    EXPECT_TRUE(MailFiles().contains(QStringLiteral("B/C/D.mbx")));
    EXPECT_EQ(Renamed, QStringList{QStringLiteral("D -> B\\C\\D")});
    EXPECT_TRUE(LastHint().endsWith(QStringLiteral("with new folder destination")));

    // B has the child C, so this drop goes one level down and gives B\A, not a second top-level
    // folder beside B.
    Logic().DropFolder(Box(QStringLiteral("A")), Row(QStringLiteral("B")));
    ASSERT_NE(Box(QStringLiteral("B\\A")), nullptr) << "dropped on a folder with sub-folders, it goes inside";
    EXPECT_EQ(Item(QStringLiteral("B\\A"))->parent(), Item(QStringLiteral("B")));

    ClearHint();
    // E lies inside B, so the move would hang B below itself and cut the branch off from the tree.
    Logic().DropFolder(Box(QStringLiteral("B")), Row(QStringLiteral("B\\C\\E")));
    EXPECT_EQ(LastHint(), QStringLiteral("Folder cannot be moved there"));
    EXPECT_NE(Box(QStringLiteral("B")), nullptr);

    // A system folder cannot be dragged and no folder goes onto itself, while B\A may go into its
    // sibling B\C.
    EXPECT_FALSE(Logic().CanDropFolder(Box(QStringLiteral("In")), Row(QStringLiteral("B"))));
    EXPECT_FALSE(Logic().CanDropFolder(Box(QStringLiteral("B")), Row(QStringLiteral("B"))));
    EXPECT_TRUE(Logic().CanDropFolder(Box(QStringLiteral("B\\A")), Row(QStringLiteral("B\\C"))));
    // DropFolder makes its own check and gives its own message, so a caller that has not asked
    // CanDropFolder first still cannot move In.
    Logic().DropFolder(Box(QStringLiteral("In")), Row(QStringLiteral("B")));
    EXPECT_EQ(LastHint(), QStringLiteral("Cannot move system folder!"));
}

TEST_F(FolderPaneTest, MessagesDroppedOnTrashAreDeletedAndWithCtrlCopied)
{
    Folders({QStringLiteral("Work")});
    Show();
    const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 2);
    // DropMessages is given just the target row and the Ctrl state; which messages are meant comes
    // through this hook, here from the list's selection.
    Main->SelectedMessages = [this] { return List->SelectedItems(); };
    Select(items[0]);
    Logic().DropMessages(Row(QStringLiteral("Work")), true);
    EXPECT_EQ(Box(QStringLiteral("Work"))->CountTotal(), 1);
    EXPECT_EQ(Box(QStringLiteral("In"))->CountTotal(), 2) << "Ctrl copies";
    Select(items[1]);
    // Without Ctrl the message leaves its folder: In goes from 2 to 1 and Trash from 0 to 1.
    Logic().DropMessages(Row(QStringLiteral("Trash")), false);
    EXPECT_EQ(Box(QStringLiteral("Trash"))->CountTotal(), 1);
    EXPECT_EQ(Box(QStringLiteral("In"))->CountTotal(), 1);
    Main->SelectedMessages = nullptr;

    TtwMailbox* pop = Main->MailStore()->LocalTree().AddMailbox(QStringLiteral("Pop"), mtUser, stPOP3);
    // The mailbox was added straight to the store's tree, so its row is made by hand;
    // pop->FolderNode is read right after.
    Pane->AddMailboxRow(pop, Pane->RootRow());
    EXPECT_FALSE(TFrmMailboxes::CanDropMessages(pop->FolderNode));
    Logic().DropMessages(pop->FolderNode, false);
    EXPECT_EQ(LastHint(), QStringLiteral("Messages cannot be placed in this folder"));
    EXPECT_FALSE(TFrmMailboxes::CanDropMessages(Row(QStringLiteral("NewMail.tavosys"))));
    EXPECT_TRUE(TFrmMailboxes::CanDropMessages(Row(QStringLiteral("Work"))));
}

TEST_F(FolderPaneTest, AContactDroppedBelowTheTreeGetsAFolderAndAFilter)
{
    Folders({});
    Show();
    // A null row stands for a drop below the last row. Name and address are trimmed, the name
    // makes the folder, and the address makes a filter that moves mail there.
    Logic().DropContact(nullptr, QStringLiteral(" bob "), QStringLiteral(" bob@example.org "));
    ASSERT_NE(Box(QStringLiteral("bob")), nullptr);
    EXPECT_TRUE(MailFiles().contains(QStringLiteral("bob.mbx")));
    EXPECT_EQ(Filters, QStringList{QStringLiteral("From bob@example.org move bob")});
    EXPECT_EQ(LastHint(), QStringLiteral("Filter created for \"bob@example.org\"\r\n- press F4 for details"));

    Filters.clear();
    // AutoOut adds a second filter for mail to the contact, and AutoCopy turns both from move to
    // copy, so this one drop records two entries.
    Main->Settings.DragAndDrop.AutoOut = true;
    Main->Settings.DragAndDrop.AutoCopy = true;
    Logic().DropContact(Row(QStringLiteral("In")), QStringLiteral("ann"), QStringLiteral("ann@example.org"));
    EXPECT_EQ(Filters, (QStringList{QStringLiteral("From ann@example.org copy In"),
                                    QStringLiteral("To ann@example.org copy In")}));
    EXPECT_EQ(Box(QStringLiteral("ann")), nullptr) << "dropped on a row, no folder is made";
}

TEST_F(FolderPaneTest, PathsStayInsideTheMailFolder)
{
    Folders({});
    struct Case { const char* path; const char* made; };
    // A path is taken apart at its backslashes and one bad part refuses the whole of it: an empty
    // path, a lone backslash, a part of "." or ".." or a leading dash gives null. The first case
    // also makes a and a\b on the way, so the later a\b cases find a folder that is there.
    const Case cases[] = {
        {"a\\b\\c", "a\\b\\c"}, {"\\", nullptr}, {"", nullptr}, {"..\\x", nullptr}, {"a\\..\\b", nullptr},
        {"-rf", nullptr}, {"a\\.\\b", nullptr}, {"a\\b", "a\\b"}, {"a\\b", "a\\b"},
    };
    for (const Case& c : cases) {
        TtwMailbox* made = Logic().CreateMailboxFromPath(QString::fromUtf8(c.path));
        if (!c.made) {
            EXPECT_EQ(made, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(made, nullptr) << c.path;
        EXPECT_EQ(made->GetPath(false), QString::fromUtf8(c.made));
        EXPECT_NE(made->FolderNode, nullptr) << "its row is in the tree: " << c.path;
    }
    EXPECT_EQ(Logic().CreateMailboxFromPath(QStringLiteral("a\\b")), Box(QStringLiteral("a\\b")))
        << "the same path twice is the same folder";
    // A refused path must leave nothing behind, not even a file or directory for one of its parts.
    for (const QString& file : MailFiles())
        EXPECT_FALSE(file.contains(QStringLiteral("..")) || file.contains(QStringLiteral("rf"))) << qPrintable(file);
    EXPECT_FALSE(QFileInfo::exists(Main->MailFolder + QStringLiteral("../x.mbx")));
}

TEST_F(FolderPaneTest, TheMenuEnablesWhatTheRowAllows)
{
    Folders({QStringLiteral("Work")});
    // The rename column also serves for Delete below, since both are open to user folders and
    // closed to system and pseudo-folders.
    struct Case { const char* path; bool rename, newFolder, subFolder, properties; };
    const Case cases[] = {
        {"Work", true, true, true, true},
        {"In", false, true, true, true},
        {"Trash", false, true, true, true},
        {"NewMail.tavosys", false, false, false, true},
        {"Today.tavosys", false, true, false, false},
        {"System.tavosys", false, false, false, false},
    };
    for (const Case& c : cases) {
        Logic().ClickedRow = Row(QString::fromUtf8(c.path));
        ASSERT_NE(Logic().ClickedRow, nullptr) << c.path;
        // The state is worked out from ClickedRow, so the row has to be set before the menu opens.
        const TFolderMenuState state = Logic().PopupPopup();
        EXPECT_EQ(state.Rename, c.rename) << c.path;
        EXPECT_EQ(state.Delete, c.rename) << c.path;
        EXPECT_EQ(state.NewFolder, c.newFolder) << c.path;
        EXPECT_EQ(state.NewSubfolder, c.subFolder) << c.path;
        EXPECT_EQ(state.Properties, c.properties) << c.path;
        EXPECT_EQ(Logic().ClickedRow, Row(QString::fromUtf8(c.path))) << "the command that follows still has it";
    }
}
