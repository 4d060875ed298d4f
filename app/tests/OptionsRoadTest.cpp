// The options dialog as the running program opens it: F7 on the frame, a
// setting changed with the mouse, OK, and the change in "sorla.ini"; a
// program link names the page.
#include "app/tests/MailUiFrameTest.h"
#include "app/tests/MessageListRows.h"
#include "app/tests/StoredMessages.h"

#include "shell/CInternalCommand.h"
#include "shell/forms/FCustomize.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "mail/ui/forms/FIndexPopup.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/IMailStore.h"
#include "shell/ICommandTargets.h"
#include "shell/forms/FSelectBox.h"
#include "shell/forms/FSettingsPIM.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QHeaderView>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Opens the options and customise dialogs from the running frame by key, menu entry or program
// link, works their controls, and checks the settings in memory, the saved file and the windows on
// show. Each test first hands WhenModal a function that will act on the dialog, then triggers the
// opening; that call returns once the dialog has closed, so results are passed out through
// captured locals and checked afterwards. Activate comes before each key press, because a closed
// dialog may leave the frame inactive. What is written at exit can be read only after Run has
// returned.
class OptionsRoad : public MailUiAndOptionsFrameTest {};

// The frame active again, as after a dialog closes, so its keys reach it.
void Activate(TFrmApp& frame)
{
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    // Waits a second at most and does not report a failure; if the frame stays inactive, the
    // checks after the key press show it.
    FormsTest::WaitFor([&] { return QApplication::activeWindow() == &frame; }, 1000);
}

QString IniLine(const QString& path, const QString& key)
{
    // Returns the value of the first line that starts with the key and "=", whatever section it
    // stands in. For the key EmptyTrash, the line "EmptyTrash=1" is cut after 11 characters and
    // gives "1"; trimming removes the carriage return. A missing file, a missing key and an empty
    // value all give an empty string. The cut counts characters of the key but bytes of the line,
    // so keys must be ASCII.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(QByteArray(key.toUtf8() + '=')))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    return QString();
}

} // namespace

TEST_F(OptionsRoad, F7OpensTheOptionsAndOkSavesTheChange)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        // Set up before the dialog opens, so that it counts the signal sent on OK.
        QSignalSpy applied(&frame, &TFrmApp::SettingsApplied);
        bool seen = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmSettingsPIM*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            // The search is recursive because a page may sit below another one in the tree.
            const auto items = dialog->TreeView->findItems(QStringLiteral("Reading Mail"), Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(items.size(), 1);
            QTest::mouseClick(dialog->TreeView->viewport(), Qt::LeftButton, {},
                              dialog->TreeView->visualItemRect(items[0]).center());
            auto* box = qobject_cast<QCheckBox*>(dialog->Control(QStringLiteral("EmptyTrash")));
            ASSERT_NE(box, nullptr);
            // Clicks 8 pixels from the left edge, on the box itself, since the widget may be wider
            // than its caption and its middle may not react.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            FormsTest::Screenshot(dialog, QStringLiteral("options-from-frame"));
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_F7);
        // Without this a dialog that never opened would go unnoticed, as the checks inside the
        // function would not have run.
        EXPECT_TRUE(seen);
        EXPECT_TRUE(main.Settings.Program.EmptyTrash);
        // Read while the program is still running, so OK itself must have written the file, not
        // the exit.
        EXPECT_EQ(IniLine(main.DataFolder + QStringLiteral("sorla.ini"), QStringLiteral("EmptyTrash")), QStringLiteral("1"));
        EXPECT_EQ(applied.count(), 1);

        // Opened again: the page used last.
        QString page;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmSettingsPIM*>(modal);
            ASSERT_NE(dialog, nullptr);
            // The title is read before any page is clicked, so it shows the page the dialog chose
            // by itself.
            page = dialog->PnlTitle->text();
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        });
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_F7);
        EXPECT_EQ(page, QStringLiteral("Reading Mail"));

        // A program link naming a page.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmSettingsPIM*>(modal);
            ASSERT_NE(dialog, nullptr);
            page = dialog->PnlTitle->text();
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        });
        ExecuteInternalCommand(QStringLiteral("options/draganddrop"), TCommandSender{TCommandSender::TKind::Frame, nullptr});
        // The fallback is the general page and not the one used last, which was "Reading Mail"
        // just before.
        EXPECT_EQ(page, QStringLiteral("General Options")) << "no page bears \"Drag & Drop Settings\"";
    });
}

