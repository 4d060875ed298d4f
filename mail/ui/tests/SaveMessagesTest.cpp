// File > Save Message on the controller's own store: which files the
// selected messages become, what a text file holds, and that the dialog's
// name never makes one message overwrite another.
#include "ControllerTestSupport.h"

#include "mail/ui/CIndexRows.h"
#include "mail/ui/CSaveMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Saves selected messages to real files and checks their names and contents, with a scripted
// answer in place of the file dialog. The fixture hooks AskFileName: the hook records what was
// proposed in Asks and returns Answer as the chosen path. A test selects rows, sets Answer, calls
// SaveSelected and reads the folder back through the two helpers here. The second argument of
// SaveSelected asks for text, and the third, with text, picks the short header summary over the
// stored header lines.
QByteArray Read(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a check that some text is absent means
    // something only beside one that other text is present.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Files(const QString& folder)
{
    // Sorted by name, so the result compares directly with an expected list: mail.eml comes before
    // mail1.eml because the dot sorts before digits.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class SaveMessages : public MailControllerTest {
protected:
    void SetUp() override
    {
        MailControllerTest::SetUp();
        Saver = std::make_unique<TSaveMessages>(*Controller);
        Saver->AskFileName = [this](const QString& folder, const QString& name, bool asText) {
            Asks << folder + u'|' + name + u'|' + (asText ? u'1' : u'0');
            return Answer;
        };
    }
    void TearDown() override
    {
        // The saver was built on the controller, so it goes before the base class tears down its
        // part.
        Saver.reset();
        MailControllerTest::TearDown();
    }
    // Marks the rows directly, so that SaveSelected finds all n messages at once; a test that
    // needs one row calls Select instead.
    QList<TIndexItem*> OpenAndSelect(int n)
    {
        const QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), n);
        for (TIndexItem* item : items)
            RowOfItem(item)->Selected = true;
        return items;
    }
    QTemporaryDir Target;
    std::unique_ptr<TSaveMessages> Saver;
    // The dialog's questions (folder|name|text flag) and its answer.
    QStringList Asks;
    QString Answer;
};

TEST_F(SaveMessages, EachMessageGetsAFileOfItsOwn)
{
    struct Row {
        const char* chosen;
        QStringList files;
        const char* why;
    };
    const Row rows[] = {
        {"%subject%.eml", {"Note 1.eml", "Note 2.eml", "Note 3.eml"}, "the proposed pattern names each after its subject"},
        {"mail.eml", {"mail.eml", "mail1.eml", "mail2.eml"}, "one fixed name: the others take free names beside it"},
    };
    OpenAndSelect(3);
    for (const Row& row : rows) {
        // A new folder for each row keeps the names taken by one case from counting as taken in
        // the next.
        QTemporaryDir folder;
        Asks.clear();
        Answer = folder.path() + u'/' + QLatin1String(row.chosen);
        Saver->SaveSelected(nullptr, false, false);
        // One question covers all three messages, and with more than one selected it proposes the
        // pattern rather than a subject.
        ASSERT_EQ(Asks.size(), 1);
        EXPECT_TRUE(Asks[0].endsWith(QStringLiteral("|%subject%|0"))) << Asks[0].toStdString();
        EXPECT_EQ(Files(folder.path()), row.files) << row.why;
        // The second file must hold the second message: with the fixed name mail.eml that is
        // mail1.eml, which shows that nothing was overwritten and the order was kept.
        EXPECT_TRUE(Read(folder.path() + u'/' + row.files[1]).contains("Subject: Note 2")) << row.why;
    }
    EXPECT_TRUE(Windows.Enabled) << "the interface is unlocked again";
}

TEST_F(SaveMessages, AsTextAllGoIntoOneFileWithSummaryOrFullHeaders)
{
    OpenAndSelect(2);
    const QString path = Target.path() + QStringLiteral("/all.txt");
    Answer = path;
    Saver->SaveSelected(nullptr, true, true);
    EXPECT_TRUE(Asks.value(0).endsWith(QStringLiteral("|Note 1|1"))) << "as text proposes the first subject";
    EXPECT_EQ(Files(Target.path()), QStringList {QStringLiteral("all.txt")});
    const QByteArray summary = Read(path);
    const QByteArray head = "From: Sender <s@example.org>\r\nSubject: Note %1\r\nDate: Mon, 14 Dec 2026 01:00:00 +0000\r\n"
                            "To: <me@example.org>\r\n\r\nHi\r\n";
    // QByteArray::replace changes the array in place, so it works on a copy of head. The position
    // must be above 0 because the first message stands there.
    const qsizetype second = summary.indexOf(QByteArray(head).replace("%1", "2"));
    EXPECT_TRUE(summary.startsWith(QByteArray(head).replace("%1", "1"))) << summary.constData();
    EXPECT_GT(second, 0) << summary.constData();
    EXPECT_TRUE(summary.left(second).endsWith("\r\n\r\n\r\n")) << "two empty lines after each message";
    EXPECT_TRUE(summary.endsWith("\r\n\r\n\r\n"));

    Saver->SaveSelected(nullptr, true, false);
    const QByteArray full = Read(path);
    EXPECT_TRUE(full.contains("Message-ID: <n1@example.org>\r\nDate: Mon, 14 Dec 2026 01:00:00 +0000\r\nSubject: Note 1\r\n"))
        << "every header line as stored: " << full.constData();
    EXPECT_TRUE(full.contains("Subject: Note 2\r\n"));
    // Four line ends follow Hi here: the one that closes its line and three more.
    EXPECT_TRUE(full.endsWith("\r\n\r\nHi\r\n\r\n\r\n\r\n"));
}

TEST_F(SaveMessages, ATxtNameTakesTheBodyOnlyAndCancelWritesNothing)
{
    QList<TIndexItem*> items = OpenWith(QStringLiteral("In"), 2);
    Select(items[1]);
    // An empty answer is a cancelled dialog.
    Answer.clear();
    Saver->SaveSelected(nullptr, false, false);
    EXPECT_TRUE(Asks.value(0).endsWith(QStringLiteral("|Note 2|0"))) << "one row proposes its subject";
    EXPECT_TRUE(Files(Target.path()).isEmpty());

    // The text flag stays off here, so it is the .txt ending of the chosen name that selects the
    // body without headers.
    Answer = Target.path() + QStringLiteral("/body.txt");
    Saver->SaveSelected(nullptr, false, false);
    EXPECT_TRUE(Read(Answer).startsWith("Hi\r\n")) << "the body alone";
    EXPECT_FALSE(Read(Answer).contains("Subject:"));
    Answer.clear();
    Saver->SaveSelected(nullptr, false, false);
    // Index 2 is the third question: the first was cancelled, and the second was answered with the
    // folder expected here.
    EXPECT_TRUE(Asks.value(2).startsWith(Target.path() + u'|')) << "the folder chosen last is offered again";
}
