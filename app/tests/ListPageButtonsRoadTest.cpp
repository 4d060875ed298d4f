// The running program's message list: its scroll bar's extra page buttons
// page the list and show only while the list is taller than 140 pixels, and
// letters typed on a clicked header section find the first row whose text
// there begins with them; Enter shows the text found in a message box.
#include "app/tests/FindWidget.h"
#include "app/tests/MailUiFrameTest.h"
#include "app/tests/ViewerTestSupport.h"

#include "mail/model/CMailbox.h"
#include "mail/ui/CListColumns.h"
#include "mail/ui/forms/FListHeader.h"
#include "mail/ui/forms/FMessageListPane.h"
#include "shell/CInternalCommand.h"
#include "shell/IMailStore.h"

#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeView>

class ListPageButtons : public MailUiFrameTest {
protected:
    // Opens In, filled with the subjects, in the wide layout.
    TMessageListPane* OpenIn(TFrmMain& main, TFrmApp& frame, const QList<QByteArray>& subjects)
    {
        TtwMailbox* in = main.MailStore()->FindMailbox(QStringLiteral("In"));
        if (!in)
            return nullptr;
        for (const QByteArray& subject : subjects)
            ViewerTest::Store(in, subject, "Text.\r\n");
        main.Settings.Program.IndexNarrow = false;
        frame.resize(1100, 800);
        ExecuteInternalCommand(QStringLiteral("perform/openmailbox/In"), {});
        auto* pane = FindWidget<TMessageListPane>(frame);
        if (!pane || !FormsTest::WaitFor([&] { return pane->View()->model()->rowCount() == int(subjects.size()); }))
            return nullptr;
        return pane;
    }
};

TEST_F(ListPageButtons, PageTheListOnlyWhileItIsTallerThan140Pixels)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        QList<QByteArray> subjects;
        for (int n = 1; n <= 80; ++n)
            subjects << QByteArray("Message ") + QByteArray::number(n);
        TMessageListPane* pane = OpenIn(main, frame, subjects);
        ASSERT_NE(pane, nullptr);
        QTreeView* view = pane->View();
        QScrollBar* bar = view->verticalScrollBar();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return view->height() > 140 && bar->isVisible(); }));
        ASSERT_TRUE(FormsTest::WaitFor([&] { return pane->PageDownButton()->isVisible(); }));
        EXPECT_TRUE(pane->PageUpButton()->isVisible());
        FormsTest::Screenshot(&frame, "message-list-page-buttons");

        bar->setValue(bar->minimum());
        QTest::mouseClick(pane->PageDownButton(), Qt::LeftButton);
        EXPECT_EQ(bar->value(), bar->minimum() + bar->pageStep()) << "a page down";
        QTest::mouseClick(pane->PageDownButton(), Qt::LeftButton);
        QTest::mouseClick(pane->PageUpButton(), Qt::LeftButton);
        EXPECT_EQ(bar->value(), bar->minimum() + bar->pageStep()) << "and a page back up";

        // A short list has no room for them; grown again, they come back.
        view->setFixedHeight(120);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return !pane->PageDownButton()->isVisible(); }));
        EXPECT_FALSE(pane->PageUpButton()->isVisible());
        view->setFixedHeight(141);
        EXPECT_TRUE(FormsTest::WaitFor([&] { return pane->PageDownButton()->isVisible(); }));
        EXPECT_TRUE(pane->PageUpButton()->isVisible());
    });
}

TEST_F(ListPageButtons, TheHeaderLooksUpTypedLettersInItsSection)
{
    RunWithMailUi([&](TFrmMain& main, TFrmApp& frame) {
        TMessageListPane* pane = OpenIn(main, frame, {"Alpha", "Gamma ray", "Beta", "gamma two", "Delta"});
        ASSERT_NE(pane, nullptr);
        QTreeView* view = pane->View();
        TListHeader* header = pane->Header();
        ASSERT_TRUE(FormsTest::WaitFor([&] { return header->isVisible() && header->sectionSize(lcSubject) > 0; }));
        const QPoint subject(header->sectionViewportPosition(lcSubject) + header->sectionSize(lcSubject) / 2,
                             header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, subject);
        ASSERT_TRUE(FormsTest::WaitFor([&] { return header->hasFocus(); })) << "a click gives the header the keys";
        const auto current = [&] { return view->currentIndex().siblingAtColumn(lcSubject).data().toString(); };

        // Letters in any case find the first row in the list's order; more letters narrow it.
        QTest::keyClicks(header, QStringLiteral("GA"));
        EXPECT_EQ(pane->HeaderLookupText(), QStringLiteral("GA"));
        const QString firstGamma = current();
        EXPECT_TRUE(firstGamma.startsWith(QStringLiteral("gamma"), Qt::CaseInsensitive)) << firstGamma.toStdString();
        EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
        QTest::keyClicks(header, QStringLiteral("mma t"));
        EXPECT_EQ(current(), QStringLiteral("gamma two"));
        QTest::keyClick(header, Qt::Key_Backspace);
        QTest::keyClick(header, Qt::Key_Backspace);
        EXPECT_EQ(current(), firstGamma) << "Backspace widens the look-up again";

        // Enter ends it: the text found in a message box, and the next letters start anew.
        QString shown;
        FormsTest::WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shown = box->text();
            box->accept();
        });
        QTest::keyClick(header, Qt::Key_Return);
        EXPECT_EQ(shown, firstGamma);
        EXPECT_TRUE(pane->HeaderLookupText().isEmpty());
        QTest::keyClicks(header, QStringLiteral("d"));
        EXPECT_EQ(current(), QStringLiteral("Delta"));

        // No match leaves the current row; Esc drops the look-up without a box.
        QTest::keyClicks(header, QStringLiteral("zz"));
        EXPECT_EQ(current(), QStringLiteral("Delta"));
        QTest::keyClick(header, Qt::Key_Escape);
        EXPECT_TRUE(pane->HeaderLookupText().isEmpty());
        QTest::keyClick(header, Qt::Key_Return);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    });
}
