// Backup and export in the running program: the File menu's items open the
// backup dialog and the save dialogs, and their files are written.
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/CExchangeBindings.h"
#include "app/CMailUiBindings.h"
#include "shell/forms/FAppMenus.h"
#include "shell/forms/FBackup.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

class BackupRoad : public FrameTest {
protected:
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               Exchange = std::make_unique<TExchangeBindings>(ui, *MailUi);
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       MailUi->Bind(main);
                                       Exchange->Bind(main);
                                       return;
                                   }
                                   Exchange.reset();
                                   MailUi.reset();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // File, then the submenu, then its item, by keys as a user would.
    static void RunFileSubmenuItem(TFrmApp& app, const QString& submenu, const QString& item)
    {
        QMenu* file = app.Menus->Menu(QStringLiteral("File1"));
        QTest::keyClick(&app, Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return file->isVisible(); }));
        QMenu* sub = app.Menus->Menu(submenu);
        file->setActiveAction(sub->menuAction());
        QTest::keyClick(file, Qt::Key_Right);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return sub->isVisible(); }));
        sub->setActiveAction(app.Menus->Action(item));
        QTest::keyClick(sub, Qt::Key_Return);
    }

    static QStringList Files(const QString& folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    std::unique_ptr<TMailUiBindings> MailUi;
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
        EXPECT_TRUE(Files(target).contains(QStringLiteral("Sorla.bak/sorla.ini"))) << Files(target).join(u' ').toStdString();
        EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Sorla.bak/Mail")).isDir());
        EXPECT_EQ(main.Settings.Program.BackupSections.size(), 11);
    });
}
