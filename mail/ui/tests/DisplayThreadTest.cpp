// The display job: only the newest request reaches the view, Esc drops the
// running one, the parts become files the document can show.
#include "mail/model/CmsAttachments.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMessageDisplay.h"
#include "mail/ui/FDisplayThread.h"
#include "tests/support/TestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Records what a message display hands to its view, for tests that run the display's job on a real
// worker thread. Show starts the job, and its result reaches the view through events served on the
// test's own thread, so a test waits until a document has been loaded. To claim that nothing more
// will come, it must first join the workers and then serve what they posted, as AllJobsEnded does.
// Cancel plays the part of Esc, and the status callback shows when the hint is taken away.
class TRecordingView : public IMessageDocumentView {
public:
    void SetDocumentFonts(const QString& family, int size, const QString&, int) override
    {
        Font = family;
        Size = size;
    }
    void LoadDocument(const QString& html, const QStringList& ids, const QString& pictureKey) override
    {
        Loaded << html;
        ContentIds = ids;
        PictureKeys << pictureKey;
    }
    void ShowContent() override { ++Shown; }

    // One entry for each document handed over, so its size tells whether a dropped request still
    // got through.
    QStringList Loaded;
    QStringList ContentIds;
    QStringList PictureKeys;
    QString Font;
    int Size = 0;
    int Shown = 0;
};

// Every job has ended and what it posted is served: nothing more can reach the view.
bool AllJobsEnded()
{
    // The join comes first. Events served before it could miss what a job posts just as it ends,
    // and that document would arrive later. An empty result counts as all workers having ended
    // within the 30 seconds.
    const bool ended = TWorkerThread::CancelAllAndWait(30000).isEmpty();
    QCoreApplication::sendPostedEvents();
    return ended;
}

// The body is split at line feeds, so a text that ends in one gets an empty last line: "second\n"
// becomes "second" and "".
std::unique_ptr<TmsMessage> MessageWithBody(const QByteArray& body)
{
    auto message = std::make_unique<TmsMessage>();
    message->Subject = QStringLiteral("s");
    message->Body = body.split('\n');
    return message;
}

class DisplayJob : public ::testing::Test {
protected:
    TRecordingView View;
    // Declared after View, so that it is destroyed before the view it was given.
    TMessageDisplay Display{View};
    QList<std::pair<int, QString>> Status;

    void SetUp() override
    {
        Display.OnStatus = [this](int kind, const QString& text) { Status << std::pair{kind, text}; };
    }
};