TEST_F(OptionsRoad, CustomizeApplyRecoloursTheFrame)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        // Taken before the dialog opens, as the picture the recoloured frame is compared with.
        const QImage before = frame.grab().toImage();
        QImage after;
        bool seen = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TFrmCustomize*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            dialog->PC->setCurrentIndex(1);
            // Sets the entry just before the wanted one; the Down key then moves from 11 to 12. A
            // key press counts as a choice by the user and emits the combo box's activated signal,
            // which setCurrentIndex does not.
            dialog->cbSkins->setCurrentIndex(11);
            dialog->cbSkins->setFocus();
            QTest::keyClick(dialog->cbSkins, Qt::Key_Down);
            QTest::mouseClick(dialog->BtnApply, Qt::LeftButton);
            // The repaint may come after the click, so the frame is grabbed until it differs. If
            // it never does, after keeps the last grab and the comparison at the end fails.
            FormsTest::WaitFor([&] {
                after = frame.grab().toImage();
                return after != before;
            });

            // Cancel comes after Apply, so the checks below also show that an applied skin is kept
            // when the dialog is cancelled.
            QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
        });
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(seen);
        EXPECT_EQ(main.Settings.Skin.Name, QStringLiteral("?<Dark Vista>"));
        EXPECT_NE(before, after) << "the frame takes the applied skin";
        FormsTest::Screenshot(&frame, QStringLiteral("frame-after-customize"));
    });
}

// The folder lists of the options drop down the folder picker with the
// program's folders; OK makes the folder tree read its settings again.
TEST_F(OptionsRoad, TheFolderPickerListsTheFoldersAndOkRebuildsTheFolderTree)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        TFrmMailboxesPane* pane = nullptr;
        for (QWidget* w : frame.findChildren<QWidget*>())
            if (auto* p = dynamic_cast<TFrmMailboxesPane*>(w))
                pane = p;
        ASSERT_NE(pane, nullptr);
        // Tells from the tree itself, not from the setting, whether the local folders are grouped
        // under a row of their own.
        const auto localFoldersRow = [pane] {
            return !pane->Tree()->findItems(QStringLiteral("Local Folders"), Qt::MatchContains).isEmpty();
        };
        const bool grouped = localFoldersRow();
        // Changed in memory only, so the tree still shows the old grouping until OK makes it read
        // the setting. If the row was there at first, it must be gone at the end, and the other
        // way round.
        main.Settings.Program.GroupLocals = !grouped; // the dialog shows and keeps it
        QStringList pickerRows;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmSettingsPIM*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* combo = qobject_cast<QComboBox*>(dialog->Control(QStringLiteral("Opened")));
            ASSERT_NE(combo, nullptr);
            // A second function for the picker, which opens on top of the options dialog. It is
            // set from inside the first one and before showPopup, which opens the picker.
            FormsTest::WhenModal([&](QWidget* open) {
                auto* picker = qobject_cast<TFrmSelectBox*>(open);
                ASSERT_NE(picker, nullptr);
                // Collects top-level rows only; the folders checked below are expected there.
                for (int i = 0; i < picker->MailTree->topLevelItemCount(); ++i)
                    pickerRows << picker->MailTree->topLevelItem(i)->text(0);
                FormsTest::Screenshot(picker, QStringLiteral("folder-picker"));
                const auto out = picker->MailTree->findItems(QStringLiteral("Out"), Qt::MatchExactly);
                ASSERT_EQ(out.size(), 1);
                picker->MailTree->setCurrentItem(out[0]);
                // Accepting the picker hands "Out" to the combo box; the setting itself changes
                // with the OK of the options dialog.
                picker->accept();
            });
            combo->showPopup();
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_F7);
        // Checked out here because a failed ASSERT in the picker's function ends only that
        // function; the list would then be empty and fail here.
        EXPECT_TRUE(pickerRows.contains(QStringLiteral("In"))) << qPrintable(pickerRows.join(u','));
        EXPECT_TRUE(pickerRows.contains(QStringLiteral("Trash"))) << qPrintable(pickerRows.join(u','));
        EXPECT_EQ(main.Settings.Program.Opened, QStringLiteral("Out"));
        EXPECT_EQ(localFoldersRow(), !grouped) << "the tree was built again with the new setting";
    });
}

