// "Sync Devices..." in the running program: the Tools menu opens the dialog,
// its pages follow their enable boxes, detection shows the folder device's
// name, OK stores and Cancel does not, and "Sync Now" syncs the Pocket PC
// folder and the player drive.
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "app/calendar/CSyncBindings.h"
#include "exchange/CCeFolderBackend.h"
#include "exchange/forms/FSyncDialog.h"
#include "shell/forms/FAppMenus.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "SorlaTestPaths.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "foundation/CDateTime.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

// Drives the sync dialog through the running frame and then checks what the settings and the
// folders hold. RunProgram builds the units, starts the frame and hands the test its main object
// and window. Inside that run, WithDialog first arms a handler for the next modal window and then
// lets OpenSyncDevices pick the menu item, so the handler works while the dialog is up. The units
// are members because the start callbacks, the teardown and the test bodies share them, and they
// can be used only while the program runs.
class SyncDevicesRoad : public FrameTest {
protected:
    void RunProgram(const std::function<void(TFrmMain&, TFrmApp&)>& during)
    {
        // RunFrame has to return 0, so a program that ends badly fails the test even when each
        // check inside during passed.
        EXPECT_EQ(RunFrame(during, {},
                           [&](TFormUiServices& ui) {
                               MailUi = std::make_unique<TMailUiBindings>(ui);
                               Calendar = std::make_unique<TCalendarBindings>();
                               // The sync unit takes the calendar unit by reference, so Calendar
                               // has to be made before it.
                               Sync = std::make_unique<TSyncBindings>(ui, *Calendar);
                               BindServices = [this](TShellServices& services) {
                                   Calendar->AddServices(services);
                                   Sync->AddServices(services);
                               };
                               // One callback serves both ends of the run: with a main object it
                               // binds the units, with null it takes them down.
                               AlsoBind = [this](TFrmMain* main) {
                                   if (main) {
                                       MailUi->Bind(main);
                                       Calendar->Bind(main);
                                       Sync->Bind(main);
                                       return;
                                   }
                                   // The reverse of the order they were made in: Sync goes before
                                   // the Calendar it was given. Resetting here ends the units with
                                   // the program instead of leaving them to the fixture's
                                   // destructor.
                                   Sync.reset();
                                   Calendar.reset();
                                   MailUi.reset();
                               };
                               return std::unique_ptr<IStartupKit>();
                           }),
                  0);
    }

    // A click on Tools, then "Sync Devices..." by keys.
    static void OpenSyncDevices(TFrmApp& app)
    {
        QMenu* tools = app.Menus->Menu(QStringLiteral("Tools1"));
        QMenuBar* bar = app.menuBar();
        // A menu title in the bar is not a widget of its own, so the click goes to the bar, at the
        // middle of the title's rectangle.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools->menuAction()).center());
        // A failed ASSERT leaves this helper only. The caller carries on, and WithDialog then
        // fails because its handler never ran.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return tools->isVisible(); }));
        QAction* item = app.Menus->Action(QStringLiteral("MenuSyncDevices"));
        ASSERT_TRUE(item->isVisible());
        EXPECT_EQ(item->text(), QStringLiteral("Sync Devices..."));
        tools->setActiveAction(item);
        // Return triggers the item made active above. The dialog can open from inside this key
        // click, so a handler for it must be armed before this method is called.
        QTest::keyClick(tools, Qt::Key_Return);
    }

    // Clicks 8 pixels from the left edge at half height; a widget 300 wide and 20 high is hit at
    // (8, 10). A check box reacts on its box and label but not on the blank space to their right,
    // where the centre of a wide one may lie.
    static void Click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    }

    // Opens the dialog from the menu and runs act on it.
    void WithDialog(TFrmApp& app, const std::function<void(TFrmSyncDialog&)>& act)
    {
        bool seen = false;
        // Armed before the menu is used, since nothing after OpenSyncDevices could reach a dialog
        // that blocks. A modal window of another type leaves seen false, and the wait at the end
        // reports it.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = dynamic_cast<TFrmSyncDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            act(*dialog);
            // An act that clicks OK or Cancel has closed the dialog already. One that leaves it
            // open, as the "Sync Now" step does, would keep the modal loop running without this.
            if (dialog->isVisible())
                dialog->reject();
        });
        OpenSyncDevices(app);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return seen; }));
    }

    static QPushButton* Button(TFrmSyncDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(which);
    }

    // Declared in the order they depend on each other: members are destroyed from the last to the
    // first, so Sync goes before Calendar even if the null call never came.
    std::unique_ptr<TMailUiBindings> MailUi;
    std::unique_ptr<TCalendarBindings> Calendar;
    std::unique_ptr<TSyncBindings> Sync;
};

