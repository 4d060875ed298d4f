/*
 * Checks how a skin is read from, listed among, saved to and deleted from folders on disk. Each
 * test works in its own temporary directory, whose paths travel to the loading functions in
 * Folders. MakeSkin lays out a skin folder with or without its default.ini, and the tests add
 * pictures, a control strip or a style sheet beside it before loading. The result of
 * LoadSkinFolder says whether the folder supplies a toolbar, and a false result can still leave a
 * new name and colours in the skin.
 */
#include "shell/CCustomize.h"
#include "shell/CSkin.h"
#include "shell/CSkinFolder.h"
#include "shell/tests/ShellTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SkinFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to paths
        // built from an invalid directory.
        ASSERT_TRUE(Dir.isValid());
        // The paths end in a slash because file and skin names are appended as plain text. The
        // Skins folder itself is not created here; that is left to MakeSkin or to the saving code.
        Folders.SkinPath = Dir.filePath(QStringLiteral("Skins")) + QLatin1Char('/');
        Folders.IconsPath = Dir.filePath(QStringLiteral("Icons")) + QLatin1Char('/');
        Folders.HelpPath = Dir.filePath(QStringLiteral("Help")) + QLatin1Char('/');
        QDir(Dir.path()).mkpath(QStringLiteral("Icons"));
        QDir(Dir.path()).mkpath(QStringLiteral("Help"));
    }

    // A null ini makes a folder without default.ini, while an empty but non-null one would still
    // write the file. The returned path ends in a slash, ready for file names.
    QString MakeSkin(const QString& name, const QByteArray& ini)
    {
        const QString folder = Folders.SkinPath + name + QLatin1Char('/');
        QDir().mkpath(folder);
        if (!ini.isNull())
            ShellTest::WriteFile(folder + QStringLiteral("default.ini"), ini);
        return folder;
    }

    QTemporaryDir Dir;
    TSkinFolders Folders;
};

// Section numbers count from 1 and the Buttons array from 0, so Button01 fills Buttons[0]. The
// sections are deliberately out of order.
TEST_F(SkinFolderTest, ReadsColoursPicturesStripAndButtons)
{
    const QString folder = MakeSkin(QStringLiteral("Ocean"),
                                    "[Skin]\r\nSkinFormat=3\r\nWndBack=#00FF00\r\n"
                                    "[Main]\r\nToolbarImage=bar.jpg\r\nToolbarHeight=44\r\n"
                                    "[Button01]\r\nLeft=5\r\nTop=6\r\nImage=a.bmp\r\nImageOver=b.bmp\r\n"
                                    "[Button40]\r\nLeft=9\r\n"
                                    "[Button07]\r\nTop=1\r\n"
                                    "[Button42]\r\nLeft=100\r\n");
    ShellTest::WriteFile(folder + QStringLiteral("minus.jpg"), "x");
    ShellTest::WriteFile(folder + QStringLiteral("ControlStrip.htm"), "<b>%skinpath%x.gif</b>\r\n<i>%SKINPATH%</i>");
    ShellTest::WriteFile(folder + QStringLiteral("default.css"), "body { color: red }");

    TSkin skin;
    // Button07 has a Top but no Left. Starting it visible shows that loading hides the buttons
    // first and does not merely skip those without a place.
    skin.Buttons[6].Visible = true;
    ASSERT_TRUE(LoadSkinFolder(skin, QStringLiteral("Ocean"), false, Folders));
    EXPECT_EQ(skin.Name, QStringLiteral("Ocean"));
    EXPECT_EQ(skin.WndBack, 0x00FF00);
    EXPECT_EQ(skin.ToolbarImage, QStringLiteral("bar.jpg"));
    EXPECT_EQ(skin.ToolbarHeight, 44);
    EXPECT_EQ(skin.MinusPicture, folder + QStringLiteral("minus.jpg"));
    // With no plus picture in the skin folder, the path falls back to the Icons folder, even
    // though no such file exists there in this test.
    EXPECT_EQ(skin.PlusPicture, Folders.IconsPath + QStringLiteral("plus.gif"));
    // The path placeholder is replaced in either letter case, and a strip without a table cell of
    // its own is wrapped in one.
    EXPECT_EQ(skin.ControlStrip,
              QStringLiteral("<td><b>") + folder + QStringLiteral("x.gif</b>\r\n<i>") + folder + QStringLiteral("</i></td>"));
    EXPECT_EQ(skin.StyleSheet, QStringLiteral("body { color: red }"));

    EXPECT_TRUE(skin.Buttons[0].Visible);
    EXPECT_EQ(skin.Buttons[0].Action, 1);
    EXPECT_EQ(skin.Buttons[0].Left, 5);
    EXPECT_EQ(skin.Buttons[0].Top, 6);
    EXPECT_EQ(skin.Buttons[0].ImageOver, QStringLiteral("b.bmp"));
    EXPECT_FALSE(skin.Buttons[39].Visible) << "button 40 is never placed";
    EXPECT_FALSE(skin.Buttons[6].Visible) << "Left -999: not placed, and hidden first";
    EXPECT_TRUE(skin.Buttons[41].Visible);
}

TEST_F(SkinFolderTest, ControlStripDocumentIsDefused)
{
    const QString folder = MakeSkin(QStringLiteral("Doc"), "[Button02]\r\nLeft=1\r\n");
    ShellTest::WriteFile(folder + QStringLiteral("ControlStrip.htm"), "<html><body><td>x</td></body></html>");
    TSkin skin;
    ASSERT_TRUE(LoadSkinFolder(skin, QStringLiteral("Doc"), false, Folders));
    // A strip written as a whole document loses its html and body tags. It already brings a cell,
    // so no second one is put in front.
    EXPECT_FALSE(skin.ControlStrip.contains(QStringLiteral("<html"), Qt::CaseInsensitive));
    EXPECT_FALSE(skin.ControlStrip.contains(QStringLiteral("</body"), Qt::CaseInsensitive));
    EXPECT_FALSE(skin.ControlStrip.startsWith(QStringLiteral("<td>")));
}

