// The preview pane's "Option&s" popup in the running program: the switches
// change what the pane shows and the program's settings, the find line
// finds in the page, Esc puts the popup away.
#include "FindWidget.h"
#include "MessageListRows.h"
#include "MailUiFrameTest.h"
#include "ViewerTestSupport.h"

#include "app/tests/StoredMessages.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "mail/ui/forms/FMsg.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"
#include "shell/forms/FHint.h"
#include "foundation/tests/support/RecordingOpener.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "mail/model/CIndexItem.h"
#include "mail/ui/CResendBuilder.h"
#include "shell/forms/FAppMenus.h"
#include "shell/IMailServices.h"
#include "shell/CShellServices.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

using MessageOptionsRoad = MailUiFrameTest;

// The bold word's element as the page hands it to the message's frame.
static const char kBoldInFrame[] = "id=&quot;bold&quot;";

TEST_F(MessageOptionsRoad, TheOptionsPopupSwitchesTheShownMessage)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        // The id on the bold word is the marker for the rest of the test: it is there while the
        // message is shown with its HTML and gone once the tags are stripped, though the word
        // itself stays.
        QByteArray text = "From: Ann Example <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Styled\r\n"
                          "Message-ID: <styled@example.org>\r\nContent-Type: text/html\r\n"
                          "Date: Mon, 14 Dec 2026 08:00:00 +0000\r\n\r\n"
                          "<html><body><p>Styled <b id=\"bold\">bold</b> words</p></body></html>\r\n";
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")), text);
        // Set before the folder is opened, so the first display has its tags and pictures and each
        // click below has something to switch off.
        main.Settings.Program.StripHTML = false;
        main.Settings.Program.ShowImages = true;
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        frame.resize(1100, 800);
        auto* pane = FindWidget<TMessageListPane>(frame);
        auto* preview = FindWidget<TFrmMsg>(frame);
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->IsPreview());
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->View()->model()->rowCount() == 1; }));
        QTest::mouseClick(pane->View()->viewport(), Qt::LeftButton, {},
                          pane->View()->visualRect(pane->View()->model()->index(0, 0)).center());
        TMessageViewer& viewer = preview->Viewer();
        // The text looked for has its quotes escaped because the page carries the message's HTML
        // inside an attribute of the frame; a search for plain quotes would not match.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return viewer.Html().Html().contains(QLatin1String(kBoldInFrame)); }, 15000));

        QTest::mouseClick(preview->BtnFilterPopup, Qt::LeftButton);
        EXPECT_TRUE(preview->OptionsPopupVisible());
        EXPECT_TRUE(FormsTest::WaitForPageFrame(viewer.Html()));
        FormsTest::Screenshot(&frame, QStringLiteral("message-options"));
        FormsTest::Screenshot(preview->PnlOptionsPopup, QStringLiteral("message-options-popup"));

        // One click has to show in three places: the stored setting, the button's pressed state
        // and, later, the page.
        QTest::mouseClick(preview->BtnStripHTML, Qt::LeftButton);
        EXPECT_TRUE(main.Settings.Program.StripHTML);
        EXPECT_TRUE(preview->BtnStripHTML->isChecked());
        // The shown page, not only the text handed to it: the page before
        // also reads "bold", and goes while the new one loads.
        const QString stripped = QStringLiteral(
            "!tavoFind('#bold') && tavoAll('body').some(function(b){return b.innerText.indexOf('bold') >= 0;})");
        // Two conditions are needed. The first says that the new text was handed over, the second
        // that the frame has loaded it: no element with the id, yet a body that reads "bold". A
        // script without a result counts as not yet.
        EXPECT_TRUE(FormsTest::WaitFor([&] {
            return !viewer.Html().Html().contains(QLatin1String(kBoldInFrame))
                   && FormsTest::FrameScriptValue(viewer.Html(), stripped).value_or(false).toBool();
        }, 60000)) << "shown again without its HTML"; // a guard: a script asked of the going page waits for it

        QTest::mouseClick(preview->BtnDownloadImages, Qt::LeftButton);
        // The button works the other way round from the setting: pressed means that ShowImages is
        // false.
        EXPECT_FALSE(main.Settings.Program.ShowImages);
        EXPECT_TRUE(preview->BtnDownloadImages->isChecked()) << "pressed: images blocked";
        EXPECT_FALSE(viewer.Pictures().Fetching());
        // Marks the page before the click that replaces it; without the mark the wait below could
        // not tell the new page from the old one, as both contain "words".
        ASSERT_TRUE(ViewerTest::MarkShownPage(viewer));
        QTest::mouseClick(preview->BtnDownloadImagesOnce, Qt::LeftButton);
        // Pictures are fetched although the click before has just blocked them: the one-time
        // button overrides the setting for the shown message.
        EXPECT_TRUE(viewer.Pictures().Fetching()) << "for this message only";
        // Shown again: the new page is searched, not the going one.
        ASSERT_TRUE(FormsTest::WaitFor([&] {
            return ViewerTest::ShowsNewPage(viewer) && ViewerTest::PageText(viewer).contains(QLatin1String("words"));
        }, 30000));

        // Taken before the search, since a hit is recognised by the popup becoming lower than
        // this.
        const int fullHeight = preview->PnlOptionsPopup->height();
        QTest::keyClicks(preview->EditFind, QStringLiteral("words"));
        QTest::keyClick(preview->EditFind, Qt::Key_Return);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return preview->PnlOptionsPopup->height() < fullHeight; }, 15000))
            << "found: only the find line stays";
        // Found again from the top (the search wraps); a word not in the page says so.
        QTest::keyClick(preview->EditFind, Qt::Key_Return);
        // Another notice may still be up on a busy machine; only this one is wrong.
        EXPECT_FALSE(FrmHint() && FrmHint()->isVisible() && FrmHint()->Lbl->text().startsWith(QLatin1String("Text not found")));
        // Without this the new word would be added to the old one, and the search would be for
        // "wordsabsentword".
        preview->EditFind->clear();
        QTest::keyClicks(preview->EditFind, QStringLiteral("absentword"));
        QTest::keyClick(preview->EditFind, Qt::Key_Return);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return FrmHint() && FrmHint()->isVisible(); }, 15000));
        // A failed EXPECT does not stop the test, so the pointer is tested again before the label
        // is read.
        if (FrmHint()) {
            EXPECT_TRUE(FrmHint()->Lbl->text().startsWith(QLatin1String("Text not found"))) << FrmHint()->Lbl->text().toStdString();
            EXPECT_TRUE(FrmHint()->Lbl->text().contains(QLatin1String("in the message")));
            // Put away so that the notice does not cover the frame in the steps that follow.
            FrmHint()->hide();
        }
        QTest::keyClick(preview->EditFind, Qt::Key_Escape);
        EXPECT_FALSE(preview->OptionsPopupVisible());
        // Puts back the two switches the test has changed.
        main.Settings.Program.StripHTML = false;
        main.Settings.Program.ShowImages = true;
    });
}