// The display preferences of the message list's and the page's menus open
// the customise dialog on its fonts or colours page, and the options on the
// list's columns.
TEST_F(OptionsRoad, DisplayPreferencesOpenTheirPages)
{
    Run([&](TFrmMain& main, TFrmApp& frame) {
        // Stored before the click, so that the folder has a message to select and the preview has
        // a page whose menu can be used.
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")), "From: a@example.org\r\nSubject: S\r\n\r\nBody\r\n");
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        ASSERT_NE(preview, nullptr);
        auto* list = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(list, nullptr);
        // Finds an entry by its exact caption, ampersand included, in a display preferences
        // submenu. Both spellings are accepted because the ampersand can stand before either word.
        // Returns null when no entry matches.
        const auto entry = [](QMenu* menu, const QString& caption) -> QAction* {
            for (QMenu* sub : menu->findChildren<QMenu*>())
                if (sub->title() == QStringLiteral("&Display Preferences") || sub->title() == QStringLiteral("Display &Preferences"))
                    for (QAction* a : sub->actions())
                        if (a->text() == caption)
                            return a;
            return nullptr;
        };
        struct Case {
            QMenu* Menu;
            QString Caption;
            int CustomizePage; // -1: the options dialog
        } cases[] = {
            {&list->Popup().PopupMessage(), QStringLiteral("Change Display Fon&t..."), kCustomizeFontsPage},
            {&list->Popup().PopupMessage(), QStringLiteral("C&hange Display Colours..."), kCustomizeColoursPage},
            {&list->Popup().PopupMessage(), QStringLiteral("Colu&mn Shading Options..."), -1},
            {preview->PopupMsg, QStringLiteral("Change Display F&onts..."), kCustomizeFontsPage},
            {preview->PopupMsg, QStringLiteral("Change Display Co&lours..."), kCustomizeColoursPage},
        };
        for (const Case& c : cases) {
            QAction* action = entry(c.Menu, c.Caption);
            ASSERT_NE(action, nullptr) << c.Caption.toStdString();
            // -2 is neither a page number nor the -1 of the options dialog, so an entry that opens
            // nothing fails the comparison.
            int page = -2;
            QString options;
            // Set again for each entry, and told apart by the type of dialog that opens, so a
            // wrong dialog shows up as a wrong page number.
            FormsTest::WhenModal([&](QWidget* modal) {
                if (auto* customize = qobject_cast<TFrmCustomize*>(modal)) {
                    page = customize->PC->currentIndex();
                    QTest::mouseClick(customize->BtnCancel, Qt::LeftButton);
                } else if (auto* dialog = qobject_cast<TfrmSettingsPIM*>(modal)) {
                    page = -1;
                    options = dialog->PnlTitle->text();
                    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
                }
            });
            // Triggers the action directly, without dropping the menu down.
            action->trigger();
            EXPECT_EQ(page, c.CustomizePage) << c.Caption.toStdString();
            if (c.CustomizePage < 0) {
                // Only the case marked -1 opens the options, so only there has the title been
                // filled in.
                EXPECT_EQ(options, QStringLiteral("Index Columns"));
            }
        }
    });
}

// A column unticked on "Index Columns" leaves the shown list at once, and
// the list, which saves its columns at the close, keeps it out.
TEST_F(OptionsRoad, AColumnUntickedInTheOptionsLeavesTheListAndStaysOutAfterExit)
{
    // The list above the preview, with a header of its columns.
    Write(Data + QStringLiteral("sorla.ini"), "[Program]\r\nIndexNarrow=0\r\n");
    Run([&](TFrmMain& main, TFrmApp& frame) {
        // Opens "In" so that the list is on show before its header is looked at.
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        auto* pane = FindWidget<TMessageListPane>(frame);
        ASSERT_NE(pane, nullptr);
        QHeaderView* header = pane->View()->header();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return header->isVisible() && !header->isSectionHidden(lcMark); }))
            << "the mark column shows by default; hidden: " << [&] {
                   // Builds one digit per column for the failure message, 1 for hidden: "010
                   // shown" would mean that the second of three columns is hidden in a visible
                   // header.
                   std::string hidden;
                   for (int n = 0; n < header->count(); ++n)
                       hidden += header->isSectionHidden(n) ? '1' : '0';
                   return hidden + (header->isVisible() ? " shown" : " not shown");
               }();
        bool seen = false;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmSettingsPIM*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            const auto items = dialog->TreeView->findItems(QStringLiteral("Index Columns"), Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(items.size(), 1);
            // Brings the row into view first, as the click goes to its place in the viewport and
            // would miss a row scrolled out of sight.
            dialog->TreeView->scrollToItem(items[0]);
            QTest::mouseClick(dialog->TreeView->viewport(), Qt::LeftButton, {},
                              dialog->TreeView->visualItemRect(items[0]).center());
            auto* box = qobject_cast<QCheckBox*>(dialog->Control(QStringLiteral("Mark")));
            ASSERT_NE(box, nullptr);
            // The click below toggles the box, so it must start ticked; otherwise it would switch
            // the column on.
            ASSERT_TRUE(box->isChecked());
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        Activate(frame);
        QTest::keyClick(&frame, Qt::Key_F7);
        ASSERT_TRUE(seen);
        // The mark column is the letter d in the saved order, so unticking it must take that
        // letter out.
        EXPECT_FALSE(main.Settings.Program.ColOrder_v3.contains(u'd')) << main.Settings.Program.ColOrder_v3.toStdString();
        // Checked while the frame is still running: the list has to follow the dialog without
        // being reopened.
        EXPECT_TRUE(header->isSectionHidden(lcMark)) << "the list took the options' columns";
        // The subject column stays, which rules out a list that has simply hidden everything.
        EXPECT_FALSE(header->isSectionHidden(lcSubject));
    });
    // Read after Run has returned, when the list has written its own columns on closing. Had it
    // kept the older set, that write would have put the column back.
    const QString saved = IniLine(Data + QStringLiteral("sorla.ini"), QStringLiteral("ColOrder_v3"));
    // An empty value contains no d either, so a missing line must be ruled out before the next
    // check means anything.
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_FALSE(saved.contains(u'd')) << "the close saved the list's older columns: " << saved.toStdString();
}
