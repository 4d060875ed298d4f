// Backup and export in the running program: the File menu's items open the
// backup dialog and the save dialogs, and their files are written.
#include "FileSubmenu.h"
#include "WholeProgramTest.h"
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/exchange/CExchangeBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "foundation/CIniFile32.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FFolderTabsBinding.h"
#include "shell/IMailStore.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FAppTabs.h"
#include "shell/forms/FBackup.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>

#include <sys/stat.h>

// Works the File menu's backup items in the running program and checks the files written, the
// boxes shown and the state kept for the next start. The tests back data up, change the live data
// and restore or switch, so that old and new values can be told apart; a further RunProgram on the
// same data then shows what the next start makes of it. Handlers for dialogs and boxes have to be
// armed before the menu item is run. Folders made immutable by Chattr stand for places that cannot
// be written, and have to be released again before the test ends.
class BackupRoad : public FrameTest {
protected:
    // Each call is one full start and close with newly made units, and has to end with exit code
    // 0. What passes from one call to the next is the data on disk.
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               // The exchange unit works on the mail unit it is given, so the mail
                               // unit has to exist first.
                               Exchange = std::make_unique<TExchangeBindings>(ui, *MailUi);
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       MailUi->Bind(main);
                                       Exchange->Bind(main);
                                       return;
                                   }
                                   // AlsoBind is called with null when the frame goes. The
                                   // exchange unit refers to the mail unit and is therefore
                                   // released before it.
                                   Exchange.reset();
                                   MailUi.reset();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // Gives paths relative to the folder, such as "Sorla.bak/sorla.ini". They are sorted because a
    // directory walk has no fixed order; hidden files are left out, and a missing folder gives an
    // empty list.
    static QStringList Files(const QString& folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // The backup dialog on screen: the folder typed, only the boxes given ticked, OK.
    static void FillBackupDialog(QWidget* modal, const QString& title, const QString& folder,
                                 const QList<int>& ticked)
    {
        auto* dialog = qobject_cast<TFrmBackup*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), title);
        // The dialog may open with a folder already filled in, which the typed one would otherwise
        // be added to.
        dialog->EditDir->clear();
        QTest::keyClicks(dialog->EditDir, folder);
        // The position in this list is the number the tests use for a part: 0 options, 2 filters,
        // 3 mail, 5 scripts. The order has to stay as it is, since the marks kept in
        // RestoreSections are compared by the same positions.
        const QList<QCheckBox*> boxes = {dialog->cbOptions, dialog->cbAccounts, dialog->cbFilters, dialog->cbMail,
                                         dialog->cbAddress, dialog->cbScripts,  dialog->cbSigs,    dialog->cbTemplates,
                                         dialog->cbAttach,  dialog->cbIcons,    dialog->cbSkins};
        // A click toggles, so only boxes in the wrong state are clicked. Ticks the dialog shows at
        // its opening therefore do not matter: asked for {0, 3} with 0 and 1 ticked, it clicks 1
        // and 3.
        for (int n = 0; n < boxes.size(); ++n)
            if (boxes[n]->isChecked() != ticked.contains(n))
                QTest::mouseClick(boxes[n], Qt::LeftButton, {}, QPoint(8, boxes[n]->height() / 2));
        if (title.startsWith(QLatin1String("Restore")))
            FormsTest::Screenshot(dialog, QStringLiteral("restore-dialog"));
        QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
    }
    // A message box: its text kept, the button pressed.
    static void Answer(QWidget* modal, QStringList& texts, QMessageBox::StandardButton button)
    {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        texts << box->text();
        // button() gives null for a button the box does not have, so callers have to name one it
        // offers: Yes for the question, Ok for a notice.
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    }

    // Backs up the given parts, then restores the given ones from the same
    // folder, answering every question; the texts the user was shown.
    QStringList BackupAndRestore(TFrmApp& app, const QString& target, const QList<int>& backedUp,
                                 const QList<int>& restored, const std::function<void()>& between = {})
    {
        bool done = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            FillBackupDialog(modal, QStringLiteral("Backup to..."), target, backedUp);
            done = true;
        });
        RunFileSubmenuItem(app, QStringLiteral("MenuBackup"), QStringLiteral("BackupMailboxes1"));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return done; }));
        // The place to change live data: the backup is finished and the restore has not begun, so
        // a value written here must be gone again after a restore that works.
        if (between)
            between();
        // On only around the restore, whose question and notices are answered as real boxes by the
        // handlers below.
        FormUi->ModalPrompts = true;
        // Collects the question first and then each notice. A restore that works gives two texts,
        // the question and the restart; a failure notice in between makes three, which the
        // callers' size check catches.
        QStringList texts;
        const QString restart = QStringLiteral("Sorla has to restart now.");
        // Every notice answered until the restart's, a failure's too.
        std::function<void(QWidget*)> notice = [&](QWidget* modal) {
            Answer(modal, texts, QMessageBox::Ok);
            if (texts.last() != restart)
                FormsTest::WhenModal(notice);
        };
        // Question, dialog and notices follow one another, and each handler arms the next after
        // pressing its button. Arming them all at once would not tie a handler to its window.
        FormsTest::WhenModal([&](QWidget* question) {
            Answer(question, texts, QMessageBox::Yes);
            FormsTest::WhenModal([&](QWidget* dialog) {
                FillBackupDialog(dialog, QStringLiteral("Restore from..."), target, restored);
                FormsTest::WhenModal(notice);
            });
        });
        RunFileSubmenuItem(app, QStringLiteral("MenuBackup"), QStringLiteral("RestoreMailboxes1"));
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !texts.isEmpty() && texts.last() == restart; }));
        FormUi->ModalPrompts = false;
        return texts;
    }

    // Every entry below a folder with its mode, and each file's bytes.
    static QStringList Snapshot(const QString& folder)
    {
        QStringList entries;
        // Hidden entries are included, so a leftover with a leading dot shows up as a difference
        // too.
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            // lstat describes a link itself and not its target. The structure starts zeroed, so an
            // entry that cannot be read is listed with mode 0 and not with chance values.
            struct stat st {};
            ::lstat(QFile::encodeName(info.filePath()).constData(), &st);
            QFile file(info.filePath());
            const QByteArray bytes = info.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            // A line holds path, octal mode, owner and content, for instance "Emoticons/smile.gif
            // 100644 1000 GIF89a smile" for a user with id 1000. A change in any of the four makes
            // two snapshots differ; folders have no content.
            entries << QStringLiteral("%1 %2 %3 %4")
                           .arg(QDir(folder).relativeFilePath(info.filePath()))
                           .arg(st.st_mode, 0, 8)
                           .arg(st.st_uid)
                           .arg(QString::fromUtf8(bytes));
        }
        entries.sort();
        return entries;
    }

    // "+i" makes an entry immutable: it can be neither changed, renamed nor deleted, even by root,
    // until "-i". Setting it takes special rights and a file system that knows the flag, so
    // callers check the result; a tool that cannot be started also gives false.
    static bool Chattr(const char* flag, const QString& path)
    {
        return QProcess::execute(QStringLiteral("/usr/bin/chattr"), {QString::fromLatin1(flag), path}) == 0;
    }

    // A missing log reads as an empty text, so a check that something is not in the log also
    // passes when no log was written.
    QString DebugLog() const
    {
        QFile file(Data + QStringLiteral("DebugLog.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    std::unique_ptr<TMailUiBindings> MailUi;
    // Declared after MailUi, so it is also destroyed before the unit it refers to.
    std::unique_ptr<TExchangeBindings> Exchange;
};

TEST_F(BackupRoad, FileBackupCopiesTheDataFolderIntoTheTypedFolder)
{
    const QString target = Root() + QStringLiteral("/backups");
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        bool seen = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmBackup*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Backup to..."));
            dialog->EditDir->clear();
            QTest::keyClicks(dialog->EditDir, target);
            QTest::mouseClick(dialog->cbSkins, Qt::LeftButton, {}, QPoint(8, dialog->cbSkins->height() / 2));
            FormsTest::Screenshot(dialog, QStringLiteral("backup-dialog"));
            QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
        });
        RunFileSubmenuItem(app, QStringLiteral("MenuBackup"), QStringLiteral("BackupMailboxes1"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return seen; }));
        EXPECT_EQ(main.Settings.Program.BackupDir, target);
        // The typed folder is not filled directly: the backup makes its own Sorla.bak in it.
        EXPECT_TRUE(Files(target).contains(QStringLiteral("Sorla.bak/sorla.ini"))) << Files(target).join(u' ').toStdString();
        EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Sorla.bak/Mail")).isDir());
        // One mark for each of the dialog's eleven boxes, ticked or not.
        EXPECT_EQ(main.Settings.Program.BackupSections.size(), 11);
    });
}