// "View In Browser..." asks first; Yes writes the page into the cache folder
// (the tags of an HTML message kept) and hands it to the desktop.
TEST_F(MessageOptionsRoad, ViewInBrowserWritesThePageAndOpensIt)
{
    // Made before the frame runs and destroyed after it, so it is there for anything the program
    // hands to the desktop during the run.
    TRecordingOpener opener;
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        // The plain text holds the characters that HTML treats as markup, so the written page
        // shows whether they were escaped.
        ViewerTest::Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "Plain", "1 < 2 & <b>text</b>\r\n");
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        ASSERT_NE(preview, nullptr);
        // The command works on the message the preview holds, which can arrive later than the
        // click on the row.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return preview->OwnMessage().Subject == QStringLiteral("Plain"); }));
        QAction* item = frame.findChild<QAction*>(QStringLiteral("MenuViewInBrowser"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return item->isEnabled(); }, 3000)) << "enabled with a message selected";

        // Lets the question appear as a real dialog that the callbacks can answer; it is switched
        // off again at the end of the body.
        FormUi->ModalPrompts = true;
        QString question;
        // Each callback is set up before the trigger, because the dialog blocks inside trigger()
        // until a button is pressed. By the next line the question has been answered and its text
        // copied.
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            question = box->text();
            box->button(QMessageBox::No)->click();
        });
        item->trigger();
        EXPECT_TRUE(question.startsWith(QLatin1String("Opening messages in your browser can be dangerous")));
        // The round with No comes first: nothing may have been opened here, and after Yes exactly
        // one entry may be there, so the two rounds cannot be mixed up.
        EXPECT_TRUE(opener.Opened(500).isEmpty()) << "No opens nothing";

        FormsTest::WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            box->button(QMessageBox::Yes)->click();
        });
        item->trigger();
        const QStringList opened = opener.Opened(5000);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened[0].startsWith(main.DataFolder + QStringLiteral("Cache/"))) << opened[0].toStdString();
        QFile page(opened[0]);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QByteArray text = page.readAll();
        // The characters appear as decimal references: "<" is &#60; and ">" is &#62;, so "1 < 2"
        // begins as "1 &#60;" and "<b>" becomes "&#60;b&#62;".
        EXPECT_TRUE(text.contains("<pre>1 &#60;") && text.contains("&#60;b&#62;text")) << text.toStdString();
        EXPECT_FALSE(text.contains("<b>")) << "text that looks like markup stays text";
        // The mask keeps just the read bits of group and others; an empty result means that
        // neither may read the mail text lying in the cache folder.
        EXPECT_EQ(page.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        FormUi->ModalPrompts = false;
    });
}

