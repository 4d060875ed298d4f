// Template files: the marker table, the folder scan, the writer's order and
// the organiser's rename.
#include "compose/CTemplateFile.h"
#include "compose/CTemplates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "compose/tests/ComposeTestFiles.h"
#include "foundation/tests/TestPrinters.h"
#include "SorlaTestPaths.h"

#include <gtest/gtest.h>

namespace {

// The files are written before OpenTemplates, because the collection knows only what its last scan
// saw. A file added later needs ScanTemplates before it can be found.
class Templates : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        WriteFile(Path("Marker Case.txt"), "%TO%:bob@x.org\r\n%body%\r\nHello\r\n");
        WriteFile(Path("trimmed.txt"), "%Account%:  Work  \r\n%subject%:  Two blanks\r\n%body%\r\nx\r\n");
        WriteFile(Path("Around.txt"), "%subject%:s\r\nbefore %body% after\r\nline\r\n");
        WriteFile(Path("No Body.txt"), "%to%:a@x.org\r\nJust text\r\n");
        WriteFile(Path("Not a template.html"), "%body%\r\n");
        WriteFile(Path("Upper.TXT"), "%BODY%\r\nupper\r\n");
        WriteFile(Path("Styled.htm"), "%body%\r\n<p>x</p>\r\n");
        // A folder with a template's extension: the scan goes by the name and lists it, and only
        // loading shows that it cannot be read.
        QDir(Temp.path()).mkdir(QStringLiteral("folder.txt"));
        Collection.OpenTemplates(Temp.path());
    }
    QString Path(const char* name) const { return Temp.filePath(QString::fromUtf8(name)); }
    // Finds the item without regard to case and loads its values, since the scan alone does not
    // supply them. The reference is to the collection's own item, not a copy, so a test sees later
    // changes such as Unload.
    TtwTemplate& Loaded(const char* name)
    {
        TtwTemplate* item = Collection.FindTemplate(QString::fromUtf8(name));
        EXPECT_NE(item, nullptr) << name;
        if (item)
            item->LoadTemplate();
        return *item;
    }

    QTemporaryDir Temp;
    TtwTemplates Collection;
};

} // namespace

TEST_F(Templates, ScanTakesTxtAndHtmSortedWithoutCase)
{
    // In plain character order "Upper" would stand before "folder" and "trimmed". The ".html" file
    // is left out although its text has a marker.
    EXPECT_EQ(Collection.TemplateNames(),
              (QStringList{"Around", "folder", "Marker Case", "No Body", "Styled", "trimmed", "Upper"}));
    EXPECT_TRUE(Collection.FindTemplate(QStringLiteral("styled"))->Styled) << "from the extension before loading";
    EXPECT_FALSE(Collection.FindTemplate(QStringLiteral("folder"))->LoadTemplate())
        << "an unreadable entry stays listed, not loaded";
    EXPECT_EQ(Collection.FindTemplate(QStringLiteral("Not a template")), nullptr);
}

TEST_F(Templates, MarkerTable)
{
    EXPECT_EQ(Loaded("marker case").ToLines, QStringList{"bob@x.org"}) << "marker case does not matter";
    EXPECT_EQ(Loaded("marker case").Body, QStringList{"Hello"});
    EXPECT_EQ(Loaded("trimmed").Account, QStringLiteral("Work")) << "the account is trimmed";
    EXPECT_EQ(Loaded("trimmed").Subject, QStringLiteral("  Two blanks")) << "the subject keeps its blanks";
    // The marker may stand inside a line, but the body begins with the next one, so both "before"
    // and "after" disappear.
    EXPECT_EQ(Loaded("Around").Body, QStringList{"line"}) << "text around \"%body%\" is lost";
    EXPECT_EQ(Loaded("Around").Subject, QStringLiteral("s"));
    // Without the body marker nothing counts as a header: the "%to%" line stays in the text and
    // ToLines stays empty, so no words of the file are lost.
    TtwTemplate& noBody = Loaded("No Body");
    EXPECT_EQ(noBody.Body, (QStringList{"%to%:a@x.org", "Just text"})) << "no \"%body%\": all body";
    EXPECT_TRUE(noBody.ToLines.isEmpty());
    // Unlike the header markers, this one depends on case. The upper-case form is not seen, so the
    // file is treated like the one above, with the marker line as text.
    EXPECT_EQ(Loaded("Upper").Body, (QStringList{"%BODY%", "upper"})) << "\"%body%\" is found in lower case only";
    // Before loading, the ".htm" extension made this item styled. Loading replaces that guess, and
    // the file has no "%html%", so the flag turns false.
    TtwTemplate& styled = Loaded("Styled");
    EXPECT_FALSE(styled.Styled) << "after loading only \"%html%\" counts";
    EXPECT_TRUE(styled.Loaded);
    styled.Unload();
    EXPECT_FALSE(styled.Loaded);
    EXPECT_TRUE(styled.Body.isEmpty());
}