TEST_F(BackupRoad, RestoreOfTheSettingsRestartsTheProgramWithTheRestoredValues)
{
    const QString target = Root() + QStringLiteral("/backups");
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        main.Settings.Program.BackupFreq = 7;
        // The backup copies files, so the marker value 7 has to be on disk before it starts.
        ASSERT_TRUE(main.Settings.SaveIni());
        bool done = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            FillBackupDialog(modal, QStringLiteral("Backup to..."), target, {0, 2, 3});
            done = true;
        });
        RunFileSubmenuItem(app, QStringLiteral("MenuBackup"), QStringLiteral("BackupMailboxes1"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return done; }));
        ASSERT_TRUE(QFileInfo::exists(target + QStringLiteral("/Sorla.bak/sorla.ini")));

        // Changed after the backup: the restore brings 7 back.
        main.Settings.Program.BackupFreq = 3;
        // Saved as well, so sorla.ini now holds 3. A 7 at the next start can then only come from
        // the backup.
        ASSERT_TRUE(main.Settings.SaveIni());
        FormUi->ModalPrompts = true;
        QStringList texts;
        FormsTest::WhenModal([&](QWidget* question) {
            Answer(question, texts, QMessageBox::Yes);
            FormsTest::WhenModal([&](QWidget* dialog) {
                FillBackupDialog(dialog, QStringLiteral("Restore from..."), target, {0});
                FormsTest::WhenModal([&](QWidget* notice) { Answer(notice, texts, QMessageBox::Ok); });
            });
        });
        RunFileSubmenuItem(app, QStringLiteral("MenuBackup"), QStringLiteral("RestoreMailboxes1"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return texts.size() == 2; }));
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Restoring will overwrite currently available data")));
        EXPECT_EQ(texts[1], QStringLiteral("Sorla has to restart now."));
        // The frame test's services record the restart and do not carry it out, so this run goes
        // on and the next start is made by hand below.
        EXPECT_EQ(Services.Calls.filter(QStringLiteral("RestartProgram")).size(), 1) << Services.Calls.join(u'\n').toStdString();
        // Only part 0 was ticked, so the first of the eleven marks is 1 and the others are 0,
        // although the backup also holds parts 2 and 3.
        EXPECT_EQ(main.Settings.Program.RestoreSections, QStringLiteral("10000000000"));
        FormUi->ModalPrompts = false;
    });
    // Starts at 0, so a run that never reaches the callback cannot pass for the restored 7.
    int freq = 0;
    RunProgram([&](TFrmMain& main, TFrmApp&) { freq = main.Settings.Program.BackupFreq; });
    EXPECT_EQ(freq, 7) << "the next start finds the restored settings";
}