// The header mode: the popup's "H" button cycles short, full, none and back,
// its caption and the frame's radio items follow, and the page loses its
// header block with none; the frame's item sets a mode too.
TEST_F(MessageOptionsRoad, TheHeadersButtonCyclesTheHeaderMode)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        ViewerTest::Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "Headers", "Body\r\n");
        // The fixed starting point of the cycle: three presses lead through Full and None back to
        // Short.
        main.Settings.Mail.HeaderMode = THeaderMode::Short;
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        ASSERT_NE(preview, nullptr);
        TMessageViewer& viewer = preview->Viewer();
        // This name in the page stands for the header block. It has to be there first, or its
        // absence under None would prove nothing.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return viewer.Html().Html().contains(QLatin1String("HeadersShrink")); }, 15000));
        QTest::mouseClick(preview->BtnFilterPopup, Qt::LeftButton);
        QToolButton* button = preview->BtnShowHeaders;
        EXPECT_EQ(button->text(), QStringLiteral("h"));

        // What one press of the button must lead to: the stored mode, the button's caption and
        // strike-out, and the frame's radio item that is checked.
        struct Step {
            THeaderMode Mode;
            const char* Caption;
            bool Struck;
            const char* Item;
        };
        // Each row is the state after a press, not before it, so Full comes first and Short last.
        // Full and None share the caption "H" and differ on the button by the strike-out alone.
        const Step steps[] = {{THeaderMode::Full, "H", false, "Headers3"},
                              {THeaderMode::None, "H", true, "Headers1"},
                              {THeaderMode::Short, "h", false, "Headers2"}};
        // The presses build on each other, so the rows cannot be reordered or left out without
        // changing what the later ones expect.
        for (const Step& step : steps) {
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(main.Settings.Mail.HeaderMode, step.Mode) << step.Item;
            EXPECT_EQ(button->text(), QLatin1String(step.Caption)) << step.Item;
            EXPECT_EQ(button->font().strikeOut(), step.Struck) << step.Item;
            QAction* item = frame.findChild<QAction*>(QLatin1String(step.Item));
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isChecked()) << step.Item;
            // The body text is required as well, since a page that is empty while it reloads has
            // no header block either.
            if (step.Mode == THeaderMode::None) {
                EXPECT_TRUE(FormsTest::WaitFor([&] {
                    return !viewer.Html().Html().contains(QLatin1String("HeadersShrink"))
                           && ViewerTest::PageText(viewer).contains(QLatin1String("Body"));
                }, 15000)) << "no header block";
            }
        }
        // Now the other direction: the frame's item sets the mode and the preview's button has to
        // follow, from "h" to "H".
        frame.findChild<QAction*>(QStringLiteral("Headers3"))->trigger();
        EXPECT_EQ(main.Settings.Mail.HeaderMode, THeaderMode::Full);
        EXPECT_EQ(button->text(), QStringLiteral("H"));
        main.Settings.Mail.HeaderMode = THeaderMode::Short;
    });
}