TEST_F(SkinFolderTest, FoldersThatGiveTheBuiltInToolbar)
{
    MakeSkin(QStringLiteral("NoButtons"), "[Skin]\r\nSkinFormat=3\r\nTagBack=7\r\n");
    MakeSkin(QStringLiteral("NoIni"), QByteArray());
    TSkin skin;
    // False means that the folder places no button, not that nothing was loaded: the name and
    // colours are taken over all the same.
    EXPECT_FALSE(LoadSkinFolder(skin, QStringLiteral("NoButtons"), false, Folders));
    EXPECT_EQ(skin.TagBack, 7); // the colours still apply
    EXPECT_FALSE(LoadSkinFolder(skin, QStringLiteral("NoIni"), false, Folders));
    EXPECT_EQ(skin.Name, QStringLiteral("NoIni"));
    EXPECT_FALSE(LoadSkinFolder(skin, QStringLiteral("?<Dark Vista>"), false, Folders));
    EXPECT_FALSE(LoadSkinFolder(skin, QString(), false, Folders));

    // The third argument limits loading to the toolbar: the buttons come from the folder, while
    // the name and colours stay as they were.
    TSkin toolbarOnly;
    toolbarOnly.Name = QStringLiteral("Kept");
    MakeSkin(QStringLiteral("Default.tavosys"), "[Skin]\r\nSkinFormat=3\r\nTagBack=9\r\n[Button03]\r\nLeft=2\r\n");
    EXPECT_TRUE(LoadSkinFolder(toolbarOnly, QStringLiteral("Default.tavosys"), true, Folders));
    EXPECT_EQ(toolbarOnly.Name, QStringLiteral("Kept"));
    EXPECT_NE(toolbarOnly.TagBack, 9) << "toolbar only: colours stay";
    EXPECT_TRUE(toolbarOnly.Buttons[2].Visible);
}

TEST_F(SkinFolderTest, PicturesBeforeAnySkin)
{
    ShellTest::WriteFile(Folders.IconsPath + QStringLiteral("plus.gif"), "x");
    TSkin skin;
    SetDefaultSkinPictures(skin, Folders);
    EXPECT_EQ(skin.PlusPicture, Folders.IconsPath + QStringLiteral("plus.gif"));
    // The report picture comes from the Help folder, and its path is set without the file being
    // there.
    EXPECT_EQ(skin.ReportPicture, Folders.HelpPath + QStringLiteral("report.gif"));
}

TEST_F(SkinFolderTest, SkinListHoldsFoldersWithSettings)
{
    MakeSkin(QStringLiteral("Zulu"), "[Skin]\r\n");
    MakeSkin(QStringLiteral("alpha"), "[Skin]\r\n");
    MakeSkin(QStringLiteral("Empty"), QByteArray());
    MakeSkin(QStringLiteral("Default.tavosys"), "[Skin]\r\n");
    const QStringList entries = PopulateSkins(Folders.SkinPath);
    // Zulu and alpha come out sorted without regard to case; a plain byte order would put Zulu
    // first. Empty is left out for want of a default.ini, and Default.tavosys despite having one.
    EXPECT_EQ(entries.mid(kBuiltInSkinEntries), QStringList({QStringLiteral("alpha"), QStringLiteral("Zulu")}));
}

TEST_F(SkinFolderTest, SaveAndDeleteASkinFolder)
{
    TSkin skin;
    // Three different bytes, so that a swap of red and blue between saving and loading would show.
    skin.WndBack = 0x2468AC;
    QString error;
    EXPECT_FALSE(SaveSkinIni(Folders.SkinPath, QStringLiteral("Sea/Sky"), skin, &error));
    EXPECT_EQ(error, QStringLiteral("Invalid filename! Cannot use \\/:*?\"<>|"));
    EXPECT_FALSE(QFileInfo::exists(Folders.SkinPath + QStringLiteral("Sea")));
    // The blank name fails without a message, so the text of the previous failure has to be
    // cleared first to make that visible.
    error.clear();
    EXPECT_FALSE(SaveSkinIni(Folders.SkinPath, QStringLiteral("   "), skin, &error));
    EXPECT_TRUE(error.isEmpty());

    ASSERT_TRUE(SaveSkinIni(Folders.SkinPath, QStringLiteral(" Sea "), skin, &error)) << error.toStdString();
    TSkin loaded;
    // Surrounding blanks are trimmed, so the skin is found under Sea. The result is left unchecked
    // because only the colour matters here.
    LoadSkinFolder(loaded, QStringLiteral("Sea"), false, Folders);
    EXPECT_EQ(loaded.WndBack, 0x2468AC);
    const QStringList entries = PopulateSkins(Folders.SkinPath);
    ASSERT_EQ(entries.size(), kBuiltInSkinEntries + 1);

    // Index 3 lies among the built-in entries and is refused although a folder of that name
    // exists. The first index after them is accepted.
    EXPECT_FALSE(DeleteSkinFolder(Folders.SkinPath, 3, QStringLiteral("Sea")));
    EXPECT_TRUE(DeleteSkinFolder(Folders.SkinPath, kBuiltInSkinEntries, QStringLiteral("Sea")));
    EXPECT_FALSE(QFileInfo::exists(Folders.SkinPath + QStringLiteral("Sea")));
}

} // namespace