TEST_F(BackupRoad, BackedUpFoldersAreShownInPlaceOfTheLiveOnesUntilExit)
{
    const QString target = Root() + QStringLiteral("/backups");
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        IMailStore& store = *main.MailStore();
        // "Old" is made before the backup and "Live" after it: the backup knows only the first,
        // the live folders hold both. This tells the two stores apart below.
        ASSERT_NE(store.CreateMailbox(QStringLiteral("Old")), nullptr);
        bool done = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            FillBackupDialog(modal, QStringLiteral("Backup to..."), target, {3});
            done = true;
        });
        RunFileSubmenuItem(app, QStringLiteral("MenuBackup"), QStringLiteral("BackupMailboxes1"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return done; }));
        ASSERT_NE(store.CreateMailbox(QStringLiteral("Live")), nullptr);
        const QString live = main.MailFolder;
        TFolderTabsBinding* tabs = MailUi->FolderTabs();
        ASSERT_NE(tabs, nullptr);
        tabs->SetTabList(QStringLiteral("In,Live"));
        // Read back and not taken from the text above, so the later comparisons use the list in
        // the form the tabs themselves give.
        const QString liveTabs = tabs->Tabs().GetTabList();
        ASSERT_EQ(app.PC->count(), 2);

        // Reset for the second dialog; still true from the backup, it would end the next wait at
        // once.
        done = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmBackup*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Switch to..."));
            EXPECT_FALSE(dialog->cbMail->isVisible()) << "no parts to choose";
            dialog->EditDir->clear();
            QTest::keyClicks(dialog->EditDir, target);
            FormsTest::Screenshot(dialog, QStringLiteral("switch-dialog"));
            QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
            done = true;
        });
        RunFileSubmenuItem(app, QStringLiteral("MenuBackup"), QStringLiteral("SwitchtoBackedUp1"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return done; }));
        const QString backedUp = target + QStringLiteral("/Sorla.bak/Mail/");
        EXPECT_EQ(main.MailFolder, backedUp);
        EXPECT_NE(store.FindMailbox(QStringLiteral("Old")), nullptr);
        EXPECT_EQ(store.FindMailbox(QStringLiteral("Live")), nullptr) << "made after the backup";
        ASSERT_NE(MailUi->Controller()->ShownMailbox(), nullptr);
        EXPECT_EQ(MailUi->Controller()->ShownMailbox()->GetPath(), backedUp + QStringLiteral("In"));
        // Of the two live tabs, "Live" has no folder in the backup. What is left is one tab on the
        // folder shown.
        ASSERT_EQ(app.PC->count(), 1) << "the live folders' tabs went with them";
        EXPECT_EQ(app.PC->TabFolder(0), MailUi->Controller()->ShownMailbox());
        // The signal a menu sends before it opens, given by hand here, brings the items' enabled
        // states up to date without showing the menu.
        app.Menus->Menu(QStringLiteral("MenuBackup"))->aboutToShow();
        EXPECT_FALSE(app.Menus->Action(QStringLiteral("SwitchtoBackedUp1"))->isEnabled());
        EXPECT_TRUE(app.Menus->Action(QStringLiteral("ExitBackedUp1"))->isEnabled());
        EXPECT_FALSE(app.Menus->Action(QStringLiteral("BackupMailboxes1"))->isEnabled());
        FormsTest::Screenshot(&app, QStringLiteral("backed-up-folders"));
        // Saved while the backup is shown: the file has to name the backup folder under its own
        // key and must not take the backup's path for MailPath, or the live folders would be lost
        // to a later start.
        ASSERT_TRUE(main.Settings.SaveIni());
        EXPECT_EQ(TIniFile32(main.Settings.FileName()).ReadString("Program", "SwitchToBackupDir", ""), target);
        EXPECT_FALSE(TIniFile32(main.Settings.FileName()).ReadString("Program", "MailPath", "").contains("Sorla.bak"))
            << "the settings keep the live mail folder";

        RunFileSubmenuItem(app, QStringLiteral("MenuBackup"), QStringLiteral("ExitBackedUp1"));
        // Leaving the backup is complete when the path is the live one again; the folders and tabs
        // are looked at only after that.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return main.MailFolder == live; }));
        EXPECT_NE(store.FindMailbox(QStringLiteral("Live")), nullptr);
        EXPECT_NE(store.FindMailbox(QStringLiteral("Old")), nullptr);
        ASSERT_NE(MailUi->Controller()->ShownMailbox(), nullptr);
        EXPECT_EQ(MailUi->Controller()->ShownMailbox()->GetPath(), live + QStringLiteral("In"));
        EXPECT_EQ(tabs->Tabs().GetTabList(), liveTabs) << "the live tab layout is back";
        // The setting has to hold the live layout too, not the single tab shown while the backup
        // was open.
        EXPECT_EQ(main.Settings.Program.IndexTabs, liveTabs);
        app.Menus->Menu(QStringLiteral("MenuBackup"))->aboutToShow();
        EXPECT_TRUE(app.Menus->Action(QStringLiteral("SwitchtoBackedUp1"))->isEnabled());
        EXPECT_FALSE(app.Menus->Action(QStringLiteral("ExitBackedUp1"))->isEnabled());
    });
}

