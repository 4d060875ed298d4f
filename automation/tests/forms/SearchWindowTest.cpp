// "Search" driven by keys and clicks: a quick search over three folders, a
// Cancel after the first folder, "Marked" without a value, the results folder
// as start, a truncated mailbox named in the report.
#include "automation/tests/forms/AutomationFormsSupport.h"

#include "automation/forms/FFind.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "shell/IPimSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Builds three folders of three messages, in which only the middle message of each folder contains
// "Report". A search of everything therefore covers 9 items and finds 3, and a search of one
// folder finds 1. Find tells the window where to start, which folders to search and where results
// go; the tests read the count from the results folder.
class SearchWindow : public ::testing::Test, public FilterWindowFixture {
protected:
    void SetUp() override
    {
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            TtwMailbox* folder = Store.CreateMailbox(QString::fromLatin1(name));
            Folders << folder;
            for (int n = 0; n < 3; ++n) {
                // For Alpha the subjects are Alpha0, Alpha1 and Alpha2, and Alpha1 has the body
                // that matches.
                const QByteArray text = QByteArray("From: a@x\nSubject: ") + name + QByteArray::number(n) +
                                        "\n\n" + (n == 1 ? "the quarterly Report\n" : "nothing here\n");
                auto message = ParseMessageText(text);
                Store.LocalTree().FileMessage(folder, *message, false, false);
            }
        }
        Find.Results = Store.SystemMailbox(mtSearch);
        Find.LocalFolders = Store.LocalTree().Mailboxes;
        // Beta, the middle folder, is the start, so the window's title and its default scope refer
        // to it.
        Find.StartFolder = Folders[1];
        Find.SettingsFile = Dir.filePath(QStringLiteral("sorla.ini"));
        // Records which mailbox the window asks to have shown, so a test can check that it is the
        // results folder.
        Find.ShowResults = [this](TtwMailbox* results) { Shown = results; };
    }
    int Found() const { return Find.Results->Items.CountLive(); }
    void TypeAndSearch(TFrmFind& window, const QString& text)
    {
        window.cbQuickText->setFocus();
        // The keys go to the line edit inside the combo box, the widget that takes the typing. The
        // search runs within the click below, so callers can count the results at once.
        QTest::keyClicks(window.cbQuickText->lineEdit(), text);
        QTest::mouseClick(window.BtnFind, Qt::LeftButton);
    }

    QList<TtwMailbox*> Folders;
    TFindHost Find;
    TtwMailbox* Shown = nullptr;
};

TEST_F(SearchWindow, QuickSearchOverAllFoldersFillsTheResults)
{
    TFrmFind window(Automation, Find);
    window.show();
    EXPECT_TRUE(window.cbSearchCurrent->isChecked());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Search (Beta)"));
    // The window opens set to search the current folder only; this click widens it to the three
    // folders.
    QTest::mouseClick(window.cbSearchAll, Qt::LeftButton);
    // The lower case text has to match "Report" in the bodies, so the quick search ignores case.
    TypeAndSearch(window, QStringLiteral("report"));
    EXPECT_EQ(Found(), 3);
    EXPECT_EQ(Shown, Find.Results);
    // The time taken is the machine's; a slow one reads more seconds.
    static const QRegularExpression report(QStringLiteral("^Searched 9 items in \\d+ seconds\n\\(\\d+ items per second\\)"));
    EXPECT_TRUE(report.match(window.LblReport->text()).hasMatch()) << window.LblReport->text().toStdString();
    EXPECT_TRUE(window.BtnFind->isEnabled());
    FormsTest::Screenshot(&window, QStringLiteral("search-window-quick"));
    QTest::mouseClick(window.BtnClose, Qt::LeftButton);
    // The search text is in the history once the window has been closed.
    EXPECT_EQ(Program.SearchHistory, QStringLiteral("report"));
}

// The window opens ready for typing: the first keys land in the search text.
TEST_F(SearchWindow, OpensWithTheFocusInItsTextBox)
{
    TFrmFind window(Automation, Find);
    window.show();
    window.activateWindow();
    // No widget has the focus until the window is active, so typing before this wait would have no
    // target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("report"));
    EXPECT_EQ(window.cbQuickText->currentText(), QStringLiteral("report"));
}

TEST_F(SearchWindow, CancelAfterTheFirstFolderKeepsWhatWasFound)
{
    TFrmFind window(Automation, Find);
    window.show();
    QTest::mouseClick(window.cbSearchAll, Qt::LeftButton);
    // The hook runs in the middle of the search and clicks Cancel when Beta is reached. Beta has a
    // match of its own, so a count of 1 shows that Alpha's result is kept and that the search
    // stops before Beta adds its own.
    window.Engine().OnFolder = [&](TtwMailbox* folder) {
        if (folder == Folders[1])
            QTest::mouseClick(window.BtnCancel, Qt::LeftButton);
    };
    TypeAndSearch(window, QStringLiteral("report"));
    EXPECT_EQ(Found(), 1);
    EXPECT_FALSE(window.BtnCancel->isEnabled());
}