// A right click on the page's text shows its menu: "Forward" answers the
// selected message, "&View Raw Message" shows the body's source until another
// redisplay; the frame's remote-content items follow the popup's switches;
// a page that did not load offers the browser on its bar.
TEST_F(MessageOptionsRoad, ThePagesMenuAnswersShowsRawTextAndTheSwitchesAreChecked)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        StoreMessageText(*main.MailStore()->FindMailbox(QStringLiteral("In")),
                         "From: Ann Example <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Menus\r\n"
                         "Message-ID: <menus@example.org>\r\nContent-Type: text/html\r\n"
                         "Date: Mon, 14 Dec 2026 08:00:00 +0000\r\n\r\n"
                         "<html><body><p>Plain <b>words</b></p></body></html>\r\n");
        main.Settings.Program.ShowImages = true;
        main.Settings.Program.StripHTML = false;
        // Sanitizing starts switched off, so the click on its button further down turns it on.
        main.Settings.Program.SanitizeHTML = false;
        TFrmMsg* preview = ClickInsOnlyMessage(frame);
        ASSERT_NE(preview, nullptr);
        TMessageViewer& viewer = preview->Viewer();
        // "Plain words" without tags between the two words means that the HTML is rendered; the
        // raw view is recognised later by the tags showing up in the same text.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return ViewerTest::PageText(viewer).contains(QLatin1String("Plain words")); }, 15000));

        // Gives nullptr both when the page could not be clicked and when no menu came up. The
        // return type is written out because the lambda returns a nullptr in one place and a QMenu
        // pointer in the other.
        const auto pageMenu = [&]() -> QMenu* {
            if (!ViewerTest::ClickPage(viewer, QStringLiteral("pre, p, body"), Qt::RightButton))
                return nullptr;
            QMenu* menu = nullptr;
            // The pointer is set within the polled condition, so the result of the wait can be
            // dropped: a timeout leaves it null, and the callers compare it with the expected
            // menu.
            FormsTest::WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 5000);
            return menu;
        };
        QMenu* menu = pageMenu();
        ASSERT_EQ(menu, preview->PopupMsg);
        FormsTest::Screenshot(menu, QStringLiteral("message-page-menu"));
        QAction* forward = menu->findChild<QAction*>(QStringLiteral("MenuForward"));
        ASSERT_NE(forward, nullptr);
        EXPECT_TRUE(forward->isEnabled());
        // Fetched before the command runs, so that the flag is looked for on the very row the menu
        // was opened for.
        TIndexItem* item = preview->CommandItem();
        ASSERT_NE(item, nullptr);
        // Chosen by keyboard, which closes the menu as a user's choice does; triggering the action
        // directly would leave it open and in the way of the next right click.
        menu->setActiveAction(forward);
        QTest::keyClick(menu, Qt::Key_Return);
        // Without an account no composer opens; the row is marked forwarded all the same.
        EXPECT_TRUE(FormsTest::WaitFor([&] { return (item->Flags & ResendFlagBit(akForward)) != 0; }));

        menu = pageMenu();
        ASSERT_EQ(menu, preview->PopupMsg);
        menu->setActiveAction(preview->MenuRaw);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return ViewerTest::PageText(viewer).contains(QLatin1String("<b>words</b>")); }, 15000))
            << "the body as its source text";
        EXPECT_TRUE(preview->MenuRaw->isChecked());

        QAction* images = frame.Menus->Action(QStringLiteral("MenuImageToggle"));
        QAction* sanitize = frame.Menus->Action(QStringLiteral("MenuSanitize"));
        ASSERT_TRUE(images && sanitize);
        // The frame's item is checked while pictures are shown, the opposite of the popup's
        // button, which is pressed while they are blocked.
        EXPECT_TRUE(images->isChecked());
        // The popup has to be open first, as the two buttons clicked next are on it.
        QTest::mouseClick(preview->BtnFilterPopup, Qt::LeftButton);
        QTest::mouseClick(preview->BtnDownloadImages, Qt::LeftButton);
        QTest::mouseClick(preview->BtnSanitize, Qt::LeftButton);
        EXPECT_FALSE(images->isChecked());
        EXPECT_TRUE(sanitize->isChecked());
        EXPECT_FALSE(preview->MenuRaw->isChecked()) << "another redisplay leaves raw view";
        // Switches the pictures on again from the frame's side: the setting and the check mark
        // have to follow here just as they did for the popup's button.
        images->trigger();
        EXPECT_TRUE(main.Settings.Program.ShowImages);
        EXPECT_TRUE(images->isChecked());
        // A second click turns sanitizing off, and the frame's check mark has to follow in that
        // direction too.
        QTest::mouseClick(preview->BtnSanitize, Qt::LeftButton);
        EXPECT_FALSE(sanitize->isChecked());

        // The page engine reports a failed load: the bar offers the browser.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return ViewerTest::PageText(viewer).contains(QLatin1String("Plain words")); }, 15000));
        // Hands the viewer a failed result directly, so no broken page is needed. The wait before
        // it lets the last redisplay finish, so that its own result does not arrive after this
        // one.
        viewer.OnDocumentLoaded(false);
        ASSERT_TRUE(preview->PnlDisplayError->isVisible());
        FormUi->ModalPrompts = true;
        QString question;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            question = box->text();
            box->button(QMessageBox::No)->click();
        });
        // The bar's button leads to the same question as the menu command. It is answered No, so
        // nothing is opened.
        QTest::mouseClick(preview->PnlDisplayError->findChild<QPushButton*>(QStringLiteral("Label8")), Qt::LeftButton);
        EXPECT_TRUE(question.startsWith(QLatin1String("Opening messages in your browser")));
        FormUi->ModalPrompts = false;
        // Any change of the header mode shows the message again; Full serves here because the mode
        // is not expected to be Full at this point.
        frame.findChild<QAction*>(QStringLiteral("Headers3"))->trigger();
        EXPECT_FALSE(preview->PnlDisplayError->isVisible()) << "a new display hides it";
        main.Settings.Mail.HeaderMode = THeaderMode::Short;
    });
}