// The emoticons lie in the program folder, shared by every user: a backup and
// restore of the settings leave it alone, whether the user may write there or
// not, and the restored settings come back at the next start.
TEST_F(BackupRoad, ARestoreOfTheSettingsLeavesTheProgramFolderAlone)
{
    struct TCase {
        const char* Kind;
        bool Writable;
    };
    for (const TCase c : {TCase{"a program folder the user owns", true},
                          TCase{"a program folder the user cannot write", false}}) {
        SCOPED_TRACE(c.Kind);
        const QString program = Root() + QStringLiteral("/bin/");
        const QString emoticons = program + QStringLiteral("Emoticons/");
        // Each case has a folder of its own, "/backups-1" and "/backups-0", so the second cannot
        // restore what the first backed up.
        const QString target = Root() + QStringLiteral("/backups-") + QString::number(c.Writable);
        // The data folder is emptied, so the second case starts without the settings, log and
        // restore state of the first.
        QDir(Data).removeRecursively();
        QDir().mkpath(Data);
        QDir().mkpath(emoticons);
        Write(emoticons + QStringLiteral("smile.gif"), "GIF89a smile");
        ::chmod(QFile::encodeName(emoticons + QStringLiteral("smile.gif")).constData(), 0644);
        ::chmod(QFile::encodeName(emoticons).constData(), 0755);
        // Taken before the folders are locked. The immutable flag is not part of an entry's mode,
        // so locking does not itself make the snapshots differ.
        const QStringList before = Snapshot(program);
        bool locked = false;
        // Runs on every way out of the round, a failed ASSERT included. Folders left immutable
        // could not be removed or written by the next round.
        const auto unlock = qScopeGuard([&] {
            if (locked) {
                Chattr("-i", emoticons);
                Chattr("-i", program);
            }
        });
        QStringList texts;
        RunProgram([&](TFrmMain& main, TFrmApp& app) {
            ASSERT_EQ(main.EmoticonsFolder, emoticons);
            main.Settings.Program.BackupFreq = 7;
            ASSERT_TRUE(main.Settings.SaveIni());
            texts = BackupAndRestore(app, target, {0, 3}, {0, 3}, [&] {
                EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/Sorla.bak/Emoticons")))
                    << "the program's files are no user data";
                // As an older backup holds them.
                Write(target + QStringLiteral("/Sorla.bak/Emoticons/other.gif"), "GIF89a other");
                main.Settings.Program.BackupFreq = 3;
                ASSERT_TRUE(main.Settings.SaveIni());
                if (!c.Writable) {
                    // Locked only after the backup, so that just the restore and the next start
                    // meet a folder they cannot write.
                    locked = Chattr("+i", program) && Chattr("+i", emoticons);
                    ASSERT_TRUE(locked) << "the file system cannot make a folder immutable";
                }
            });
        });
        ASSERT_EQ(texts.size(), 2) << texts.join(u'\n').toStdString();
        EXPECT_EQ(texts[1], QStringLiteral("Sorla has to restart now."));
        int freq = 0;
        RunProgram([&](TFrmMain& main, TFrmApp&) { freq = main.Settings.Program.BackupFreq; });
        EXPECT_EQ(freq, 7) << "the next start finds the restored settings";
        EXPECT_FALSE(DebugLog().contains(QStringLiteral("restored data"))) << DebugLog().toStdString();
        // Joined into one text each, so a failure prints the entries that differ.
        EXPECT_EQ(Snapshot(program).join(u'\n').toStdString(), before.join(u'\n').toStdString())
            << "nothing in the program folder was written, moved or re-owned";
    }
}

