// The rules of the split dialog, the emoticon picker and the auto-text window.
#include "compose/CComposerDialogs.h"
#include "foundation/CIniFile32.h"
#include "foundation/FShortcutText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Tests the composer's dialog rules against real files in temporary folders. Touch creates empty
// files together with their folders, which is enough because the emoticon list is checked by names
// and order, not by picture contents. Those tests follow a path from folder to list, to HTML page
// and back from a link to a file name. The auto-text tests write an ini file, look at its raw
// bytes with ReadAll and read it back through the library functions.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// A file that cannot be opened reads as empty, so a check that some text is absent would pass for
// it too. The deletion test therefore also looks for text that must remain.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The count is the quotient rounded up, and -1 tells the caller to leave the shown count alone.
TEST(SplitDialog, MessageCount)
{
    struct Case { int recipients, perMessage, messages; const char* why; };
    // 120 recipients at 50 each fill two messages and leave 20 for a third, while 40 each divide
    // evenly into three.
    const Case cases[] = {
        {120, 50, 3, "a remainder adds a message"},
        {120, 40, 3, "an even split adds none"},
        {120, 1, 120, "one each"},
        {120, 0, -1, "zero leaves the count"},
        {120, -5, -1, "below zero leaves the count"},
        {0, 10, 0, "no recipients"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitMessageCount(c.recipients, c.perMessage), c.messages) << c.why;
}

// Each test gets a fresh folder, which QTemporaryDir removes again when the fixture is destroyed.
class Emoticons : public ::testing::Test {
protected:
    QString Path(const QString& relative) const { return Temp.filePath(relative); }
    QTemporaryDir Temp;
};

// The extensions differ in case on purpose, and notes.txt must not appear. An empty string closes
// each folder's group and also the group of pictures lying directly in the top folder, which comes
// last.
TEST_F(Emoticons, FoldersFirstWithAnEmptyEntryAfterEachGroup)
{
    Touch(Path(QStringLiteral("b.gif")));
    Touch(Path(QStringLiteral("a.PNG")));
    Touch(Path(QStringLiteral("notes.txt")));
    Touch(Path(QStringLiteral("sub/c.jpg")));
    Touch(Path(QStringLiteral("sub/d.BMP")));
    // A folder named like a picture is a folder.
    QDir().mkpath(Path(QStringLiteral("x.gif")));
    Touch(Path(QStringLiteral("x.gif/e.gif")));
    const QStringList expected = {Path(QStringLiteral("sub/c.jpg")), Path(QStringLiteral("sub/d.BMP")), QString(),
                                  Path(QStringLiteral("x.gif/e.gif")), QString(),
                                  Path(QStringLiteral("a.PNG")), Path(QStringLiteral("b.gif")), QString()};
    EXPECT_EQ(LoadEmoticonList(Temp.path()), expected);
}

// The limit counts the empty entries too: 200 pictures and one empty entry, twice, make 402, which
// leaves room for 98 pictures of the third folder. Counted from zero, the last of those is p097.
TEST_F(Emoticons, AtMostFiveHundredWithRulesBetweenGroupsOnly)
{
    // Numbers are padded to three digits so that sorting by name equals sorting by number;
    // otherwise p10 would come before p2 and the last entry would differ.
    for (int folder = 0; folder < 3; ++folder)
        for (int n = 0; n < 200; ++n)
            Touch(Path(QStringLiteral("f%1/p%2.gif").arg(folder).arg(n, 3, 10, QLatin1Char('0'))));
    const QStringList list = LoadEmoticonList(Temp.path());
    ASSERT_EQ(list.size(), kMaxEmoticons);
    EXPECT_EQ(list.count(QString()), 2) << "the first two groups end with an empty entry";
    EXPECT_EQ(list.value(200), QString());
    EXPECT_TRUE(list.last().endsWith(QStringLiteral("f2/p097.gif")));
    const QString page = EmoticonPage(list, QStringLiteral("#ffffff"));
    EXPECT_EQ(page.count(QStringLiteral("<hr>")), 2);
    // 500 entries less the two empty ones.
    EXPECT_EQ(page.count(QStringLiteral("<img ")), 498);
    // A group that ends the list gives no rule.
    const QString ended = EmoticonPage({Path(QStringLiteral("a.gif")), QString()}, QStringLiteral("#ffffff"));
    EXPECT_FALSE(ended.contains(QStringLiteral("<hr>")));
}

// An empty folder name has to end in an empty list as well, not in a listing of the current
// folder.
TEST_F(Emoticons, MissingFolderGivesNothing)
{
    EXPECT_TRUE(LoadEmoticonList(Path(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(LoadEmoticonList(QString()).isEmpty());
}

// Follows a file name with blanks and an ampersand into the page and back. A web address is no
// choice and gives an empty name.
TEST_F(Emoticons, ALinkNamesItsFile)
{
    const QString file = Path(QStringLiteral("with blank & amp.gif"));
    const QString page = EmoticonPage({file}, QStringLiteral("#102030"));
    EXPECT_TRUE(page.contains(QStringLiteral("bgcolor=\"#102030\"")));
    // Six is the length of the searched text up to and including the quote, so the link begins
    // right behind it.
    const qsizetype start = page.indexOf(QStringLiteral("href=\"")) + 6;
    const QString link = page.mid(start, page.indexOf(u'"', start) - start);
    // In HTML an ampersand inside an attribute is written as an entity. The test undoes that, as a
    // browser does before it reports a clicked link.
    EXPECT_EQ(EmoticonChoice(QString(link).replace(QStringLiteral("&amp;"), QStringLiteral("&"))), file);
    EXPECT_EQ(EmoticonChoice(QStringLiteral("https://x.example/a.gif")), QString());
}

// A stored text is turned into a list index and back. Texts that are not in the list, such as "%"
// or "<space>", fall to index 0 and so come back as a blank.
TEST(AutoText, CompletionCharacters)
{
    struct Case { const char* stored; int index; const char* written; };
    const Case cases[] = {{".", 1, "."}, {" ", 0, " "}, {"%", 0, " "}, {"", 0, " "}, {"\\", 8, "\\"}, {"<space>", 0, " "}};
    for (const Case& c : cases) {
        EXPECT_EQ(CompletionCharIndex(QString::fromUtf8(c.stored)), c.index) << c.stored;
        EXPECT_EQ(CompletionCharValue(CompletionCharIndex(QString::fromUtf8(c.stored))), QString::fromUtf8(c.written));
    }
    EXPECT_EQ(AutoTextLabel(QStringLiteral("br"), 1),
              QStringLiteral("Typing \"br.\" will instead insert the following text:"));
    EXPECT_EQ(AutoTextLabel(QStringLiteral("br"), 0),
              QStringLiteral("Typing \"br \" will instead insert the following text:"));
}

// The entry name keeps its completion character, here a blank after br, yet AutoTextOf finds it by
// "br" alone. The empty last line must survive as the closing line break.
TEST(AutoText, SavedLinesReadBackAndDelete)
{
    QTemporaryDir temp;
    const QString file = temp.filePath(QStringLiteral("shortcuts.ini"));
    const QStringList lines = {QStringLiteral("Best regards,"), QStringLiteral("Ann \"the\" Smith"), QString()};
    ASSERT_TRUE(SaveAutoText(file, QStringLiteral("br "), lines, nullptr));
    ASSERT_TRUE(SaveAutoText(file, QStringLiteral("x"), {QStringLiteral("one")}, nullptr));
    const QByteArray written = ReadAll(file);
    // The lines are joined by commas, those with blanks in quotes and their inner quotes doubled.
    // The empty last line adds nothing after its comma, and one more pair of quotes encloses the
    // whole value. The single word below needs just that outer pair.
    EXPECT_TRUE(written.contains("br =\"\"Best regards,\",\"Ann \"\"the\"\" Smith\",\"\r\n")) << written.constData();
    EXPECT_TRUE(written.contains("x=\"one\"")) << written.constData();
    EXPECT_EQ(AutoTextOf(file, QStringLiteral("br")), QStringLiteral("Best regards,\r\nAnn \"the\" Smith\r\n"));
    const TIniFile32 ini(file);
    EXPECT_EQ(GetShortcutText(ini, QStringLiteral("x"), false), QStringLiteral("one"));
    ASSERT_TRUE(DeleteAutoText(file, QStringLiteral("x"), nullptr));
    EXPECT_FALSE(ReadAll(file).contains("x="));
    EXPECT_TRUE(ReadAll(file).contains("br ="));
}
