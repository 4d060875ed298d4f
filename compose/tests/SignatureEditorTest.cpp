// The signature and print-template editor's rules: which signature opens,
// saves that never lose the old file, the built-in print page, size steps and
// the file specials.
#include "compose/CSignatureEditor.h"
#include "foundation/CHtmlBody.h"
#include "foundation/tests/support/FakeVariableSources.h"
#include "mail/model/CMessageTemplates.h"
#include "mail/model/CmsMessage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "foundation/tests/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as an empty array, so a comparison with expected non-empty
// bytes fails for a missing file as well as for wrong contents.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes go out as given: without the Text flag no line ending is converted, so a test can put
// exact "\r\n" pairs on disk. A failed ASSERT_TRUE leaves only this helper, not the calling test.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test gets its own temporary folder, removed with the fixture. SetUp makes only
// "Signatures/" below it; other folders are up to the test or the code it calls.
class SignatureFiles : public ::testing::Test {
protected:
    QString Folder() const { return Temp.path() + QStringLiteral("/Signatures/"); }
    QString File(const char* name) const { return Folder() + QLatin1String(name); }
    void SetUp() override { QDir().mkpath(Folder()); }
    QTemporaryDir Temp;
};

} // namespace

TEST(SignatureToOpen, NamesAndPlaceholders)
{
    const QStringList names = {QStringLiteral("Home"), QStringLiteral("Work")};
    EXPECT_EQ(SignatureToOpen(QStringLiteral("Work"), names), QStringLiteral("Work"));
    EXPECT_EQ(SignatureToOpen(QStringLiteral("<none>"), names), QStringLiteral("Home")) << "a placeholder";
    EXPECT_EQ(SignatureToOpen(QString(), names), QStringLiteral("Home"));
    EXPECT_EQ(SignatureToOpen(QString(), {}), QString()) << "nothing to open";
    // The fallback needs a list to fall back on: with no names at all the asked name itself comes
    // back, even though it is not listed.
    EXPECT_EQ(SignatureToOpen(QStringLiteral("New"), {}), QStringLiteral("New"));
}

TEST_F(SignatureFiles, StyledKeepsQuotedArguments)
{
    // The entity is written in three spellings, because turning it back into a plain quote must
    // not depend on case. A variable such as %header%:"Subject" takes its argument in plain
    // quotes.
    const QStringList lines = {QStringLiteral("<p>Re: %header%:&quot;Subject&quot; &QUOT;x&Quot;</p>")};
    ASSERT_TRUE(SaveSignatureFile(Folder(), QStringLiteral("Work"), lines, true, nullptr));
    EXPECT_EQ(ReadAll(File("Work.html")), QByteArray("<p>Re: %header%:\"Subject\" \"x\"</p>\r\n"));
    EXPECT_TRUE(SignatureExists(Folder(), QStringLiteral("Work")));
}

TEST_F(SignatureFiles, PlainReplacesTheStyledFile)
{
    // Both styled extensions are present, so the save has to remove each of them and not just the
    // first it finds.
    Write(File("Work.html"), "<b>old</b>\r\n");
    Write(File("Work.htm"), "<b>older</b>\r\n");
    ASSERT_TRUE(SaveSignatureFile(Folder(), QStringLiteral("Work"), {QStringLiteral("Ann"), QStringLiteral("Lee")},
                                  false, nullptr));
    EXPECT_EQ(ReadAll(File("Work.txt")), QByteArray("Ann\r\nLee\r\n"));
    EXPECT_FALSE(QFile::exists(File("Work.html")));
    EXPECT_FALSE(QFile::exists(File("Work.htm"))) << "it would be read before the new file";
}

TEST_F(SignatureFiles, AFailedWriteKeepsEveryFile)
{
    Write(File("Work.html"), "<b>old</b>\r\n");
    // The new file's place is taken by a folder: the write cannot finish.
    QDir().mkpath(File("Work.txt"));
    QString error;
    EXPECT_FALSE(SaveSignatureFile(Folder(), QStringLiteral("Work"), {QStringLiteral("new")}, false, &error));
    EXPECT_FALSE(error.isEmpty());
    // The old styled file may go only after the new one is completely written. Removing it first
    // would leave the user with no signature at all here.
    EXPECT_EQ(ReadAll(File("Work.html")), QByteArray("<b>old</b>\r\n"));
}

TEST_F(SignatureFiles, ALongNameSavesOrSaysWhy)
{
    // 250 letters and the five of ".html" make 255, the longest file name many file systems take.
    // A writer that first uses a longer temporary name can fail although the final name would fit.
    const QString name(250, u's');
    QString error;
    const bool saved = SaveSignatureFile(Folder(), name, {QStringLiteral("x")}, true, &error);
    // Either result is right, depending on the file system. What may not happen is success without
    // a file, or failure without a message.
    EXPECT_TRUE(saved ? QFile::exists(Folder() + name + QStringLiteral(".html")) : !error.isEmpty());
}