// A part of a restore that cannot be put in place at the next start is said
// and keeps what was there; the start goes on with the other parts, and the
// start after it says nothing more.
TEST_F(BackupRoad, ARestoredPartThatCannotBePutInPlaceIsSaidAndTheStartGoesOn)
{
    const QString target = Root() + QStringLiteral("/backups");
    QString calendar;
    QString stuck;
    // stuck is empty until the folder has been locked and again after it was released, so the
    // guard acts only while there is something to release.
    const auto unlock = qScopeGuard([&] {
        if (!stuck.isEmpty())
            Chattr("-i", stuck);
    });
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        calendar = main.CalendarFolder;
        Write(calendar + QStringLiteral("backed-up.txt"), "backed up");
        main.Settings.Program.BackupFreq = 7;
        ASSERT_TRUE(main.Settings.SaveIni());
        const QStringList texts = BackupAndRestore(app, target, {0, 3}, {0, 3}, [&] {
            // Written after the backup: this file belongs to the live calendar alone, so finding
            // it at the end shows that the calendar was not replaced.
            Write(calendar + QStringLiteral("live.txt"), "live");
            main.Settings.Program.BackupFreq = 3;
            ASSERT_TRUE(main.Settings.SaveIni());
        });
        ASSERT_EQ(texts.size(), 2) << texts.join(u'\n').toStdString();
        EXPECT_EQ(texts[1], QStringLiteral("Sorla has to restart now."));
        // cleanPath drops the closing slash, so the stage lies beside the calendar folder and not
        // in it: "X/" gives "X.restore-stage".
        const QString stage = QDir::cleanPath(calendar) + QStringLiteral(".restore-stage");
        ASSERT_TRUE(QFileInfo(stage).isDir());
        // The restored calendar waits in the stage for the next start. An immutable folder cannot
        // be renamed, so putting it in place has to fail while the settings can still go through.
        ASSERT_TRUE(Chattr("+i", stage)) << "the file system cannot make a folder immutable";
        stuck = stage;
    });
    int freq = 0;
    RunProgram([&](TFrmMain& main, TFrmApp&) { freq = main.Settings.Program.BackupFreq; });
    EXPECT_EQ(freq, 7) << "the settings were put in place";
    EXPECT_TRUE(DebugLog().contains(QStringLiteral("could not be put in place")));
    // The message has to name the folder concerned, so the user can tell which part is missing.
    EXPECT_TRUE(DebugLog().contains(QDir::cleanPath(calendar))) << DebugLog().toStdString();
    EXPECT_TRUE(QFileInfo::exists(calendar + QStringLiteral("live.txt"))) << "the calendar as it was";
    EXPECT_FALSE(DebugLog().contains(QStringLiteral("could not start")));

    ASSERT_TRUE(Chattr("-i", stuck));
    stuck.clear();
    // The old log goes, so that the check below sees only what the third start writes.
    QFile::remove(Data + QStringLiteral("DebugLog.txt"));
    RunProgram([&](TFrmMain&, TFrmApp&) {});
    EXPECT_FALSE(DebugLog().contains(QStringLiteral("restored data"))) << "said once";
}

