/*
 * Checks the ingestor's supporting parts against a fake Outlook: progress counting, file name and
 * text helpers, the log, reads that fall back, item counts and the fixed texts. The fake source
 * supplies stores, folders and items whose failures are switched on by flags, and a recording sink
 * takes the progress calls. There is no common fixture, so a test sets up what it needs and the
 * order of the tests does not matter. The disk limit is set in a forked child, which hands its
 * verdict back as an exit code.
 */
#include "TFakeOutlookSource.h"
#include "ingestor/CFileVersionInfo.h"
#include "ingestor/CIGWResource.h"
#include "ingestor/CImportUtils.h"
#include "ingestor/CMailImporter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

namespace {

// Keeps the latest maxima and texts and counts the pumps, so a test can compare them after its
// calls. Bar positions are dropped.
class RecordingSink : public IImportProgressSink {
public:
    void SetBarMaximum(int bar, int maximum) override { Maximum[bar] = maximum; }
    void SetBarPosition(int, int) override {}
    void SetActionText(const QString& text) override { Action = text; }
    void SetMessageText(const QString& text) override { Message = text; }
    void ProcessPendingEvents() override { ++Pumps; }
    // Indexed straight by the tracker's bar numbers with no range check, so OverallBar and
    // CurrentBar have to stay within 0 and 1.
    int Maximum[2] = {0, 0};
    int Pumps = 0;
    QString Action, Message;
};

TEST(ImportTracker, PumpsEveryFifthUpdateOnlyWithAnApplication)
{
    RecordingSink sink;
    TImportTracker tracker;
    tracker.SetSink(&sink);
    for (int i = 0; i < 10; ++i)
        tracker.StepIt();
    EXPECT_EQ(sink.Pumps, 0) << "no application attached";
    // Ten steps at one pump per five give two. Ten is a multiple of five, so the answer is the
    // same whether or not the earlier ten steps moved the count.
    tracker.SetApplication(true);
    for (int i = 0; i < 10; ++i)
        tracker.StepIt();
    EXPECT_EQ(sink.Pumps, 2);
}

TEST(ImportTracker, MoreAndLessItems)
{
    RecordingSink sink;
    TImportTracker tracker;
    tracker.SetSink(&sink);
    // With false both bars grow to 10; with true the next call adds 5 to the current bar alone,
    // giving 15.
    tracker.MoreItems(10, false);
    tracker.MoreItems(5, true);
    EXPECT_EQ(sink.Maximum[TImportTracker::OverallBar], 10) << "current-only leaves the overall bar";
    EXPECT_EQ(sink.Maximum[TImportTracker::CurrentBar], 15);
    // Taking 12 from both bars gives 10 - 12, held at 0, and 15 - 12 = 3.
    tracker.LessItems(12, false);
    EXPECT_EQ(tracker.Maximum(TImportTracker::OverallBar), 0) << "never below 0";
    EXPECT_EQ(tracker.Maximum(TImportTracker::CurrentBar), 3);
}

TEST(ImportUtils, SanitizeFileName)
{
    struct Case {
        QString in, out;
        const char* why;
    };
    // An escape such as %2F shrinks to a single underscore, while a leading dash is kept and gets
    // an underscore in front.
    const Case cases[] = {
        {"a:b/c%2Fd", "a_b_c_d", "characters and their escapes, any case"},
        {"x\\y*z?\"<>|", "x_y_z_____", "every replaced character"},
        {"..", "__", "no parent folder"},
        {".", "_", "no current folder"},
        {"-x", "_-x", "no option-like name"},
        {"tab\there", "tab_here", "control character"},
        {"Inbox", "Inbox", "plain name kept"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SanitizeFileName(c.in), c.out) << c.why;
    // The letter takes two bytes in UTF-8, so 300 of them are 600 bytes. 127 whole letters make
    // 254; a 255th byte would split one.
    EXPECT_EQ(SanitizeFileName(QString(300, u'\u00e9')).toUtf8().size(), 254) << "cut to 255 bytes, whole characters";
}

TEST(ImportUtils, ElapsedTimeText)
{
    // Durations are fractions of a day. The extra 0.1 second in the cases keeps a rounding error
    // from dropping the sum just below a whole second, which would lose that second from the text.
    const double second = 1.0 / 86400;
    struct Case {
        double days;
        const char* text;
    };
    const Case cases[] = {
        {3600 * second + 5 * second + 0.1 * second, "1 hour, 5 seconds"},
        {120 * second + 0.1 * second, "2 minutes"},
        {1 + 2 * 3600 * second + 0.1 * second, "1 day, 2 hours"},
        {0.5 * second, "less than a second"},
        {2.0, "2 days"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElapsedTimeText(c.days), QString::fromLatin1(c.text)) << c.days;
}

TEST(ImportUtils, JoinStrings)
{
    // The last argument decides whether an empty entry keeps its place between two separators.
    EXPECT_EQ(JoinStrings({"a", "", "c"}, ",", false), "a,c");
    EXPECT_EQ(JoinStrings({"a", "", "c"}, ",", true), "a,,c");
}

TEST(ImportUtils, AppendListToFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("list.txt");
    // An empty list counts as success, yet no file is created for it.
    EXPECT_TRUE(AppendListToFile(file, {}));
    EXPECT_FALSE(QFile::exists(file)) << "an empty list touches nothing";
    ASSERT_TRUE(AppendListToFile(file, {"old"}));
    const QStringList big(4000, QString(8, u'x')); // 40,000 bytes with the line ends
    ASSERT_TRUE(AppendListToFile(file, big));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    // "old" with its CRLF is 5 bytes, and 4000 lines of 8 + 2 bytes are 40,000, so a lost or
    // doubled block would show in the size.
    EXPECT_EQ(data.size(), 5 + 40000);
    EXPECT_TRUE(data.startsWith("old\r\nxxxxxxxx\r\n"));
}

TEST(ImportUtils, AppendListToFileReportsAFullDisk)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("full.txt");
    // The file size limit holds for a whole process, so a child takes it and the test program
    // stays unlimited.
    const pid_t child = fork();
    if (child == 0) {
        // By default this signal ends the process when the limit is passed. Ignored, it lets the
        // write fail with an error that the function can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit {40000, 40000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // 6000 lines of 10 bytes need 60,000 and the limit is 40,000. _exit skips destructors, so
        // the child does not delete the parent's temporary folder.
        _exit(AppendListToFile(file, QStringList(6000, QString(8, u'y'))) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WIFEXITED is tested first so that a child killed by a signal is not taken for a pass.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a short block answers false";
}

TEST(ImportUtils, MakeTempFileNameIsPrivate)
{
    // With true the file stays on disk for the caller to remove; with false just a free name comes
    // back.
    const QString kept = MakeTempFileName("attachment.txt", true);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_TRUE(QFileInfo(kept).fileName().startsWith("att"));
    EXPECT_EQ(QFileInfo(kept).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(QFileInfo(QFileInfo(kept).path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
    QFile::remove(kept);
    const QString dropped = MakeTempFileName("x", false);
    EXPECT_FALSE(dropped.isEmpty());
    EXPECT_FALSE(QFile::exists(dropped));
}

TEST(ImportDebugger, LinesWithAFixedClock)
{
    QTemporaryDir dir;
    TFakeOutlookSource source;
    TMailImporter importer(source, dir.path());
    EXPECT_EQ(importer.Debugger.FileName(), dir.path() + "/ingestor-TMailImporter.log");
    importer.LogDetail("not written", {});
    EXPECT_FALSE(QFile::exists(importer.Debugger.FileName())) << "off at start";
    // A fixed clock makes the expected lines exact. At midnight the time is left out and the date
    // stands alone.
    importer.Debugger.Clock = [] { return QDateTime(QDate(2024, 2, 3), QTime(0, 0)); };
    importer.Debugger.SetEnabled(true);
    importer.LogDetail("midnight", {});
    importer.Debugger.Clock = [] { return QDateTime(QDate(2024, 2, 3), QTime(14, 5, 6)); };
    importer.LogDetail("Importing Item", "1 of 2");
    QFile f(importer.Debugger.FileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves the carriage return on each line, hence the \r in the
    // expected texts.
    const QList<QByteArray> lines = f.readAll().split('\n');
    const QLocale locale;
    const QString date = locale.toString(QDate(2024, 2, 3), QLocale::ShortFormat);
    EXPECT_EQ(lines.at(0), (date + ": midnight\r").toUtf8());
    EXPECT_EQ(lines.at(1), (date + u' ' + locale.toString(QTime(14, 5, 6), QLocale::LongFormat)
                            + ": Importing Item [1 of 2]\r").toUtf8());
    EXPECT_EQ(QFileInfo(f).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST(ImportFramework, FolderPathFallsBackAndRemembers)
{
    TFakeOutlookSource source;
    auto store = source.AddStore("Store");
    auto a = TFakeOutlookSource::AddFolder(*store, "A");
    auto b = TFakeOutlookSource::AddFolder(*store, "B");
    a->FailFullPath = true;
    TMailImporter importer(source, QDir::tempPath());
    EXPECT_EQ(importer.FolderDisplayPath(*a), "\\\\Store\\A");
    // Mode 2 is the plain path, used once the full path has failed. The importer keeps the mode
    // for the folders that follow.
    EXPECT_EQ(importer.PathMode, 2);
    EXPECT_EQ(importer.FolderDisplayPath(*b), "\\\\Store\\B");
    // With the path failing too, a second importer goes one step further, to the bare name and
    // mode 3.
    TMailImporter other(source, QDir::tempPath());
    a->FailPath = true;
    EXPECT_EQ(other.FolderDisplayPath(*a), "A") << "then the name";
    EXPECT_EQ(other.PathMode, 3);
}

TEST(ImportFramework, SafeReadersFallBack)
{
    TFakeOutlookSource source;
    TMailImporter importer(source, QDir::tempPath());
    TFakeOutlookItem item;
    item.FailEverything = true;
    // A failed read gives a fixed value for its type and does not throw. 949998.0 is a day in the
    // year 4501, which the importer treats as no date.
    EXPECT_EQ(importer.ReadFloatField(item, 0x00390040, "t"), 949998.0);
    EXPECT_EQ(importer.ReadIntField(item, 0x00170003, "i"), -1);
    EXPECT_EQ(importer.ReadStringField(item, 0x0037001E, "s"), "");
    EXPECT_EQ(importer.ReadVariantField(item, 0x0037001E, "v").Kind, TOutlookValue::Empty);
}

TEST(ImportFramework, CountItemsAndPicker)
{
    TFakeOutlookSource source;
    auto store = source.AddStore("Store");
    auto inbox = TFakeOutlookSource::AddFolder(*store, "Inbox");
    inbox->Items = {MakeMailItem(), MakeMailItem(), MakeMailItem()};
    auto hidden = TFakeOutlookSource::AddFolder(*inbox, "Hidden");
    hidden->Readable = false;
    hidden->Items = {MakeMailItem(), MakeMailItem()};
    EXPECT_EQ(TFolderPair::CountItems(*inbox, false), 3);
    EXPECT_EQ(TFolderPair::CountItems(*inbox, true), 4) << "an unreadable folder counts one";
    // 0 for the store, 3 for the inbox and 1 for the unreadable folder, whose two items cannot be
    // seen.
    EXPECT_EQ(TFolderPair::CountItems(*store, true), 4) << "the store itself holds none";

    struct Picker : IOutlookFolderPicker {
        std::shared_ptr<IOutlookFolder> Answer;
        std::shared_ptr<IOutlookFolder> PickFolder(IOutlookSource&) override { return Answer; }
    } picker;
    TFolderPair pair;
    picker.Answer = inbox;
    pair.PickFolder(picker, source);
    // A null answer means the user cancelled, and it must not overwrite the folder chosen before.
    picker.Answer = nullptr;
    pair.PickFolder(picker, source);
    EXPECT_EQ(pair.Folder, inbox) << "a cancelled picker keeps the choice";
}

} // namespace

namespace {

TEST(FileVersionInfo, RunningProgramAnswersAndOtherFilesDoNot)
{
    // Without a path the running program is described; a file with no version information leaves
    // the text empty.
    EXPECT_FALSE(TFileVersionInfo().FileVersion.isEmpty());
    EXPECT_TRUE(TFileVersionInfo("/bin/sh").FileVersion.isEmpty());
}

TEST(IGWResource, Texts)
{
    const QStringList help = NameFormatHelpText().split("\r\n");
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(help.size(), 7);
    EXPECT_TRUE(help.at(1).isEmpty());
    EXPECT_EQ(help.at(2), "The choices are:");
    EXPECT_EQ(CreditsText().split("\r\n\r\n").size(), 5);
    EXPECT_FALSE(CreditsText().contains("http")) << "names no address";
}

} // namespace