TEST_F(Templates, HandWrittenFileAndWriterComeBackByteIdentical)
{
    const QString fixture = SORLA_TEST_DATA + QStringLiteral("/template-in-writer-order.txt");
    QFile::copy(fixture, Path("Order.txt"));
    // The fixture was copied in after SetUp had scanned the folder, so a second scan is needed to
    // list it.
    Collection.ScanTemplates();
    TtwTemplate& item = Loaded("Order");
    EXPECT_TRUE(item.Styled);
    EXPECT_EQ(item.ToLines, (QStringList{"a@x.org", "b@x.org"}));
    // The blank before the address, and the one after the header value below, are kept. Trimming
    // either would change the bytes the writer gives back.
    EXPECT_EQ(item.ReplyTo, QStringLiteral(" reply@x.org"));
    EXPECT_EQ(item.UserHeaderData, QStringLiteral("value "));
    EXPECT_EQ(item.Attached, (QStringList{"/tmp/a.pdf", "/tmp/b.pdf"}));
    // Only the first "%body%" is a marker. Once the body has begun, the same word in it is text,
    // and so are empty lines.
    EXPECT_EQ(item.Body, (QStringList{"<p>Hi</p>", "", "%body% stays text"}));
    const QByteArray written = TemplateFileText(item);
    EXPECT_EQ(written, ReadFile(fixture));
    // The second round starts from the writer's own lines, not from the file, and must give the
    // same bytes. This shows that what is written can be read back without loss or a change of
    // order.
    const TTemplateValues again = ParseTemplateLines(TemplateFileLines(item));
    EXPECT_EQ(TemplateFileText(again), written);
}

TEST_F(Templates, WriterLeavesBlankValuesOut)
{
    // A subject of blanks and an empty recipient are both dropped, marker included, so the file
    // has just one "%to%" line before its body.
    TTemplateValues values;
    values.Subject = QStringLiteral("  ");
    values.ToLines = {QStringLiteral("a@x.org"), QString()};
    values.Body = {QStringLiteral("text")};
    EXPECT_EQ(TemplateFileText(values), "%to%:a@x.org\r\n%body%\r\ntext\r\n");
    QString error;
    ASSERT_TRUE(WriteTemplateFile(Path("New.txt"), values, &error)) << error.toStdString();
    EXPECT_FALSE(Collection.ReadTemplate(QStringLiteral("New")).has_value()) << "not scanned yet";
    Collection.ScanTemplates();
    EXPECT_EQ(Collection.ReadTemplate(QStringLiteral("new"))->ToLines, QStringList{"a@x.org"});
}

TEST_F(Templates, Rename)
{
    TtwTemplate* item = Collection.FindTemplate(QStringLiteral("trimmed"));
    QString error;
    // A name that differs only in case counts as the same name, and a blank one as no name.
    // Neither is an error.
    EXPECT_EQ(Collection.Rename(*item, QStringLiteral("TRIMMED"), &error), TRenameResult::Unchanged);
    EXPECT_EQ(Collection.Rename(*item, QStringLiteral("  "), &error), TRenameResult::Unchanged);
    // "upper" clashes with "Upper.TXT": names are compared without case and without the extension,
    // as FindTemplate does.
    EXPECT_EQ(Collection.Rename(*item, QStringLiteral("upper"), &error), TRenameResult::Refused);
    EXPECT_EQ(error, QStringLiteral("Name already exists!"));
    // A slash or ".." would point away from the template's place in the folder. Each refusal must
    // give its own message, hence the clearing before each try.
    for (const char* bad : {"a/b", "..", "-x"}) {
        error.clear();
        EXPECT_EQ(Collection.Rename(*item, QString::fromUtf8(bad), &error), TRenameResult::Refused) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
    EXPECT_TRUE(QFile::exists(Path("trimmed.txt")));
    EXPECT_EQ(Collection.Rename(*item, QStringLiteral("Work note"), &error), TRenameResult::Renamed);
    // The item is changed in place, so the pointer taken before the rename still serves. The new
    // file name keeps the old extension.
    EXPECT_EQ(item->Name, QStringLiteral("Work note"));
    EXPECT_EQ(item->FileName, QStringLiteral("Work note.txt"));
    EXPECT_TRUE(QFile::exists(Path("Work note.txt")));
    EXPECT_FALSE(QFile::exists(Path("trimmed.txt")));
}

TEST_F(Templates, RenameOfAVanishedFileLeavesTheModel)
{
    TtwTemplate* item = Collection.FindTemplate(QStringLiteral("Around"));
    // The file goes away behind the collection's back, so the rename fails on disk. The item must
    // then keep its old name, or it would point to a file that never existed.
    QFile::remove(Path("Around.txt"));
    QString error;
    EXPECT_EQ(Collection.Rename(*item, QStringLiteral("Elsewhere"), &error), TRenameResult::Refused);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(item->Name, QStringLiteral("Around"));
    EXPECT_EQ(item->FileName, QStringLiteral("Around.txt"));
    EXPECT_TRUE(Collection.DeleteTemplateFile(*item, &error)) << "a file already gone is deleted";
}

TEST(TemplatesFolder, MissingFolderGivesNoTemplates)
{
    TtwTemplates collection(QStringLiteral("/nonexistent/templates"));
    EXPECT_TRUE(collection.Items().empty());
    EXPECT_EQ(collection.TemplatesFolder(), QStringLiteral("/nonexistent/templates/"));
    // The list is filled beforehand to show that the call replaces its contents and does not add
    // to them, even when there is nothing to put in.
    QStringList names{QStringLiteral("old")};
    collection.GetTemplateNames(&names);
    EXPECT_TRUE(names.isEmpty());
}
