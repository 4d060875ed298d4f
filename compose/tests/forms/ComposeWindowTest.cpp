// The compose window driven with real keys and clicks: fields into the model,
// header rows and their menus, the buttons' cycles, focus moves, closing,
// dropped files, and a message sent to the SMTP peer.
#include "ComposeWindowFixture.h"
#include "compose/tests/support/SmtpDeliveries.h"
#include "shell/tests/forms/TabTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Works a compose window as a user would, with keys, clicks and drops, and compares its controls
// with the model, the Draft folder and the SMTP peer. Settings and accounts are changed before
// Open, so that the window starts with them. A window that closes frees itself in a later turn of
// the event loop, so the tests wait for the fixture's Window pointer to become null. Layout,
// sending and delayed saves are awaited in the same way.
class ComposeWindow : public ComposeWindowFixture {};

} // namespace

TEST_F(ComposeWindow, ANewMessageTypedIntoTheFieldsIsSavedToDraft)
{
    TFrmCompose& w = Open();
    EXPECT_EQ(w.AccountsList->currentText(), QStringLiteral("Work"));
    EXPECT_EQ(w.EditFrom->text(), QStringLiteral("ann@sorla.test"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("New"));
    EXPECT_TRUE(w.MemoTo->hasFocus()) << "a new message starts in an empty To field";

    QTest::keyClicks(w.MemoTo, QStringLiteral("bob@example.org"));
    QTest::keyClick(w.MemoTo, Qt::Key_Tab);
    EXPECT_TRUE(w.EditSubject->hasFocus());
    QTest::keyClicks(w.EditSubject, QStringLiteral("Lunch"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("New, Lunch"));
    Type(w.Body, QStringLiteral("At noon?"));
    FormsTest::Screenshot(&w, QStringLiteral("compose-new"));

    // The key goes to the body, where the typing ended, and has to reach the window's save item
    // from there.
    QTest::keyClick(w.Body, Qt::Key_S, Qt::ControlModifier);
    const QList<QByteArray> drafts = W.EmlFiles("Draft");
    // An ASSERT, because the lines below index the first draft.
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_TRUE(drafts[0].contains("Subject: Lunch\r\n"));
    EXPECT_TRUE(HasHeader(drafts[0], "To", "<bob@example.org>")) << drafts[0].toStdString();
    EXPECT_TRUE(drafts[0].contains("At noon?"));
    EXPECT_TRUE(w.Model().Saved);
}

TEST_F(ComposeWindow, HeaderRowsFollowTheirViewItemsAndCloseButtons)
{
    TComposeWindowSettings settings;
    // One digit stands for each row, from the top down; "11" names only From and To, and the rows
    // after them stay hidden.
    settings.ShowHeaders = NormalHeadersVisibility(QStringLiteral("11"));
    TFrmCompose& w = Open(settings);
    for (int row = 0; row < hrCount; ++row)
        EXPECT_EQ(w.HeaderPanel(row)->isVisible(), row <= hrTo) << "row " << row << " of visibility \"11\"";

    w.SetHeadersVisibility(QStringLiteral("1111100"));
    // Rows shown anew are placed by a later layout pass.
    const auto stacked = [&](std::initializer_list<const QWidget*> rows) {
        // Goes through neighbouring pairs: row runs one ahead of above, and both advance together.
        // bottom() is the last pixel line of the upper row, so a row that starts right below it
        // passes and one that overlaps it fails.
        for (auto above = rows.begin(), row = above + 1; row != rows.end(); above = row++)
            if ((*row)->y() <= (*above)->geometry().bottom())
                return false;
        return true;
    };
    ASSERT_TRUE(FormsTest::WaitFor([&] { return stacked({w.PnlFrom, w.PnlTo, w.PnlSubject, w.PnlCC, w.PnlBCC}); }));
    // The tops are noted only after the stacking has settled; taken earlier they could be
    // positions from before the layout pass.
    const int subjectTop = w.PnlSubject->y();
    const int ccTop = w.PnlCC->y();
    EXPECT_TRUE(w.Action(QStringLiteral("MenuCC"))->isChecked());
    QTest::mouseClick(w.PnlCC->findChild<QToolButton*>(QStringLiteral("BtnCloseCC")), Qt::LeftButton);
    EXPECT_FALSE(w.PnlCC->isVisible());
    EXPECT_FALSE(w.Action(QStringLiteral("MenuCC"))->isChecked());
    // CC is the fourth row, after From, To and Subject, so the fourth digit of "1111100" turns to
    // 0.
    EXPECT_EQ(w.GetHeadersVisibility(), QStringLiteral("1110100"));
    EXPECT_TRUE(FormsTest::WaitFor([&] { return w.PnlBCC->y() == ccTop; })) << "the row below takes the closed row's place";
    EXPECT_EQ(w.PnlSubject->y(), subjectTop) << "rows above keep their tops";

    // The same item that lost its check mark when the row was closed brings the row back.
    w.Action(QStringLiteral("MenuCC"))->trigger();
    EXPECT_TRUE(w.PnlCC->isVisible());
}

TEST_F(ComposeWindow, PriorityAndFormatButtonsCycle)
{
    TFrmCompose& w = Open();
    // The captions expected after each press, starting from Normal.
    const QStringList expectPriority = {QStringLiteral("High"), QStringLiteral("Low"), QStringLiteral("Normal")};
    for (const QString& caption : expectPriority) {
        QTest::mouseClick(w.BtnPriority, Qt::LeftButton);
        EXPECT_EQ(w.BtnPriority->text(), caption);
        EXPECT_EQ(w.StatusPanel(13), caption);
    }
    EXPECT_EQ(w.Model().Priority, ptNormal) << "three presses return to the start";
    QTest::keyClick(&w, Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.Model().Priority, ptLow);
    EXPECT_TRUE(w.Action(QStringLiteral("MenuLow"))->isChecked());
    // The key sets High outright: the priority was Low just before, and one press does not stop at
    // Normal.
    QTest::keyClick(&w, Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.Model().Priority, ptHigh);

    for (const QString& caption : {QStringLiteral("Styled"), QStringLiteral("P and S"), QStringLiteral("Plain")}) {
        QTest::mouseClick(w.BtnFormat, Qt::LeftButton);
        EXPECT_EQ(w.BtnFormat->text(), caption);
    }
    // The third press ends on Plain, and the menu's check mark has followed the button.
    EXPECT_TRUE(w.Action(QStringLiteral("MenuPlain"))->isChecked());
}

TEST_F(ComposeWindow, KeysMoveBetweenBodyHeadersAndWindows)
{
    TFrmCompose& w = Open();
    int switched = 0;
    // Forward adds 1 and backward takes 10 away, so one number shows both direction and count: 1
    // after the first key, then 1 - 10 = -9.
    w.OnSwitchWindow = [&switched](bool next) { switched += next ? 1 : -10; };
    w.Body->setFocus();
    QTest::keyClick(w.Body, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(w.MemoTo->hasFocus()) << "Ctrl+Tab in the body";
    w.Body->setFocus();
    // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so it is sent in that form.
    QTest::keyClick(w.Body, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(w.MemoBcc->hasFocus()) << "Shift+Tab: the last shown row of \"1111100\"";
    QTest::keyClick(&w, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(switched, 1);
    QTest::keyClick(&w, Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(switched, -9);
}

TEST_F(ComposeWindow, ClosingAChangedMessageWarnsOnce)
{
    TFrmCompose& untouched = Open();
    untouched.close();
    // After this wait the reference untouched no longer refers to a live window; only the guarded
    // Window pointer may be asked.
    EXPECT_TRUE(FormsTest::WaitFor([this] { return Window.isNull(); })) << "a message never edited closes at once";

    TFrmCompose& w = Open();
    Type(w.Body, QStringLiteral("draft"));
    w.close();
    // An accepted close would free the window within the turn; nothing marks a refused one.
    FormsTest::Turn(10);
    // This has to come before w is used again: if the first close had been accepted, w would refer
    // to a freed window, and the ASSERT ends the test first.
    ASSERT_FALSE(Window.isNull());
    EXPECT_TRUE(w.isVisible()) << "the first close only warns";
    w.close();
    EXPECT_TRUE(FormsTest::WaitFor([this] { return Window.isNull(); }));
    // Closing a second time discards the text; it does not store it as a draft.
    EXPECT_TRUE(W.EmlFiles("Draft").isEmpty());

    // Changed between two windows, so that the next one is opened with the warning off.
    W.Settings.ConfirmClose = false;
    TFrmCompose& quiet = Open();
    Type(quiet.Body, QStringLiteral("draft"));
    quiet.close();
    EXPECT_TRUE(FormsTest::WaitFor([this] { return Window.isNull(); })) << "ConfirmClose off closes at once";
}

// Ctrl+Tab never opens the Attachments tab while it is hidden: not in a new
// message, nor once its last attachment has gone.
TEST_F(ComposeWindow, CtrlTabStepsOverTheHiddenAttachmentsTab)
{
    TFrmCompose& w = Open();
    // The index is looked up from the page itself, so the test does not depend on the order of the
    // tabs.
    const int attachments = w.PC->indexOf(w.Tab3);
    EXPECT_EQ(FormsTest::HiddenPagesCtrlTabOpens(w.PC), QList<int>{}) << "a new message";
    Drop(w.Body->viewport(), {W.WriteFile(QStringLiteral("a.txt"), "a")});
    ASSERT_TRUE(w.PC->isTabVisible(attachments));
    // The drop has brought the Attachments tab to the front, so the first tab is selected again;
    // otherwise the key press would start from the tab it is meant to reach.
    w.PC->setCurrentIndex(0);
    QTest::keyClick(w.PC, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.PC->currentIndex(), attachments) << "a shown Attachments tab is reached";
    // Emptying the list has to hide the tab again, which the next line makes sure of before the
    // keys are tried.
    w.ClearAttList();
    ASSERT_FALSE(w.PC->isTabVisible(attachments));
    EXPECT_EQ(FormsTest::HiddenPagesCtrlTabOpens(w.PC), QList<int>{}) << "the last attachment gone";
}

TEST_F(ComposeWindow, DroppedFilesAttachInDropOrder)
{
    TFrmCompose& w = Open();
    EXPECT_FALSE(w.PC->isTabVisible(w.PC->indexOf(w.Tab3)));
    // The names are deliberately out of order: sorted they would read a, b, c, so the expected c,
    // a, b can only come from the drop order.
    const QStringList files = {W.WriteFile(QStringLiteral("c.txt"), "c"), W.WriteFile(QStringLiteral("a.pdf"), "%PDF"),
                               W.WriteFile(QStringLiteral("b.png"), "png")};
    Drop(w.Body->viewport(), files);
    EXPECT_EQ(AttachedCaptions(), (QStringList{QStringLiteral("c.txt"), QStringLiteral("a.pdf"), QStringLiteral("b.png")}));
    EXPECT_TRUE(w.PC->isTabVisible(w.PC->indexOf(w.Tab3)));
    EXPECT_EQ(w.PC->currentWidget(), w.Tab3) << "the first entry shows the Attachments tab";
    EXPECT_EQ(w.ListAttach->count(), 3);
    EXPECT_FALSE(w.Model().Saved);
    EXPECT_TRUE(w.Body->toPlainText().isEmpty()) << "a file drop on the body is no text";

    // Cleared so that the single entry expected below belongs to this drop.
    W.Prompts.Log.clear();
    // The path points to a file that was not written. The drop itself is accepted and the refusal
    // comes later, when the file is to be attached.
    Drop(w.MemoTo->viewport(), {W.Root + QStringLiteral("Files/missing.txt")});
    EXPECT_EQ(AttachedCaptions().size(), 3) << "a file that cannot be read is refused";
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(W.Prompts.Log.size(), 1);
    EXPECT_TRUE(W.Prompts.Log[0].Text.contains(QStringLiteral("missing.txt")));
    FormsTest::Screenshot(&w, QStringLiteral("compose-attachments"));
}

TEST_F(ComposeWindow, CtrlEnterSendsToThePeerAndCloses)
{
    const TPeer& smtp = TPeers::Instance().Smtp();
    // The peer's port is known only at run time, so the account is pointed at it here, before the
    // window opens.
    W.Account().SMTP = QStringLiteral("127.0.0.1:%1").arg(smtp.Port(QStringLiteral("smtp")));
    TFrmCompose& w = Open();
    // The peer is shared and may hold messages from other tests, so only the difference is
    // checked.
    const int before = SmtpDelivered();
    QTest::keyClicks(w.MemoTo, QStringLiteral("carl@example.org"));
    Type(w.EditSubject, QStringLiteral("Sent by keys"));
    Type(w.Body, QStringLiteral("Hello Carl"));
    QTest::keyClick(w.Body, Qt::Key_Return, Qt::ControlModifier);
    // A whole SMTP exchange lies between the key and the close, hence the long limit of 30
    // seconds. The reference w must not be used after this.
    EXPECT_TRUE(FormsTest::WaitFor([this] { return Window.isNull(); }, 30000)) << "the composer closes once sent";
    ASSERT_EQ(SmtpDelivered(), before + 1);
    // Deliveries are counted from 1, so the new message is number before + 1.
    const QByteArray data = SmtpDeliveredData(before + 1, nullptr);
    EXPECT_TRUE(data.contains("Subject: Sent by keys\r\n"));
    EXPECT_TRUE(HasHeader(data, "To", "<carl@example.org>")) << data.toStdString();
    EXPECT_TRUE(data.contains("Hello Carl"));
    EXPECT_TRUE(W.EmlFiles("Draft").isEmpty());
}

// A due automatic save waits for the end of the typing burst (the body's
// 5000 ms TimerType, shortened here); the status bar follows the caret.
TEST_F(ComposeWindow, TheDueSaveWaitsForTheTypingBurstToEnd)
{
    TFrmCompose& w = Open();
    // The normal interval is checked before it is shortened, since the change would hide a wrong
    // default.
    EXPECT_EQ(w.Body->TimerType->interval(), 5000);
    w.Body->TimerType->setInterval(150);
    Type(w.MemoTo, QStringLiteral("bob@sorla.test"));
    Type(w.Body, QStringLiteral("first line"));
    QTest::keyClick(w.Body, Qt::Key_Return);
    QTest::keyClicks(w.Body, QStringLiteral("abc"));
    EXPECT_TRUE(w.Model().Typing);
    // The caret is on the second line, behind three characters, which makes column 4 when counted
    // from 1. The 14 is 10 characters of "first line", one for the break and 3 for "abc".
    EXPECT_EQ(w.StatusPanel(1), QStringLiteral("2"));
    EXPECT_EQ(w.StatusPanel(3), QStringLiteral("4"));
    EXPECT_EQ(w.StatusPanel(5), QStringLiteral("14"));
    // The save timer's handler is called by hand while the burst still lasts; the save must be put
    // off, not dropped.
    w.Model().TimerSaveTimer();
    EXPECT_TRUE(W.EmlFiles("Draft").isEmpty()) << "no save inside a typing burst";
    ASSERT_TRUE(FormsTest::WaitFor([&] { return !w.Model().Typing; }));
    // Checked without a further wait, so the save has to have run by the time Typing is seen to be
    // false.
    EXPECT_EQ(W.EmlFiles("Draft").size(), 1) << "the due save runs when the burst ends";
    EXPECT_TRUE(w.Model().Saved);
}
