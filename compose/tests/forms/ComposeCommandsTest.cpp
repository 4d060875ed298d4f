// The compose window's commands driven by keys and menus: the address lookup
// under a recipient field, styles stored as the default message style,
// encodings, the split switch and the attachment entries' commands.
#include "ComposeWindowFixture.h"
#include "compose/tests/TFakeBooks.h"
#include "foundation/CSpeller.h"
#include "shell/forms/FSpellCheck.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>
#include <QTabWidget>

namespace {

// Gives the compose window a set of address books known to the test. Books comes before
// BoundBooks, so the books exist when they are bound and outlive the binding.
class ComposeCommands : public ComposeWindowFixture {
protected:
    void SetUp() override
    {
        // Added to the standard books so that typing "an" gives exactly one match.
        Books.Contacts << TFakeContact{QStringLiteral("Ann Lee"), QStringLiteral("annie"), QString(),
                                       {QStringLiteral("ann@example.org")}, false, false, {}};
    }

    TFakeBooks Books = StandardBooks();
    TScopedBinding<SetAddressBooks> BoundBooks{&Books};
};

} // namespace

TEST_F(ComposeCommands, TheLookupListTakesTheChosenEntry)
{
    TFrmCompose& w = Open();
    ASSERT_TRUE(w.MemoTo->hasFocus());
    QTest::keyClicks(w.MemoTo, QStringLiteral("an"));
    ASSERT_TRUE(w.PnlLookup->isVisible());
    EXPECT_EQ(w.cbLookup->count(), 1);
    // The list hangs right under the field, 20 pixels in from its left edge. It is also 20 pixels
    // narrower, so that both end at the same right edge.
    EXPECT_EQ(w.PnlLookup->geometry().topLeft(), w.MemoTo->mapTo(&w, QPoint(20, w.MemoTo->height())));
    EXPECT_EQ(w.PnlLookup->width(), w.MemoTo->width() - 20);
    EXPECT_TRUE(w.MemoTo->hasFocus()) << "the list never takes the focus";
    FormsTest::Screenshot(&w, QStringLiteral("compose-lookup"));
    // Both keys go to the field, which keeps the focus, and not to the list; the field has to pass
    // them on.
    QTest::keyClick(w.MemoTo, Qt::Key_Down);
    QTest::keyClick(w.MemoTo, Qt::Key_Return);
    // The entry replaces the typed "an" and ends with a separator, so that the next name can be
    // typed straight on, as the test does with "bo".
    EXPECT_EQ(w.MemoTo->toPlainText(), QStringLiteral("Ann Lee <ann@example.org>, "));
    EXPECT_FALSE(w.PnlLookup->isVisible());

    QTest::keyClicks(w.MemoTo, QStringLiteral("bo"));
    ASSERT_TRUE(w.PnlLookup->isVisible());
    EXPECT_EQ(w.cbLookup->count(), 3) << "Bob's two addresses and Bonnie";
    // A click wins over the leave timer: the entry goes in, then the field resolves.
    const QRect second = w.cbLookup->visualItemRect(w.cbLookup->item(1));
    // The items are painted on the viewport, so that is where the click has to go. Rows count from
    // 0, which makes item 1 the second entry.
    QTest::mouseClick(w.cbLookup->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(w.MemoTo->toPlainText(),
              QStringLiteral("Ann Lee <ann@example.org>, Bob Baker <bob@work.example.org> , "));
    EXPECT_TRUE(w.MemoTo->hasFocus());
    EXPECT_FALSE(w.PnlLookup->isVisible());
}

TEST_F(ComposeCommands, LeavingAFieldResolvesItAndCountsTheRecipients)
{
    // Set before the window is opened, so that it starts out with this threshold.
    W.Settings.SMTPThreshold = 2;
    TFrmCompose& strict = Open();
    QTest::keyClicks(strict.MemoTo, QStringLiteral("a@x.org, b@x.org, c@x.org"));
    // Leaving the field is what starts the resolving. Its result comes a little later, hence the
    // wait for the count in panel 7.
    strict.EditSubject->setFocus();
    EXPECT_TRUE(FormsTest::WaitFor([&] { return strict.StatusPanel(7) == QStringLiteral("3"); }));
    EXPECT_TRUE(strict.Action(QStringLiteral("MenuSplit"))->isChecked()) << "more recipients than the threshold";
    // Turned off by hand while 3 recipients are still more than the threshold of 2.
    strict.Action(QStringLiteral("MenuSplit"))->trigger();
    EXPECT_FALSE(strict.Action(QStringLiteral("MenuSplit"))->isChecked());
    strict.MemoTo->setFocus();
    QTest::keyClicks(strict.MemoTo, QStringLiteral(", d@x.org"));
    strict.EditSubject->setFocus();
    EXPECT_TRUE(FormsTest::WaitFor([&] { return strict.StatusPanel(7) == QStringLiteral("4"); }));
    // Four recipients are above the threshold too, but a choice made by hand is not overruled by a
    // later count.
    EXPECT_FALSE(strict.Action(QStringLiteral("MenuSplit"))->isChecked()) << "toggled by hand: left alone";
}

TEST_F(ComposeCommands, BoldAndUnderlineAtTheCaretBecomeTheDefaultStyle)
{
    TFrmCompose& w = Open();
    TDefaultMessageStyle stored;
    // The window hands the style over through this callback; the test only keeps a copy to look
    // at.
    w.OnDefaultStyle = [&stored](const TDefaultMessageStyle& style) { stored = style; };
    w.Body->setFocus();
    // Nothing is selected, so the two styles hold for the text typed next.
    QTest::keyClick(w.Body, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(w.Body, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClicks(w.Body, QStringLiteral("loud"));
    EXPECT_EQ(w.Model().Format, cfStyled) << "a style switches to styled";
    w.Action(QStringLiteral("MenuDefaultStyle"))->trigger();
    // One bit for each of the two keys: 1 and 4 make 5.
    EXPECT_EQ(stored.MainStyle, 5);
    EXPECT_EQ(stored.Format, cfStyled);

    w.Action(QStringLiteral("MenuClearFormatting"))->trigger();
    EXPECT_EQ(w.Model().Format, cfPlain);
    EXPECT_EQ(w.Body->toPlainText(), QStringLiteral("loud"));
    // StyleAtCaret depends on where the caret is; behind "loud" it tells whether that word lost
    // its styles.
    w.Body->moveCursor(QTextCursor::End);
    EXPECT_EQ(w.StyleAtCaret(), 0);
}

TEST_F(ComposeCommands, OriginalEncodingComesBackAfterTheDefault)
{
    TFrmCompose& w = Open();
    TComposeModel& m = w.Model();
    // Makes the model look like one filled from a message with an encoding of its own. The fields
    // are set behind the window's back, so ModelToControls has to follow before the menu is used.
    m.MessageCharSet = QStringLiteral("iso-8859-2");
    m.MessageCodePage = 28592;
    m.EncodingOriginalEnabled = true;
    w.ModelToControls();
    w.Action(QStringLiteral("MenuOriginalEncoding"))->trigger();
    EXPECT_EQ(m.CharSet, QStringLiteral("iso-8859-2"));
    w.Action(QStringLiteral("MenuDefaultEncoding"))->trigger();
    EXPECT_EQ(m.CharSet, W.Settings.CharSet);
    // The second choice shows that going to the default left MessageCharSet and MessageCodePage as
    // they were.
    w.Action(QStringLiteral("MenuOriginalEncoding"))->trigger();
    EXPECT_EQ(m.CharSet, QStringLiteral("iso-8859-2"));
    EXPECT_EQ(m.CodePage, 28592);
    EXPECT_EQ(w.Body->BodyCharset, 28592); // the body's files follow
}

TEST_F(ComposeCommands, AttachmentEntriesOpenAndGo)
{
    TFrmCompose& w = Open();
    const QString script = W.WriteFile(QStringLiteral("run.sh"), "#!/bin/sh\necho hi\n");
    // Gives the script the owner's execute permission, so that it really is a program that could
    // be run.
    QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString note = W.WriteFile(QStringLiteral("note.txt"), "note");
    w.AttachFiles({script, note});
    ASSERT_EQ(w.ListAttach->count(), 2);
    w.ListAttach->setCurrentRow(0);
    // Cleared so that a notice found afterwards can only come from the open command.
    W.Prompts.Log.clear();
    w.Action(QStringLiteral("MenuOpenAttachment"))->trigger();
    ASSERT_FALSE(W.Prompts.Log.isEmpty()) << "a program is refused with a notice";
    EXPECT_TRUE(W.Prompts.Log.last().Text.contains(QStringLiteral("run.sh")));

    // Makes the row both the current one and the only selected one, so the delete takes just the
    // script.
    w.ListAttach->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    w.Action(QStringLiteral("MenuDeleteAttachment"))->trigger();
    EXPECT_EQ(AttachedCaptions(), QStringList{QStringLiteral("note.txt")});
    EXPECT_EQ(w.ListAttach->count(), 1);
}

// Queueing with the spell check on: the spell dialog is cancelled, the
// question that follows is answered No with "don't ask again" ticked; nothing
// is queued and the answer is handed to the program.
TEST_F(ComposeCommands, ACancelledSpellCheckAsksOnceAndKeepsTheAnswer)
{
    if (!TSpeller::AvailableDictionaries(TSpeller::DictionaryFolders()).contains("en_US"))
        GTEST_SKIP() << "hunspell-en-us is not installed (test.sh installs it)";
    // Has to be set before Open for the window to check the spelling when queueing.
    W.Settings.SpellCheck = true;
    TFrmCompose& w = Open();
    Type(w.MemoTo, QStringLiteral("bob@sorla.test"));
    Type(w.EditSubject, QStringLiteral("spelt"));
    Type(w.Body, QStringLiteral("brwon fox"));
    QStringList seen;
    FormsTest::WhenModal([&seen](QWidget* spell) {
        seen << spell->metaObject()->className();
        // The question's handler is registered while the spell dialog is still open, because the
        // Cancel click below is what leads to the question. The list seen records both in the
        // order in which they appear.
        FormsTest::WhenModal([&seen](QWidget* question) {
            seen << question->metaObject()->className() + (u' ' + question->windowTitle());
            FormsTest::Screenshot(question, QStringLiteral("compose-spell-canceled"));
            // The box is ticked first, since clicking No closes the question.
            QTest::mouseClick(question->findChild<QCheckBox*>(QStringLiteral("cbDontAsk")), Qt::LeftButton);
            QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("BtnNo")), Qt::LeftButton);
        });
        auto* dialog = qobject_cast<TFrmSpellCheck*>(spell);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
    });
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(seen, (QStringList{"TFrmSpellCheck", "TFrmDefaultMailer Spell check canceled"}));
    EXPECT_TRUE(W.EmlFiles("Out").isEmpty());
    // One answer was handed over, and false stands for No.
    EXPECT_EQ(W.Services.KeptSpellAnswers, QList<bool>{false});
    // An assertion, because w refers to this window and is used once more below.
    ASSERT_FALSE(Window.isNull()) << "the composer stays";
    // The window's own settings follow as well, so that queueing again from here does not ask
    // again.
    EXPECT_FALSE(w.Model().Settings().AskSpell);
}

// A press and a move past the drag distance drag the selected files out; Esc
// cancels the drop, which the status bar says. A selection holding a part of
// a loaded message starts no drag.
TEST_F(ComposeCommands, AttachmentsDragOutUnlessALoadedPartIsSelected)
{
    TFrmCompose& w = Open();
    const QString note = W.WriteFile(QStringLiteral("note.txt"), "note");
    w.AttachFiles({note});
    // The same part goes into the model's parts and into the list entry. The pointer in the entry
    // is what marks it as belonging to a loaded message; the refresh then shows it as row 1,
    // behind the file in row 0.
    auto* part = new TmsAttItem;
    part->SetFileName(QStringLiteral("loaded.png"));
    w.Model().AttachmentParts.Add(part);
    w.Model().ListAttach.append({QStringLiteral("loaded.png"), part, {}});
    w.RefreshAttachList();
    ASSERT_EQ(w.ListAttach->count(), 2);
    QWidget* view = w.ListAttach->viewport();
    const auto drag = [&](int row) {
        w.ListAttach->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        const QPoint from = w.ListAttach->visualItemRect(w.ListAttach->item(row)).center();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // Built by hand so that the event says the left button is held during the move. The 40
        // pixels are well beyond Qt's usual distance for starting a drag.
        QMouseEvent move(QEvent::MouseMove, from + QPoint(40, 0), view->mapToGlobal(from + QPoint(40, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // Sent directly and not queued, so the call returns only when the view has handled the
        // move, including a drag that it started.
        QApplication::sendEvent(view, &move);
    };
    W.Services.Status.clear();
    drag(1);
    // No drag took over the mouse, so the press is still open and has to be ended before the next
    // one.
    QTest::mouseRelease(view, Qt::LeftButton);
    EXPECT_TRUE(W.Services.Status.isEmpty()) << "no drag of a loaded part";
    // Set up before the drag, which holds up the test until it ends. The timer fires while the
    // drag is running, and Esc goes to whichever widget has the focus then.
    QTimer::singleShot(100, [] {
        if (QWidget* target = QApplication::focusWidget())
            QTest::keyClick(target, Qt::Key_Escape);
    });
    drag(0);
    EXPECT_TRUE(W.Services.Status.contains(QStringLiteral("6:Drop was cancelled"))) << W.Services.Status.join(u' ').toStdString();
    EXPECT_EQ(w.ListAttach->count(), 2) << "a cancelled drag keeps the entries";
}