TEST_F(SyncDevicesRoad, ToolsMenuOpensTheDialogAndOkStores)
{
    const QString device = Root() + QStringLiteral("/device");
    // mkpath makes a directory here, although the name ends like a file's.
    QDir().mkpath(device + QStringLiteral("/Storage/mxip_initdb.vol"));
    Write(device + QStringLiteral("/device.ini"), "[HKLM\\Ident]\r\nName=Pocket_PC\r\n");
    // Two empty databases, stored where the backend itself says they belong, so the test does not
    // repeat the folder layout.
    for (const char* db : {"Contacts Database", "Appointments Database"}) {
        TCeFolderBackend::TDatabase empty;
        empty.Path = TCeFolderBackend::DatabaseFile(device, QString::fromLatin1(db));
        ASSERT_TRUE(TCeFolderBackend::SaveDatabase(empty, nullptr));
    }
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        WithDialog(app, [&](TFrmSyncDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sync Devices"));
            EXPECT_FALSE(dialog.PocketPC.Group->isEnabled());
            Click(dialog.PocketPC.Enable);
            EXPECT_TRUE(dialog.PocketPC.Group->isEnabled()) << "enabling the page enables its group";
            Click(dialog.PocketPC.Detect);
            EXPECT_EQ(dialog.PocketPC.Device->text(), QStringLiteral("None")) << "no device folder";
            // Typing adds to what the field holds. The second dialog types the same path again,
            // and the check on DeviceFolder fits only if Cancel left the field empty.
            QTest::keyClicks(dialog.PocketPC.Folder, device);
            Click(dialog.PocketPC.Detect);
            EXPECT_EQ(dialog.PocketPC.Device->text(), QStringLiteral("Pocket_PC"));
            FormsTest::Screenshot(&dialog, QStringLiteral("sync-devices"));
            Click(Button(dialog, QDialogButtonBox::Cancel));
        });
        EXPECT_FALSE(main.Settings.Sync.PPC.Enabled) << "Cancel stores nothing";
        // Detection had already shown "Pocket_PC" in the dialog; the name reaches the settings
        // only through OK.
        EXPECT_EQ(main.Settings.Sync.PPC.DeviceName, QString());

        WithDialog(app, [&](TFrmSyncDialog& dialog) {
            Click(dialog.PocketPC.Enable);
            QTest::keyClicks(dialog.PocketPC.Folder, device);
            Click(dialog.PocketPC.Detect);
            Click(Button(dialog, QDialogButtonBox::Ok));
        });
        EXPECT_TRUE(main.Settings.Sync.PPC.Enabled);
        EXPECT_EQ(main.Settings.Sync.PPC.DeviceName, QStringLiteral("Pocket_PC"));
        EXPECT_EQ(main.Settings.Sync.PPC.DeviceFolder, device);

        // "Sync Now" runs the passes; the log window shows what they did.
        WithDialog(app, [&](TFrmSyncDialog& dialog) {
            // No click on Enable this time: the page opens enabled from the stored setting.
            EXPECT_TRUE(dialog.PocketPC.Group->isEnabled());
            Click(dialog.PocketPC.SyncNow);
        });
        // Dialogs() gives the general interface, and the log window belongs to this implementation
        // of it. It is read after the dialog has closed, so it must outlive the dialog.
        auto* windows = dynamic_cast<TSyncFormsDialogs*>(Sync->Devices().Dialogs());
        ASSERT_TRUE(windows && windows->LogWindow());
        const QString log = windows->LogWindow()->MemoLog->toPlainText();
        EXPECT_TRUE(log.contains(QStringLiteral("Calendar sync"))) << log.toStdString();
        windows->LogWindow()->show();
        FormsTest::Screenshot(windows->LogWindow(), QStringLiteral("sync-ppc"));
        windows->LogWindow()->hide();
    });
}