// A restore that fails says so and nothing more: no restart is announced or
// made, what was live stays, and the running program goes on saving its
// settings, which the restore no longer replaces.
TEST_F(BackupRoad, AFailedRestoreSaysSoAndTheProgramGoesOn)
{
    const QString target = Root() + QStringLiteral("/backups");
    QString scripts;
    const auto unlock = qScopeGuard([&] {
        if (!scripts.isEmpty())
            Chattr("-i", scripts);
    });
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        QDir().mkpath(main.ScriptsFolder);
        Write(main.ScriptsFolder + QStringLiteral("backed-up.txt"), "backed up");
        main.Settings.Program.BackupFreq = 7;
        ASSERT_TRUE(main.Settings.SaveIni());
        bool done = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            // Parts 0 and 5, settings and scripts: the scripts are made to fail, and the settings
            // restored with them must then not take effect either.
            FillBackupDialog(modal, QStringLiteral("Backup to..."), target, {0, 5});
            done = true;
        });
        RunFileSubmenuItem(app, QStringLiteral("MenuBackup"), QStringLiteral("BackupMailboxes1"));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return done; }));
        main.Settings.Program.BackupFreq = 3;
        ASSERT_TRUE(main.Settings.SaveIni());
        // The live scripts cannot be moved aside: their swap fails.
        ASSERT_TRUE(Chattr("+i", main.ScriptsFolder)) << "the file system cannot make a folder immutable";
        // Kept only once the lock holds, since the guard releases whatever is named here.
        scripts = main.ScriptsFolder;

        FormUi->ModalPrompts = true;
        QStringList texts;
        // Every box after the failure's is answered too, until the run ends:
        // the last wait then takes no box of a later test.
        const auto answering = std::make_shared<bool>(true);
        // Asks for message boxes only, and for none once answering is false. The flag is shared
        // and held by value, so a handler still armed after this run can read it without touching
        // locals that are gone.
        const auto box = [answering](QWidget* modal) { return *answering && qobject_cast<QMessageBox*>(modal); };
        std::function<void(QWidget*)> notice = [&](QWidget* modal) {
            Answer(modal, texts, QMessageBox::Ok);
            // Armed again after every box, with no text to stop at: a restart notice that wrongly
            // followed the failure would be answered and counted too.
            FormsTest::WhenModalMatches(box, notice);
        };
        FormsTest::WhenModal([&](QWidget* question) {
            Answer(question, texts, QMessageBox::Yes);
            FormsTest::WhenModal([&](QWidget* dialog) {
                FillBackupDialog(dialog, QStringLiteral("Restore from..."), target, {0, 5});
                FormsTest::WhenModalMatches(box, notice);
            });
        });
        const QString failed =
            QStringLiteral("Restore failed, please check the available\nspace in the program directory.");
        RunFileSubmenuItem(app, QStringLiteral("MenuBackup"), QStringLiteral("RestoreMailboxes1"));
        // The text alone is not enough: it is noted while its box is still open. No modal window
        // may be left before the checks go on.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return texts.contains(failed) && !QApplication::activeModalWidget(); }))
            << texts.join(u'\n').toStdString();
        *answering = false;
        FormUi->ModalPrompts = false;
        // The question and the failure; a third text would be a notice that should not have come.
        EXPECT_EQ(texts.size(), 2) << "no restart announced: " << texts.join(u'\n').toStdString();
        EXPECT_EQ(Services.Calls.filter(QStringLiteral("RestartProgram")).size(), 0)
            << Services.Calls.join(u'\n').toStdString();
        EXPECT_FALSE(main.Settings.Frozen()) << "the settings are the running program's again";
        EXPECT_TRUE(DebugLog().contains(QStringLiteral("Restore failed: "))) << DebugLog().toStdString();
        // A third value, deliberately not saved here: 7 lies in the backup and 3 on disk. Reading
        // 5 at the next start shows that the close saved the settings and that no restore replaced
        // them.
        main.Settings.Program.BackupFreq = 5;
    });
    ASSERT_TRUE(Chattr("-i", scripts));
    scripts.clear();
    int freq = 0;
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        freq = main.Settings.Program.BackupFreq;
        // The file was there before the failed restore and has to be there still, so the live
        // scripts came through it.
        EXPECT_TRUE(QFileInfo::exists(main.ScriptsFolder + QStringLiteral("backed-up.txt")));
    });
    EXPECT_EQ(freq, 5) << "saved at the close, neither restored nor lost";
}