TEST_F(SearchWindow, MarkedDisablesTheValueAndSearchesWithout)
{
    // One marked message among the nine, so the search at the end of the test must find exactly 1.
    Folders[0]->Items.at(0)->Mark = 1;
    TFrmFind window(Automation, Find);
    window.show();
    window.PC->setCurrentIndex(1);
    // Entry 12 is a condition that needs no value, so its value box is disabled. Entry 11, tried
    // next, takes a mark name and enables the box again.
    window.cbFindHeader[0]->setCurrentIndex(12);
    EXPECT_FALSE(window.cbFindText[0]->isEnabled());
    EXPECT_EQ(window.LblSpeed->text(), QStringLiteral("Estimated search speed: fast"));
    window.cbFindHeader[0]->setCurrentIndex(11);
    EXPECT_TRUE(window.cbFindText[0]->isEnabled());
    window.cbFindText[0]->setCurrentIndex(2);
    // Builds the rule from the fields without running a search. The list index counts from 0 and
    // the stored value from 1, so index 2 becomes "3".
    window.SetupFilter();
    EXPECT_EQ(window.Engine().SearchRule.ConditionValues[0], QStringLiteral("3")) << "the third mark name";
    window.cbFindHeader[0]->setCurrentIndex(12);
    QTest::mouseClick(window.cbSearchAll, Qt::LeftButton);
    FormsTest::Screenshot(&window, QStringLiteral("search-window-detailed"));
    QTest::mouseClick(window.BtnFind, Qt::LeftButton);
    EXPECT_EQ(Found(), 1);
}

TEST_F(SearchWindow, FromTheResultsFolderEveryFolderIsSearched)
{
    // The current folder stays ticked although it is the results folder, which is still empty.
    // Finding 3 shows that the search went through the other folders instead.
    Find.StartFolder = Find.Results;
    TFrmFind window(Automation, Find);
    window.show();
    ASSERT_TRUE(window.cbSearchCurrent->isChecked());
    TypeAndSearch(window, QStringLiteral("Report"));
    EXPECT_EQ(Found(), 3);
}

TEST_F(SearchWindow, TruncatedMailboxIsNamedInTheReport)
{
    const QString mbx = Folders[1]->GetPath(true) + QStringLiteral(".mbx");
    // Cutting three bytes makes the mailbox file end before the last message filed in it does.
    // Beta is also the start folder, so the default scope is enough to meet the damage.
    QFile::resize(mbx, QFileInfo(mbx).size() - 3);
    TFrmFind window(Automation, Find);
    window.show();
    TypeAndSearch(window, QStringLiteral("report"));
    EXPECT_TRUE(window.LblReport->text().contains(QStringLiteral("Search stopped: Beta: the mailbox file is shorter")))
        << window.LblReport->text().toStdString();
    FormsTest::Screenshot(&window, QStringLiteral("search-window-stopped"));
}

} // namespace

namespace {

// Answers nothing: the window only needs the searches bound.
class TNoPimSearch final : public IPimSearch {
public:
    QList<TPimSearchHit> SearchContacts(const QString&, int&) override { return {}; }
    QList<TPimSearchHit> SearchCalendar(const QString&, int&) override { return {}; }
    QList<TPimSearchHit> SearchNotes(const QString&, bool, int&) override { return {}; }
    QList<TPimSearchHit> SearchDiaries(const QString&, bool, int&) override { return {}; }
    TPimPageItem FindItem(int kind, const QString& key) override
    {
        // Returns the kind and key it was asked for and leaves the other fields at their defaults.
        TPimPageItem item;
        item.Kind = kind;
        item.Key = key;
        return item;
    }
};

} // namespace

// The main view chooses the first search-in box; without the PIM searches
// bound their boxes are off and "Folders" stays.
TEST_F(SearchWindow, TheViewTicksItsSearchInBox)
{
    {
        // This part runs in a scope of its own so that its window is gone before the searches are
        // bound below.
        Find.View = 10;
        TFrmFind window(Automation, Find);
        window.show();
        EXPECT_FALSE(window.cbDoContacts->isEnabled());
        EXPECT_TRUE(window.cbDoMailboxes->isChecked());
    }
    TNoPimSearch pim;
    // Bound before the windows of the loop are built, and declared after pim so that the binding
    // ends before pim is destroyed.
    TScopedBinding<SetPimSearch> bound(&pim);
    const struct {
        int View;
        const char* Box;
    } cases[] = {{0, "Folders"}, {7, "Calendar"}, {10, "Contacts"}, {11, "Notes"}, {12, "Diaries"}, {3, "Folders"},
                 {128 + 11, "Notes"}};
    // Each case needs a new window, because the view is taken from Find when the window opens.
    // View 3 has no box of its own and falls back to Folders; 128 + 11 = 139 ticks Notes just as
    // 11 does, so the added 128 makes no difference.
    for (const auto& c : cases) {
        Find.View = c.View;
        TFrmFind window(Automation, Find);
        window.show();
        QStringList ticked;
        // Collects every ticked box instead of testing the expected one, so a second box left
        // ticked would fail the comparison.
        for (QCheckBox* box : {window.cbDoMailboxes, window.cbDoContacts, window.cbDoCalendar, window.cbDoNotes,
                               window.cbDoDiaries})
            if (box->isChecked())
                ticked << box->text();
        EXPECT_EQ(ticked, QStringList{QLatin1String(c.Box)}) << c.View;
    }
}