TEST_F(SyncDevicesRoad, PlayerPageSyncsNowAndOnSave)
{
    const QString player = Root() + QStringLiteral("/player");
    for (const char* folder : {"Calendars", "Notes", "iPod_Control/Music", "Contacts"})
        QDir(player).mkpath(QString::fromLatin1(folder));
    RunProgram([&](TFrmMain& main, TFrmApp& app) {
        QDir().mkpath(main.CalendarFolder);
        // Two records: the one with EventKind=0 must come out as the VEVENT row below and the one
        // with EventKind=1 as the VTODO row. The file is written before LoadCalendars, which would
        // otherwise not find them.
        Write(main.CalendarFolder + QStringLiteral("Calendar.dat"),
              "[1]\r\nEventID=B1\r\nResourceID=1\r\nStartDate=4700000000\r\nSubject=Dentist\r\nPrivate=0\r\n"
              "EventKind=0\r\nStartTime=9:00 AM\r\nEndDate=4700000000\r\nEndTime=10:00 AM\r\nAllDay=0\r\n"
              "[2]\r\nEventID=T1\r\nResourceID=1\r\nStartDate=4700100000\r\nDueDate=4700300000\r\n"
              "Subject=Pay rent\r\nPrivate=0\r\nEventKind=1\r\nStartTime=8:30 AM\r\nDone=0\r\n");
        Calendar->CalendarDB().LoadCalendars();
        // A fixed list replaces the machine's own volumes, so the result does not depend on what
        // is mounted. Detect has to pass over "/" and choose the volume labelled PLAYER.
        Sync->Devices().SetVolumes([player] { return QList<TSyncVolume>{{QStringLiteral("/"), {}}, {player, QStringLiteral("PLAYER")}}; });
        WithDialog(app, [&](TFrmSyncDialog& dialog) {
            dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
            Click(dialog.IPod.Enable);
            Click(dialog.IPod.Detect);
            EXPECT_EQ(dialog.IPod.Device->text(), QStringLiteral("PLAYER"));
            // With entry 1 chosen, Auto is stored as false, and the databases save further down
            // still writes to the player.
            dialog.IPod.SyncType->setCurrentIndex(1);
            Click(dialog.IPod.SyncNow);
            Click(Button(dialog, QDialogButtonBox::Ok));
        });
        EXPECT_TRUE(main.Settings.Sync.iPod.Enabled);
        EXPECT_FALSE(main.Settings.Sync.iPod.Auto);
        EXPECT_TRUE(QFileInfo(player + QStringLiteral("/Notes/Sorla Email")).isDir());

        // A databases save writes the calendar and the tasks to the player.
        ASSERT_TRUE(main.SaveDatabases());
        const TvdAppointments* appointments = Calendar->CalendarDB().AppointmentsOf(0);
        ASSERT_TRUE(appointments && appointments->Count() == 1);
        // The expected start is taken from the loaded appointment, so the date need not be written
        // out here; only the time of day, 09:00, is fixed.
        const QString start = DateTimeUtil::ToQDateTime(appointments->GetItem(0)->StartDateTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        EXPECT_TRUE(start.endsWith(QStringLiteral(" 09:00"))) << start.toStdString();
        QProcess peer;
        peer.start(QStringLiteral("/usr/bin/python3"),
                   {QString(SORLA_SOURCE_DIR) + QStringLiteral("/exchange/tests/data/read_ics.py"),
                    player + QStringLiteral("/Calendars/Sorla Calendar.ics"), player + QStringLiteral("/Calendars/Sorla Tasks.ics")});
        // False on a failed start as well as after 30 seconds, so a missing Python stops the test
        // here.
        ASSERT_TRUE(peer.waitForFinished(30000));
        EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
        // The output ends in a line break, which would add an empty third row if empty parts were
        // kept.
        const QStringList rows = QString::fromUtf8(peer.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(rows.size(), 2) << rows.join(u'\n').toStdString();
        EXPECT_EQ(rows[0], QStringLiteral("VEVENT|Dentist|") + start);
        EXPECT_TRUE(rows[1].startsWith(QStringLiteral("VTODO|Pay rent|"))) << rows[1].toStdString();
    });
}