namespace {

// The junk service as far as the message window's buttons reach it.
class TRecordingJunk final : public IJunkMail {
public:
    // One entry for each filing, in the order of the calls, so a test can compare the sequence as
    // well as the content.
    QStringList Calls;
    void SetListFiles(const TJunkListFiles&) override {}
    bool OpenDatabases(const QString&, const QString&, QString*) override { return true; }
    bool SaveDatabases(QString*) override { return true; }
    // Reports no active filter, and the database and training calls succeed without doing
    // anything. Only the two filing methods leave a trace, which keeps other junk handling out of
    // the recorded list.
    bool BayesActive() const override { return false; }
    void SetBayesBias(double) override {}
    float BayesClassifyMessage(const TmsMessage&) override { return 0; }
    bool BayesMessageIsGood(const TmsMessage&, bool, QString*) override { return true; }
    bool BayesMessageIsSpam(const TmsMessage&, bool, QString*) override { return true; }
    bool BayesMessageIsNotGood(const TmsMessage&, bool, QString*) override { return true; }
    bool BayesMessageIsNotSpam(const TmsMessage&, bool, QString*) override { return true; }
    void FileSelectedAsJunkMail() override {}
    void FileAsJunkMail(TIndexItem* item, const TmsMessage& m) override { Calls << Call("junk", item, m); }
    void ClassifyAsGood(TIndexItem* item, const TmsMessage& m) override { Calls << Call("good", item, m); }

private:
    static QString Call(const char* what, TIndexItem* item, const TmsMessage& m)
    {
        // Writes the kind, the item's subject and the message's subject, such as "good Prize
        // Prize". The last two come from different objects, so a row passed with another message
        // would show; a null item is written as "-".
        return QLatin1String(what) + u' ' + (item ? item->Subject : QStringLiteral("-")) + u' ' + m.Subject;
    }
};

} // namespace

// The header bar: the top buttons file the shown message as junk or good and
// give way to a wide "Option&s" without "ShowPreviewToolbar"; a click on the
// sender replies.
TEST_F(MessageOptionsRoad, TheTopButtonsClassifyAndTheSenderLabelReplies)
{
    TRecordingJunk junk;
    // The services hold a plain pointer to the local object, so it is declared before the run and
    // outlives it. The hook has to be set before the frame starts, as that is when the services
    // are bound.
    BindServices = [&](TShellServices& services) { services.JunkMail = &junk; };
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        ViewerTest::Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "Prize", "You won.\r\n");
        main.Settings.Program.ShowPreviewToolbar = true;
        auto* preview = ClickInsOnlyMessage(frame);
        ASSERT_TRUE(preview);
        // The buttons file the message the preview holds, so the test waits for it to arrive
        // before clicking them.
        ASSERT_TRUE(FormsTest::WaitFor([&] { return preview->OwnMessage().Subject == u"Prize"; }));
        ASSERT_TRUE(preview->PnlTopBtn->isVisible());
        EXPECT_TRUE(preview->BtnFilterPopup->text().isEmpty());
        EXPECT_TRUE(FormsTest::WaitForPageFrame(preview->Viewer().Html()));
        FormsTest::Screenshot(preview, QStringLiteral("message-window-top-buttons"));
        QTest::mouseClick(preview->BtnGood, Qt::LeftButton);
        QTest::mouseClick(preview->BtnJunk, Qt::LeftButton);
        // Both the order and the count are checked: one entry for each click, and none from merely
        // showing the message.
        EXPECT_EQ(junk.Calls, (QStringList{QStringLiteral("good Prize Prize"), QStringLiteral("junk Prize Prize")}));

        main.Settings.Program.ShowPreviewToolbar = false;
        // Writing the setting alone does not change the buttons; this call applies it. It is
        // repeated after the setting is put back, so the preview and the setting agree again.
        preview->UpdatePreviewButtons();
        EXPECT_FALSE(preview->PnlTopBtn->isVisible());
        EXPECT_EQ(preview->BtnFilterPopup->text(), QStringLiteral("Option&s"));
        EXPECT_EQ(preview->BtnFilterPopup->width(), 75);
        main.Settings.Program.ShowPreviewToolbar = true;
        preview->UpdatePreviewButtons();

        // Taken before the click, so the reply flag is read from the row that was answered.
        TIndexItem* item = preview->CommandItem();
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(preview->AddressLabel(), Qt::LeftButton);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return (item->Flags & ResendFlagBit(akReply)) != 0; }))
            << "the sender's label answers the message";
    });
}

