// Diary windows and the diary list offscreen, driven with real keys over the
// calendar data's diary commands; the saved file read back with unrtf.
#include "calendar/views/CtwDiaries.h"
#include "calendar/views/forms/FDiaries.h"
#include "calendar/views/forms/FDiary.h"
#include "calendar/views/forms/FPimWindows.h"
#include "calendar/views/tests/PimFixture.h"
#include "shell/CSkin.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Creates and opens diary entries through the calendar data's commands, types into the windows
// they open and checks the stored entries, the list and the saved file. The data holds the
// entries, the window manager opens a window for an entry, and the list shows the titles. The
// diary file name and the skin are set before the manager and the list are built on them. Closing
// a window does not finish at once, so tests wait until no diary window is left before they check
// what closing did. Reading the saved RTF needs the unrtf program on the path.
class DiaryWindows : public PimFixture {
protected:
    DiaryWindows()
    {
        Pim.Diaries.SetFileName(DiaryFile());
        DefaultSkin(Skin);
        Windows = std::make_unique<TPimWindows>(Pim);
        List = std::make_unique<TFrmDiaries>(Pim, Skin);
        List->resize(220, 160);
    }
    // Null unless exactly one window is open, so a caller's null check catches a missing window
    // and a surplus one alike.
    TFrmDiary* OnlyWindow() const
    {
        const QList<TFrmDiary*> windows = Windows->DiaryWindows();
        return windows.size() == 1 ? windows.first() : nullptr;
    }
    // The typed keys and shortcuts need an active window with the focus in the memo. The fatal
    // check leaves only this helper, not the test that called it.
    static void Activate(TFrmDiary* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->MemoDiary->setFocus();
    }
    // The mode is unrtf's switch for the kind of output, "--text" or "--html". If the program
    // cannot be started the result is empty, so the checks on its contents fail.
    static QString UnrtfText(const QString& file, const char* mode)
    {
        QProcess unrtf;
        unrtf.start(QStringLiteral("unrtf"), {QLatin1String(mode), file});
        unrtf.waitForFinished(30000);
        return QString::fromUtf8(unrtf.readAllStandardOutput());
    }

    TSkin Skin;
    std::unique_ptr<TPimWindows> Windows;
    std::unique_ptr<TFrmDiaries> List;
};

} // namespace

TEST_F(DiaryWindows, ANewEntryClosedEmptyLeavesNothing)
{
    Pim.NewDiary();
    TFrmDiary* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(520, 451));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    Activate(window);
    QTest::keyClick(window->MemoDiary, Qt::Key_Escape);
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Windows->DiaryWindows().isEmpty(); })) << "the window closed";
    // Nothing may remain of an entry closed without text: not in the data, not in the list and not
    // as a file in the Diary folder.
    EXPECT_TRUE(Pim.Diaries.Items.empty());
    EXPECT_EQ(List->Tree->topLevelItemCount(), 0);
    EXPECT_TRUE(QDir(Data() + QStringLiteral("Diary")).entryList({QStringLiteral("*.rtf")}).isEmpty());
}