TEST_F(SignatureFiles, PrintTemplateFilledByThePrintPage)
{
    // Index 2 is the sender line and index 8 the rule that ends the header part. The checks use
    // fixed positions, so a header line added to or taken from the built-in page moves both the
    // rule and the tail.
    const QStringList built = PrintTemplate2();
    EXPECT_EQ(built.first(), QStringLiteral("<html>"));
    EXPECT_EQ(built.value(2), QStringLiteral("<font size=\"-1\" face=\"arial, helvetica\"><b>From:</b></font> "
                                             "<font size=\"-1\" face=\"arial, helvetica\">%sender% &lt;%from%&gt;"
                                             "</font><br>"));
    // BCC has no variable of its own in the page; it is fetched as a named header, whose plain
    // quotes must survive being saved and read.
    EXPECT_TRUE(built.contains(QStringLiteral("<font size=\"-1\" face=\"arial, helvetica\"><b>BCC:</b></font> "
                                              "<font size=\"-1\" face=\"arial, helvetica\">%header%:\"X-Bcc\"</font><br>")));
    EXPECT_EQ(built.mid(8), (QStringList{QStringLiteral("<hr>"), QStringLiteral("%body%"), QStringLiteral("<br>"),
                                         QStringLiteral("<br>"), QStringLiteral("%attachments%"), QStringLiteral("<br>"),
                                         QStringLiteral("</body>"), QStringLiteral("</html>")}));

    // The sources name the same folder the template is saved to. SetUp does not make that folder,
    // so saving has to create it.
    TFakeVariableSources sources;
    sources.folders.templatePath = Temp.path() + QStringLiteral("/Templates/");
    ASSERT_TRUE(SavePrintTemplate(sources.folders.templatePath, built, nullptr));
    TmsMessage message;
    message.Subject = QStringLiteral("Lunch");
    message.Sender.Name = QStringLiteral("Bob Smith");
    message.Sender.Address = QStringLiteral("bob@example.org");
    QStringList page;
    ASSERT_TRUE(BuildPrintPage(message, page, sources));
    const QString html = page.join(u'\n');
    // The template's "%sender% &lt;%from%&gt;" has only its variables replaced; the brackets stay
    // escaped, or a browser would take the address for a tag.
    EXPECT_TRUE(html.contains(QStringLiteral("Bob Smith &lt;bob@example.org&gt;"))) << html.toStdString();
    // The message was given no body, yet the variable must still be replaced and not printed as
    // text.
    EXPECT_FALSE(html.contains(QStringLiteral("%body%")));
}

TEST(EditorText, DoctypeAndPictures)
{
    EXPECT_EQ(HtmlLinesToLoad({QStringLiteral("<!doctype html>"), QStringLiteral("<p>x</p>")}),
              QStringList{QStringLiteral("<p>x</p>")});
    EXPECT_EQ(HtmlLinesToLoad({QStringLiteral("<p>x</p>")}), QStringList{QStringLiteral("<p>x</p>")});
    // The upper-case tag name, the attributes and the closing slash must all go, while the text on
    // both sides joins up in the same line.
    QStringList lines = {QStringLiteral("<p>a<IMG src=\"x.png\" width=\"3\" />b</p>")};
    RemovePictures(lines);
    EXPECT_EQ(lines.first(), QStringLiteral("<p>ab</p>"));
}

TEST(SizeSteps, EntriesAndPoints)
{
    EXPECT_EQ(SizeStepNames().value(2), QStringLiteral("Large"));
    // Steps count from 0, so "Large" is index 2, and the bias of 2 is added to it: 2 + 2 = 4.
    EXPECT_EQ(SizeStepPoints(2, 2), HtmlSizeToPoints(4, 2)) << "Large with bias 2 is HTML step 4";
    // The points of each step must lead back to that same step. If two steps shared a point size,
    // the list would jump to another entry.
    for (int step = 0; step < 6; ++step)
        EXPECT_EQ(SizeStepOfPoints(SizeStepPoints(step, 2), 2), step) << SizeStepNames().value(step).toStdString();
    EXPECT_EQ(SizeStepOfPoints(5, 2), -1) << "below Small: the list keeps its entry";
}

TEST(FileSpecials, DataFolderFilesByName)
{
    // Only a file directly in the data folder is written by its bare name. One in a subfolder
    // keeps its full path, as the last case shows, since the name alone would not find it.
    EXPECT_EQ(FileSpecialText(true, QStringLiteral("/data/quotes.txt"), QStringLiteral("/data/")),
              QStringLiteral("%random%:\"quotes.txt\""));
    EXPECT_EQ(FileSpecialText(true, QStringLiteral("/DATA/quotes.txt"), QStringLiteral("/data")),
              QStringLiteral("%random%:\"quotes.txt\"")) << "folders compared in lower case";
    EXPECT_EQ(FileSpecialText(false, QStringLiteral("/data/sub/a.txt"), QStringLiteral("/data/")),
              QStringLiteral("%file%:\"/data/sub/a.txt\""));
}