// The instant-reply panel of the preview: a prompt naming the sender until
// entered; a memo of blanks cannot send, not even by Ctrl+Enter; typed text
// goes out as a reply and the memo says "Done!". "Show Instant Reply" hides
// the panel and "Instant Reply" brings it back with the keyboard in it.
TEST_F(MessageOptionsRoad, TheInstantReplySendsTypedTextAsAReply)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        ViewerTest::Store(main.MailStore()->FindMailbox(QStringLiteral("In")), "Lunch", "Noon?\r\n");
        // Set before the message is opened, so the panel is already there when the preview shows
        // it.
        main.Settings.Program.ShowInstantReply = true;
        auto* preview = ClickInsOnlyMessage(frame);
        ASSERT_TRUE(preview);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return preview->OwnMessage().Subject == u"Lunch"; }));
        TIndexItem* item = preview->CommandItem();
        ASSERT_NE(item, nullptr);
        QPlainTextEdit* memo = preview->MemoInstant;
        ASSERT_TRUE(preview->PnlInstant->isVisible());
        // The prompt is the memo's own text, not a placeholder drawn over it, so entering the memo
        // has to remove it or it would become part of the reply.
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("Enter text for Instant Reply to ann@example.org..."));
        EXPECT_FALSE(preview->BtnInstantSend->isVisible());
        EXPECT_EQ(preview->PnlInstant->height(), 30);

        // The click goes to the viewport because that is the child of a text edit that receives
        // the mouse.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return preview->InstantTyping(); }));
        EXPECT_TRUE(memo->toPlainText().isEmpty());
        // The panel grows from 30 to 60 when it is entered, which makes room for typing.
        EXPECT_EQ(preview->PnlInstant->height(), 60);
        // Three blanks make the memo non-empty, so the button can stay off only if blanks are not
        // counted as text. They remain in the memo when the real words are typed behind them.
        QTest::keyClicks(memo, QStringLiteral("   "));
        EXPECT_FALSE(preview->BtnInstantSend->isEnabled()) << "blanks only";
        QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
        // Nothing marks a send that does not happen: one would be flagged within the turn.
        FormsTest::Turn(100);
        EXPECT_EQ(item->Flags & ResendFlagBit(akReply), 0) << "nothing sent";

        QTest::keyClicks(memo, QStringLiteral("See you there"));
        EXPECT_TRUE(preview->BtnInstantSend->isEnabled());
        FormsTest::Screenshot(preview, QStringLiteral("message-instant-reply"));
        // The same key as before, now with text in the memo, so the two results differ by the
        // content alone.
        QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return (item->Flags & ResendFlagBit(akReply)) != 0; })) << "sent as a reply";
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("Done!"));
        // After sending, the panel is no longer in typing state, although the memo still holds the
        // word that confirms the reply.
        EXPECT_FALSE(preview->InstantTyping());

        // The first of these items switches the stored setting, the other just brings the panel
        // up.
        frame.Menus->Action(QStringLiteral("MenuInstantReply"))->trigger();
        EXPECT_FALSE(main.Settings.Program.ShowInstantReply);
        EXPECT_FALSE(preview->PnlInstant->isVisible());
        frame.Menus->Action(QStringLiteral("InstantReply1"))->trigger();
        EXPECT_TRUE(preview->PnlInstant->isVisible());
        EXPECT_TRUE(FormsTest::WaitFor([&] { return memo->hasFocus(); }));
        // The setting goes from false to true here, which shows that "Instant Reply" had left it
        // off although it made the panel visible.
        frame.Menus->Action(QStringLiteral("MenuInstantReply"))->trigger();
        EXPECT_TRUE(main.Settings.Program.ShowInstantReply);
    });
}
