// The folder pane over a loaded controller, its tree shown offscreen: the
// folders of the test's data folder, what the pane showed in its balloons,
// the tree printed as text, and the files of the mail folder.
#pragma once
#include "mail/ui/tests/ControllerTestSupport.h"

#include "mail/model/CMailboxes.h"
#include "mail/model/IStoreRows.h"
#include "mail/ui/IFolderPaneWindow.h"
#include "mail/ui/forms/FFolderTree.h"
#include "mail/ui/forms/FMailboxesPane.h"
#include "shell/forms/FHint.h"

#include <QDirIterator>
#include <QLabel>
#include <QTest>
#include <QTextDocumentFragment>

// The views a pseudo-folder opens, as calls.
class TRecordingFolderViews final : public IFolderViews {
public:
    // The list is held by reference and not copied, so it must live as long as this object; the
    // caller reads the calls from its own list.
    explicit TRecordingFolderViews(QStringList& calls) : FCalls(calls) {}
    void DisplayAccountsOverview() override { FCalls << QStringLiteral("AccountsOverview"); }
    void DisplayAccountOverview(const TtwAccount*) override { FCalls << QStringLiteral("AccountOverview"); }
    void DisplayQuickGuide() override { FCalls << QStringLiteral("QuickGuide"); }
    void DisplayContacts() override { FCalls << QStringLiteral("Contacts"); }
    void DisplayToday() override { FCalls << QStringLiteral("Today"); }
    void DisplayCalendar() override { FCalls << QStringLiteral("Calendar"); }
    void DisplayNotes() override { FCalls << QStringLiteral("Notes"); }
    void DisplayDiary() override { FCalls << QStringLiteral("Diary"); }
    void DisplayTasks() override { FCalls << QStringLiteral("Tasks"); }
    void DisplayYear() override { FCalls << QStringLiteral("Year"); }
    void DisplayPlanner() override { FCalls << QStringLiteral("Planner"); }
    void DisplayEmptyView() override { FCalls << QStringLiteral("EmptyView"); }
    // The view number is kept in the entry, so a call with 3 is recorded as "SetView 3".
    void SetView(int view) override { FCalls << QStringLiteral("SetView %1").arg(view); }

private:
    QStringList& FCalls;
};

// Puts a pane over the base fixture's frame and controller and swaps its outward calls for
// recorders. Views, folder renames and new filters end up as text in three lists that a test can
// compare, while folders and files are real ones in the test's mail folder.
class FolderPaneTest : public MailControllerTest {
protected:
    void SetUp() override
    {
        MailControllerTest::SetUp();
        Pane = std::make_unique<TFrmMailboxesPane>(Main->MailFrame(), *Controller);
        Pane->Logic().Views = std::make_unique<TRecordingFolderViews>(ViewCalls);
        // The result tells the pane whether any filter was changed; with true the rename balloon
        // speaks of updated filters. A test can set FiltersChange to false before the rename to
        // take the other way.
        Pane->Logic().RenameMailboxReferences = [this](const QString& from, const QString& to) {
            Renamed << from + QStringLiteral(" -> ") + to;
            return FiltersChange;
        };
        Pane->Logic().AddRawFilter = [this](bool incoming, const QString& address, bool copy, const QString& path) {
            Filters << QStringLiteral("%1 %2 %3 %4")
                           .arg(incoming ? QStringLiteral("From") : QStringLiteral("To"), address,
                                copy ? QStringLiteral("copy") : QStringLiteral("move"), path);
        };
        Pane->resize(260, 420);
    }
    void TearDown() override
    {
        // The pane works on the frame and the controller, and its recorders write to lists
        // declared after it, which would be destroyed first; dropping it here keeps it from
        // outliving any of them.
        Pane.reset();
        MailControllerTest::TearDown();
    }

    // Folders by relative path, then every row built again.
    void Folders(const QStringList& paths)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the test runs on
        // with the folders made so far.
        for (const QString& path : paths)
            ASSERT_NE(Main->MailStore()->CreateMailbox(path), nullptr) << qPrintable(path);
        Main->MailStore()->LocalTree().Sort();
        Pane->Init();
    }
    void Show()
    {
        Pane->show();
        // Showing is not instant, so the wait makes sure the window is really up before a test
        // goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Pane.get()));
    }
    // Gives null both for a path without a mailbox and for a mailbox without a row, so a test can
    // use it to check that a row is missing. The pointer is good until the next rebuild.
    IFolderTreeRow* Row(const QString& path)
    {
        TtwMailbox* mailbox = Box(path);
        return mailbox ? mailbox->FolderNode : nullptr;
    }
    QTreeWidgetItem* Item(const QString& path) { return Pane->Tree()->ItemOf(Row(path)); }
    TFrmMailboxes& Logic() { return Pane->Logic(); }
    // A balloon that was never made or is hidden reads as an empty string, so a test sees just
    // what is on show at that moment.
    static QString LastHint() { return FrmHint() && FrmHint()->isVisible() ? FrmHint()->Lbl->text() : QString(); }
    static void ClearHint()
    {
        if (FrmHint())
            FrmHint()->hide();
    }

    // The rows as indented plain captions, one a line.
    QString PrintedTree() const
    {
        QString text;
        // The lambda calls itself for the children, which needs a named std::function; "auto"
        // could not be used inside its own initializer.
        const std::function<void(QTreeWidgetItem*, int)> print = [&](QTreeWidgetItem* item, int depth) {
            for (int i = 0; i < item->childCount(); ++i) {
                QTreeWidgetItem* child = item->child(i);
                // The captions are stored as HTML, so they are turned into plain text before they
                // are compared.
                const QString caption = QTextDocumentFragment::fromHtml(child->text(0)).toPlainText();
                text += QString(depth * 2, u' ') + caption + u'\n';
                print(child, depth + 1);
            }
        };
        // The walk starts at the invisible root, so top rows have depth 0 and no indent, and their
        // children get two spaces.
        print(Pane->Tree()->invisibleRootItem(), 0);
        return text;
    }
    // The user's folder files of the mail folder, relative, sorted.
    QStringList MailFiles() const
    {
        QStringList files;
        const QString root = Main->MailFolder;
        // Hidden entries are asked for because a name like "..evil.mbx" starts with a dot and
        // would be left out on Unix systems.
        QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Cutting off the root's length leaves "Projects/Q1.mbx" without a leading slash only
            // if MailFolder itself ends in one.
            const QString path = it.next().mid(root.size());
            // Directories are kept whatever their name, so one left behind by a delete shows up in
            // the list; other files are passed over.
            if (path.endsWith(QStringLiteral(".mbx")) || QFileInfo(it.filePath()).isDir())
                files << path;
        }
        // The directory walk has no fixed order, and tests compare whole lists.
        files.sort();
        return files;
    }

    std::unique_ptr<TFrmMailboxesPane> Pane;
    QStringList ViewCalls;
    QStringList Renamed;
    QStringList Filters;
    bool FiltersChange = true;
};