TEST_F(DiaryWindows, BoldAndItalicTypedAreKeptInTheSavedRtf)
{
    Pim.NewDiary();
    TFrmDiary* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    Activate(window);
    QTest::keyClicks(window->MemoDiary, QStringLiteral("Walked the dog. "));
    // Ctrl+B works as a switch, on before "Rain" and off after it. Italics are switched on further
    // down and stay on to the end of the text.
    QTest::keyClick(window->MemoDiary, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(window->MemoDiary, QStringLiteral("Rain"));
    QTest::keyClick(window->MemoDiary, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(window->MemoDiary, QStringLiteral(" all day, "));
    QTest::keyClick(window->MemoDiary, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClicks(window->MemoDiary, QStringLiteral("cosy"));
    // The title follows the text as it is typed. The text has 34 characters, so the cut at 40
    // leaves it whole here.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Walked the dog. Rain all day, cosy").left(40));
    EXPECT_TRUE(window->PnlHeader->text().startsWith(QStringLiteral("Entry on ")));
    window->grab().save(FormsTest::ArtifactPath(QStringLiteral("diary.png")));
    QTest::mouseClick(window->BtnClose, Qt::LeftButton);
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Windows->DiaryWindows().isEmpty(); })) << "the window closed";
    ASSERT_EQ(Pim.Diaries.Items.size(), 1u);
    const TtwDiary& entry = *Pim.Diaries.Items[0];
    EXPECT_EQ(entry.Title, QStringLiteral("Walked the dog. Rain all day, cosy"));
    EXPECT_FALSE(entry.Open);
    const QString file = Data() + QStringLiteral("Diary/") + entry.FileName;
    // The text output must read as one sentence across the changes of style; the HTML output then
    // shows that each style covers just its own word.
    EXPECT_TRUE(UnrtfText(file, "--text").contains(QStringLiteral("Walked the dog. Rain all day, cosy")));
    const QString html = UnrtfText(file, "--html");
    EXPECT_TRUE(html.contains(QStringLiteral("<b>Rain</b>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<i>cosy</i>"))) << html.toStdString();

    // Opened again, the bold word is bold.
    Pim.EditDiary(Pim.Diaries.Items[0].get());
    TFrmDiary* again = OnlyWindow();
    ASSERT_NE(again, nullptr);
    QTextCursor cursor(again->MemoDiary->document());
    // A cursor reports the format of the character before it. "Walked the dog. " takes 16
    // characters, so position 18 is after the "a" of "Rain", inside the bold word.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 18);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    again->close();
}

TEST_F(DiaryWindows, EntriesAreListedOldestFirstAnOpenOneInItalics)
{
    // Added from newest to oldest, the reverse of the expected order, so the test would fail if
    // the list kept the order of adding.
    const TDateTime days[] = {Clock.Now() - 1, Clock.Now() - 5, Clock.Now() - 30};
    const char* titles[] = {"yesterday", "last week", "last month"};
    for (int i = 0; i < 3; ++i) {
        TtwDiary* entry = Pim.Diaries.Add();
        entry->Created = entry->Modified = days[i];
        entry->Title = QLatin1String(titles[i]);
        entry->Summary = entry->Title;
    }
    // The entries were put straight into the data, so the list is asked to read them again.
    List->LoadTree();
    ASSERT_EQ(List->Tree->topLevelItemCount(), 3);
    EXPECT_TRUE(List->Tree->topLevelItem(0)->text(0).endsWith(QStringLiteral("last month")));
    EXPECT_TRUE(List->Tree->topLevelItem(2)->text(0).endsWith(QStringLiteral("yesterday")));
    Pim.EditDiary(Pim.Diaries.Items[1].get());
    // Entry 1 is "last week". The list marks an open entry with an italic tag in the item's text,
    // so the tag itself is looked for.
    const QString open = List->ItemOf(Pim.Diaries.Items[1].get())->text(0);
    EXPECT_TRUE(open.contains(QStringLiteral("<i>"))) << open.toStdString();
    List->show();
    List->grab().save(FormsTest::ArtifactPath(QStringLiteral("diaries-list.png")));
    ASSERT_NE(OnlyWindow(), nullptr);
    OnlyWindow()->close();
    ASSERT_TRUE(FormsTest::WaitFor([&] { return Windows->DiaryWindows().isEmpty(); })) << "the window closed";
    // The item is looked up afresh after the close, so the test does not rely on the list keeping
    // the same item.
    EXPECT_FALSE(List->ItemOf(Pim.Diaries.Items[1].get())->text(0).contains(QStringLiteral("<i>")));
}

TEST_F(DiaryWindows, APictureComesInOnlyAfterPasteStyled)
{
    Pim.NewDiary();
    TFrmDiary* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    Activate(window);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QApplication::clipboard()->setImage(picture);
    QTest::keyClick(window->MemoDiary, Qt::Key_V, Qt::ControlModifier);
    // The clipboard holds only an image, so there is no text for a plain paste to bring in.
    EXPECT_FALSE(window->MemoDiary->toHtml().contains(QStringLiteral("<img"))) << "a plain paste takes text only";
    QTest::keyClick(window->MemoDiary, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(window->MemoDiary, Qt::Key_V, Qt::ControlModifier);
    // Ctrl+Shift+B pastes the picture once, and the plain Ctrl+V after it pastes it again. That
    // makes two images, where the same key brought none before.
    EXPECT_EQ(window->MemoDiary->toHtml().count(QStringLiteral("<img")), 2) << "styled, then plain again with pictures";
    window->Detach();
}
