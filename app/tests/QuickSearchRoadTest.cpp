// The quick-search box over the bound message list: "/open" shows a folder,
// typing narrows its rows after the delay, Esc shows them all again; the
// list's quick searches write the box.
#include "FindWidget.h"
#include "shell/tests/forms/FrameTestSupport.h"

#include "app/mail/CMailUiBindings.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CViewPages.h"
#include "shell/IMailStore.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QBuffer>
#include <QLineEdit>
#include <QTreeView>

namespace {

// Drives the frame's search box by keys and mouse against four small mails built in memory and
// added to In. The test takes the box, the list pane and the mailbox from the running frame, and
// waits for the list to catch up before it checks a count or types the next search. The mail
// bindings are made in the services callback, bound to the main object later through AlsoBind, and
// dropped at the end of the test body while the frame still exists.
std::unique_ptr<TmsMessage> Message(const QByteArray& subject)
{
    // The mails differ in their subject alone: a search for the sender cannot tell them apart, a
    // search for a subject word can.
    QByteArray text = "From: Sender <s@example.org>\r\nTo: me@example.org\r\nSubject: " + subject +
                      "\r\nDate: Mon, 14 Dec 2026 01:00:00 +0000\r\n\r\nHello\r\n";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    auto message = std::make_unique<TmsMessage>();
    message->LoadFromStream(buffer);
    return message;
}

} // namespace

class QuickSearchRoad : public FrameTest {};

TEST_F(QuickSearchRoad, TypingNarrowsTheShownFolder)
{
    // Declared outside RunFrame because the services callback fills it, the AlsoBind hook reads it
    // and the test body empties it.
    std::unique_ptr<TMailUiBindings> bindings;
    EXPECT_EQ(RunFrame(
                  [&](TFrmMain& main, TFrmApp& frame) {
                      TMessageListPane* pane = FindWidget<TMessageListPane>(frame);
                      ASSERT_NE(pane, nullptr);
                      TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
                      ASSERT_NE(in, nullptr);
                      // Two of the four subjects contain the search word, so the counts below are
                      // 2 while narrowed and 4 when restored. The temporary message lives until
                      // its AddMessage call has returned.
                      for (const char* subject : {"Invoice March", "Lunch", "Invoice April", "Holiday"})
                          ASSERT_NE(in->AddMessage(Message(subject).get(), false, false), nullptr);
                      frame.SetView(mvMessages);
                      QLineEdit* box = frame.EditView;
                      box->setFocus();
                      QTest::keyClicks(box, "/open In");
                      QTest::keyClick(box, Qt::Key_Return);
                      // The narrowing must start on this folder; without the wait the row count
                      // could still belong to the list shown before.
                      ASSERT_TRUE(QTest::qWaitFor([&] { return pane->List().CurrentMailbox == in; }, 3000));
                      // Typing adds to what the box holds, so any rest of the command has to go
                      // first.
                      box->clear();
                      QTest::keyClicks(box, "invoice");
                      ASSERT_TRUE(QTest::qWaitFor([&] { return pane->List().VisibleCount() == 2; }, 3000))
                          << pane->List().VisibleCount();
                      FormsTest::Screenshot(&frame, QStringLiteral("quicksearch-road"));
                      QTest::keyClick(box, Qt::Key_Escape);
                      EXPECT_TRUE(QTest::qWaitFor([&] { return pane->List().VisibleCount() == 4; }, 3000));

                      // "From This Sender" on a selected row writes its search into the box.
                      const QModelIndex first = pane->View()->model()->index(0, 0);
                      // visualRect gives viewport coordinates, so the click goes to the viewport
                      // and not to the tree view itself.
                      QTest::mouseClick(pane->View()->viewport(), Qt::LeftButton, {},
                                        pane->View()->visualRect(first).center());
                      QTest::keyClick(&frame, Qt::Key_Comma, Qt::ControlModifier);
                      EXPECT_TRUE(box->text().contains(QStringLiteral("s@example.org"))) << box->text().toStdString();
                      QTest::keyClick(&frame, Qt::Key_Comma, Qt::ControlModifier);
                      EXPECT_TRUE(box->text().isEmpty()) << "the same search again clears the box";
                      bindings.reset();
                  },
                  {},
                  [&](TFormUiServices& ui) {
                      bindings = std::make_unique<TMailUiBindings>(ui);
                      // The hook holds a reference to the local pointer; once the test body has
                      // reset it, a later call finds it empty and binds nothing.
                      AlsoBind = [&bindings](TFrmMain* main) {
                          if (bindings)
                              bindings->Bind(main);
                      };
                      return std::unique_ptr<IStartupKit>();
                  }),
              0);
}
