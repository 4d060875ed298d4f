// The compose window in its edit modes: a template being edited shows the
// template toolbar and its Tags menu writes tags into the body; a stored
// message edited in place shows the local toolbar and goes to its raw view.
#include "ComposeWindowFixture.h"
#include "foundation/tests/support/CRecordingPrompts.h"

#include <QAction>
#include <QBuffer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Switches an open compose window into its template and stored-message modes through the model and
// checks which buttons, shortcuts and panels follow. The toolbar settles in a later event pass, so
// the tests wait for the expected buttons before they look at the others. Pop-up menus and
// questions would stop a test, so the menu choice is scheduled and the answer queued before the
// click that needs it. Prompts and its binding live as long as the fixture.
class ComposeModes : public ComposeWindowFixture {
protected:
    // isVisibleTo asks whether the button would show if the window did, so a button on a hidden
    // toolbar counts as hidden whatever the state of the window itself.
    bool Shown(QToolButton* button) const { return button->isVisibleTo(Window); }
    // Declared before Bind, so it is built first and destroyed last, and the binding never
    // outlives the object it points to.
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> Bind{&Prompts};
};

// Triggers the item at the path of the pop-up menu that opens next.
void ChooseInPopup(const QStringList& path)
{
    // Call this before the click that opens the menu: the timer fires while the menu is up and
    // does the choosing from inside. The path is captured by value, as this function has returned
    // long before then.
    QTimer::singleShot(50, [path] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        QMenu* menu = popup;
        for (const QString& caption : path)
            for (QAction* item : menu->actions())
                if (item->text() == caption) {
                    // A caption with a submenu only moves the walk one level down, without opening
                    // it; a caption without one is the item to trigger. For "Personal", "Name" the
                    // first step descends and the second triggers.
                    if (item->menu())
                        menu = item->menu();
                    else
                        item->trigger();
                    // Leaves the loop over this level's items; the next caption is then looked up
                    // in the menu just chosen.
                    break;
                }
        // Closes the pop-up in any case, also when no caption matched, so that the click which
        // opened it can return.
        popup->close();
    });
}

} // namespace

TEST_F(ComposeModes, ATemplateShowsItsToolbarAndTagsGoIntoTheBody)
{
    TFrmCompose& w = Open();
    // Mode 2 is the template mode and mode 3, in the next test, the one for a stored message.
    w.Model().SetEditMode(2);
    // The toolbar lays its buttons out in a later pass.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Shown(w.BtnSave) && Shown(w.BtnTags); }));
    EXPECT_FALSE(Shown(w.BtnSend));
    EXPECT_FALSE(Shown(w.BtnSaveLocal));
    EXPECT_FALSE(Shown(w.BtnDelete));
    EXPECT_FALSE(w.Action(QStringLiteral("MenuSend"))->isVisible());
    EXPECT_FALSE(w.Action(QStringLiteral("MenuSend"))->isEnabled());
    // Ctrl+S moves to the template's save item and the draft item gives it up. Two enabled actions
    // with the same key would be ambiguous to Qt, and neither would fire.
    EXPECT_EQ(w.Action(QStringLiteral("MenuSaveTemplate"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(w.Action(QStringLiteral("MenuSaveToDraft"))->shortcut().isEmpty());
    w.Body->setFocus();
    ChooseInPopup({QStringLiteral("Personal"), QStringLiteral("Name")});
    QTest::mouseClick(w.BtnTags, Qt::LeftButton);
    ChooseInPopup({QStringLiteral("Recipients"), QStringLiteral("CC"), QStringLiteral("Address Book"),
                   QStringLiteral("Business"), QStringLiteral("Company")});
    QTest::mouseClick(w.BtnTags, Qt::LeftButton);
    // The two choices land one after the other with nothing between them: "%fullname%" from the
    // first, then "%cc_field%" with its quoted "company" argument from the second.
    EXPECT_EQ(w.Body->toPlainText(), QStringLiteral("%fullname%%cc_field%:\"company\""));
    FormsTest::Screenshot(&w, QStringLiteral("compose-template-mode"));
}

TEST_F(ComposeModes, AStoredMessageShowsTheLocalToolbarAndItsRawView)
{
    TFrmCompose& w = Open();
    QByteArray text = "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Stored\r\n\r\nStored body\r\n";
    // The buffer reads from text in place, so the byte array has to stay alive while the message
    // is loaded.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    w.Model().SourceMessage.LoadFromStream(buffer);
    w.Model().SetEditMode(3);
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Shown(w.BtnSaveLocal) && Shown(w.BtnRawView); }));
    EXPECT_FALSE(Shown(w.BtnSend));
    EXPECT_FALSE(w.Action(QStringLiteral("MenuPrint"))->isVisible());
    EXPECT_EQ(w.Action(QStringLiteral("MenuSaveLocal"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

    // The answer is queued before the click, since the question is asked and answered while the
    // click is still being handled.
    Prompts.Answers << pbNo;
    QTest::mouseClick(w.BtnRawView, Qt::LeftButton);
    EXPECT_FALSE(w.PnlRawView->isVisible()) << "No keeps the fields";
    Prompts.Answers << pbYes;
    QTest::mouseClick(w.BtnRawView, Qt::LeftButton);
    // Both changes are awaited, the raw panel appearing and the button that leads to it going
    // away, before the other controls are checked.
    ASSERT_TRUE(FormsTest::WaitFor([&] { return w.PnlRawView->isVisible() && !Shown(w.BtnRawView); }));
    EXPECT_FALSE(w.PC->isVisible());
    EXPECT_TRUE(Shown(w.BtnSaveLocal));
    EXPECT_EQ(w.windowTitle().contains(QLatin1String("Raw View")), true) << w.windowTitle().toStdString();
    EXPECT_TRUE(w.MemoRawView->toPlainText().contains(QLatin1String("Subject: Stored")));
    EXPECT_EQ(w.MemoRawView->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The view starts wrapped, so a single trigger switches wrapping off.
    w.Action(QStringLiteral("MenuRVWordWrap"))->trigger();
    EXPECT_EQ(w.MemoRawView->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Typing at the very end lets the check below use endsWith without knowing the rest of the raw
    // text.
    w.MemoRawView->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.MemoRawView, QStringLiteral("more"));
    // The typed text is read from the model only after this call has moved it over from the
    // controls.
    w.ControlsToModel();
    EXPECT_TRUE(w.Model().RawViewText.endsWith(QLatin1String("more")));
    FormsTest::Screenshot(&w, QStringLiteral("compose-raw-view"));
}