// The exit backup as the whole program runs it, over the exchange's unit.
class ExitBackupRoad : public WholeProgramTest {
protected:
    QString DebugLog() const
    {
        QFile file(Data + QStringLiteral("DebugLog.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// An exit backup that cannot be written says so in its own box; the exit
// adds no box about unsaved data, as everything else was saved.
TEST_F(ExitBackupRoad, AFailedExitBackupIsTheExitsOnlyBox)
{
    // An account: no setup wizard.
    Write(Data + QStringLiteral("accounts.ini"), "[Home]\r\nEmail=bob@example.org\r\nPOPServer=127.0.0.1\r\n");
    Write(Data + QStringLiteral("blocker"), "a file where the backup folder would go");
    // The path leads through a plain file, where no folder can be made, whatever rights the user
    // has.
    const QString target = Data + QStringLiteral("blocker/below");
    QStringList said;
    std::function<void(QMessageBox*)> answer = [&](QMessageBox* box) {
        said << box->text();
        // The next handler is armed before this box is accepted, so a second box at the exit would
        // be answered and show up in said, instead of holding up the run.
        FormsTest::WhenModalIs<QMessageBox>(answer);
        box->accept();
    };
    RunProgram([&](TFrmMain& main, TFrmApp&) {
        TProgramSettings& program = main.Settings.Program;
        // Set during the run, so that an automatic backup to the blocked folder is due when the
        // program closes.
        program.AutoBackup = true;
        program.BackupEvery = 0;
        program.BackupFreq = 1;
        program.BackupDir = target;
        FormUi->ModalPrompts = true;
        // The box comes up at the exit, after this callback has returned. The handler and its list
        // therefore live outside RunProgram.
        FormsTest::WhenModalIs<QMessageBox>(answer);
    });
    // Compares the whole list, so a second box fails the test as surely as a wrong text.
    EXPECT_EQ(said, QStringList{QStringLiteral("Could not create backup directory!\n(%1)").arg(target)});
    EXPECT_TRUE(DebugLog().contains(QStringLiteral("The automatic backup failed."))) << "the log keeps it";
    // The default is false, so true has to come from the file: the settings were written although
    // the backup failed.
    EXPECT_TRUE(TIniFile32(Data + QStringLiteral("sorla.ini")).ReadBool(QStringLiteral("Program"),
                                                                         QStringLiteral("AutoBackup"), false))
        << "the settings were saved after it";
}