TEST_F(DisplayJob, TheDocumentArrivesOnceWithItsFonts)
{
    TDocumentInput in;
    in.Settings.MessageFont = QStringLiteral("Liberation Sans");
    in.Settings.MessageFontSize = 11;
    // The text holds a NUL, so its length must come from the array: 21 bytes without the
    // terminator. Taken as a plain C string it would end after "the", at 13 bytes.
    static const char body[] = "<p>hello\x01 the\0re</p>\n";
    auto message = MessageWithBody(QByteArray(body, sizeof body - 1));
    message->SetBodyContentType(QStringLiteral("text/html"));
    Display.Show(*message, in);
    ASSERT_TRUE(TestWait::WaitFor([&] { return !View.Loaded.isEmpty(); }));
    EXPECT_FALSE(Display.Busy());
    EXPECT_TRUE(View.Loaded.first().contains(QLatin1String("<p>hello there</p>"))) << "NUL and 0x01 are removed from an HTML body";
    EXPECT_EQ(View.Font, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(View.Size, 11);
    EXPECT_EQ(View.Shown, 1);
    EXPECT_EQ(Status.last(), (std::pair{kDisplayStatusKind, QString()})) << "the Esc hint goes";
}

TEST_F(DisplayJob, ASecondRequestDropsTheFirstDocument)
{
    // Many lines with links keep the first job busy while the second request is made. The test
    // serves no events between the two calls, so even a job that finished early has not been
    // handed over yet.
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "first http://example.org/" + QByteArray::number(i) + " line\n";
    // The message is a temporary and gone at the end of the statement, so the running job must not
    // depend on it.
    Display.Show(*MessageWithBody(big), {});
    Display.Show(*MessageWithBody("second\n"), {});
    ASSERT_TRUE(TestWait::WaitFor([&] { return !View.Loaded.isEmpty(); }));
    // A count of one proves something only once the first job can no longer deliver.
    ASSERT_TRUE(AllJobsEnded());
    ASSERT_EQ(View.Loaded.size(), 1);
    EXPECT_TRUE(View.Loaded.first().contains(QLatin1String("second<br>")));
}

TEST_F(DisplayJob, EscKeepsWhatTheViewShows)
{
    QByteArray big;
    for (int i = 0; i < 50000; ++i)
        big += "line www.example.org/" + QByteArray::number(i) + " a@b.org\n";
    Display.Show(*MessageWithBody(big), {});
    Display.Cancel();
    // Cancel gives the job up at once, although its thread may still be running; the join below
    // waits for the thread itself.
    EXPECT_FALSE(Display.Busy());
    EXPECT_EQ(Status.last(), (std::pair{kDisplayStatusKind, QString()}));
    ASSERT_TRUE(AllJobsEnded());
    EXPECT_TRUE(View.Loaded.isEmpty());
}

// The program closing stops every worker: the job ends without handing
// over, and the display no longer counts it as running.
TEST_F(DisplayJob, AJobStoppedFromOutsideIsForgotten)
{
    QByteArray big;
    for (int i = 0; i < 50000; ++i)
        big += "line www.example.org/" + QByteArray::number(i) + " a@b.org\n";
    Display.Show(*MessageWithBody(big), {});
    TWorkerThread::CancelAllAndWait(5000);
    // Busy may still be true when the join returns, so the test waits for the display to notice
    // the end of its job.
    EXPECT_TRUE(TestWait::WaitFor([&] { return !Display.Busy(); }));
    // Nothing is running any more, and a cancel must be harmless then too.
    Display.Cancel();
    EXPECT_TRUE(View.Loaded.isEmpty());
}

TEST_F(DisplayJob, PartsBecomeFilesThatContentIdsFind)
{
    auto owned = MessageWithBody("see the picture\n");
    TmsMessage& message = *owned;
    auto* picture = new TmsAttItem;
    // The name carries a path that leads out of the folder. Its last component alone is used, with
    // a prefix, which gives 1_dot.png.
    picture->FileName = QStringLiteral("../../etc/dot.png");
    picture->ContentID = QStringLiteral("pic1@example.org");
    picture->Data = QByteArray("\x89PNG", 4);
    message.Attachments().Add(picture);
    auto* text = new TmsAttItem;
    text->FileName = QStringLiteral("notes.txt");
    text->Data = "inline words\n";
    message.Attachments().Add(text);
    Display.Show(message, {});
    ASSERT_TRUE(TestWait::WaitFor([&] { return !View.Loaded.isEmpty(); }));
    // The picture alone has a content id, so the text part adds no entry. An entry has the form
    // id=path, and the path is what follows the first equals sign.
    ASSERT_EQ(View.ContentIds.size(), 1);
    const QString path = View.ContentIds.first().section(u'=', 1);
    EXPECT_TRUE(View.ContentIds.first().startsWith(QLatin1String("pic1@example.org=")));
    EXPECT_TRUE(path.endsWith(QLatin1String("/1_dot.png"))) << "a plain name in the private folder";
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(View.Loaded.first().contains(QLatin1String("inline words")));
    // Masks out the read bits of group and others, which must both be clear; the owner's bits are
    // not looked at.
    EXPECT_EQ(QFile(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

// A display goes with its window. Joining a job still writing the parts must
// serve no event meanwhile: one served then could reach the window half torn
// down around the display.
TEST(DisplayJobEnd, AJobWritingItsPartsIsJoinedWithoutServingEvents)
{
    TRecordingView view;
    auto display = std::make_unique<TMessageDisplay>(view);
    auto message = MessageWithBody("parts\n");
    // Parts large enough that writing one outlasts the join's first wait.
    for (int i = 0; i < 2; ++i) {
        auto* part = new TmsAttItem;
        part->FileName = QStringLiteral("part%1.bin").arg(i);
        part->Data = QByteArray(32 * 1024 * 1024, char('a' + i));
        message->Attachments().Add(part);
    }
    const QString parts = display->PartFolder();
    display->Show(*message, {});
    // Its request's folder is made just before the first part is written.
    ASSERT_TRUE(TestWait::WaitFor([&] { return !QDir(parts).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty(); }));
    bool served = false;
    // Posted after the wait above, which would otherwise have served it. It would run during the
    // reset if joining the job served events.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&served] { served = true; }, Qt::QueuedConnection);
    display.reset();
    EXPECT_FALSE(served);
    // Shows that the call really was queued, so that the check before it means something. Serving
    // it also gives a late document its chance to reach the view.
    EXPECT_TRUE(TestWait::WaitFor([&] { return served; }));
    EXPECT_TRUE(view.Loaded.isEmpty());
}

TEST(BaseWithoutPage, PageNamesAreCutBack)
{
    // The ending is recognised whatever its case, and the address is cut after its last slash. A
    // page name without a slash leaves nothing, and an address that ends in a slash stays whole.
    EXPECT_EQ(BaseWithoutPage(QStringLiteral("http://e.org/a/page.PHP3")), QStringLiteral("http://e.org/a/"));
    EXPECT_EQ(BaseWithoutPage(QStringLiteral("page.html")), QString());
    EXPECT_EQ(BaseWithoutPage(QStringLiteral("http://e.org/a/")), QStringLiteral("http://e.org/a/"));
}

} // namespace
