// The update check against the HTTP peer of tests/peers over HTTPS with the
// test authority, plus the page format, dates and version comparisons.
#include "shell/CUpdateCheck.h"
#include "shell/CWebFileInfo.h"

#include "foundation/CDateTime.h"
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/CSettingsSections.h"
#include "SorlaTestPaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

const char kPython[] = "/usr/bin/python3";

QString PeerScript(const char* name)
{
    return SORLA_SOURCE_DIR + QStringLiteral("/tests/peers/") + QLatin1String(name);
}

// One peer script in its own process group, stopped with the test.
class TPeerProcess {
public:
    // A process that already ended, or was never started, needs no signal. The negative id
    // addresses the whole process group that setsid made in Start, so children of the script are
    // stopped too.
    ~TPeerProcess()
    {
        if (Process.state() == QProcess::NotRunning)
            return;
        ::kill(-pid_t(Process.processId()), SIGTERM);
        // SIGTERM gets ten seconds to work before SIGKILL ends the group. The wait after that lets
        // QProcess collect the ended process before the member is destroyed.
        if (!Process.waitForFinished(10000))
            ::kill(-pid_t(Process.processId()), SIGKILL);
        Process.waitForFinished(5000);
    }

    // Returns true at the first line that starts with "READY ", after storing its key=value fields
    // for Value. Returns false when a minute has passed or the script ends without such a line.
    // Lines printed before it are skipped.
    bool Start(const char* script, const QStringList& args)
    {
        // Only the error output is passed through, so the script's complaints show up in the
        // test's output while its standard output stays readable here for the READY line.
        Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs in the child before the script is executed. The process id then equals the group
        // id, which the destructor relies on when it signals the negative id.
        Process.setChildProcessModifier([] { ::setsid(); });
        Process.start(QString::fromLatin1(kPython), QStringList {PeerScript(script)} + args);
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && Process.waitForReadyRead(int(deadline.remainingTime()))) {
            // One chunk of output can hold several lines or end in the middle of one. Complete
            // lines are used up here, and an unfinished one stays buffered until the next read.
            while (Process.canReadLine()) {
                const QString line = QString::fromUtf8(Process.readLine()).trimmed();
                if (!line.startsWith(u"READY "))
                    continue;
                // "READY https=4443 dir=/tmp/a=b" stores https as "4443" and dir as "/tmp/a=b":
                // only the first equals sign divides a field. A value can not hold a space,
                // because spaces part the fields.
                for (const QString& field : line.mid(6).split(u' ', Qt::SkipEmptyParts))
                    Values.insert(field.section(u'=', 0, 0), field.section(u'=', 1));
                return true;
            }
        }
        return false;
    }

    QString Value(const QString& key) const { return Values.value(key); }

private:
    QProcess Process;
    QHash<QString, QString> Values;
};

// The newline at the end puts each tag on a line of its own, which the page parser needs because
// it takes one tag per line. Values are inserted without escaping, so a double quote in one would
// end CONTENT early.
QString Meta(const char* tag, const QString& value)
{
    return QStringLiteral("<META HTTP-EQUIV=\"%1\" CONTENT=\"%2\">\n").arg(QLatin1String(tag), value);
}

// The certificates and the peer are made once and shared by the tests of this fixture, while Info,
// the prompts and the recorded lists are new for each test. What the tests share on the peer's
// side is its files folder and its request log, and SetUp clears the log.
class UpdateCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Certs = new QTemporaryDir;
        QProcess make;
        make.setProcessChannelMode(QProcess::ForwardedChannels);
        make.start(QString::fromLatin1(kPython), {PeerScript("certs.py"), Certs->path()});
        make.waitForFinished(60000);
        Http = new TPeerProcess;
        // The peer is started only when the certificates were made. A failure is kept in PeerUp,
        // and SetUp then fails each test with a clear message instead of letting it run against
        // nothing.
        PeerUp = make.exitCode() == 0
            && Http->Start("http_peer.py", {"--certs", Certs->path(), "--users", "sorla:secret"});
    }
    static void TearDownTestSuite()
    {
        // The peer goes first, because it was started with the certificate folder that the second
        // delete removes.
        delete Http;
        delete Certs;
    }

    void SetUp() override
    {
        ASSERT_TRUE(PeerUp) << "the HTTP peer did not start";
        SetUpWebFileInfo(Info);
        // Comes after SetUpWebFileInfo, which fills in a current version of its own. The fixed
        // text makes the comparisons and the expected questions independent of the program's real
        // version.
        Info.CurrentVersion = "2.0.0 (1)";
        QFile ca(Certs->filePath("ca.pem"));
        ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
        // The peer's certificate is signed by the test authority, so without this the HTTPS
        // requests would fail before a page is read.
        Info.AddCaCertificates(QSslCertificate::fromData(ca.readAll()));
        // The hooks record the address and the wait text in the fixture's lists, so a test can
        // check them without a browser or a window.
        Info.OnOpenAddress = [this](const QString& address) { Opened << address; };
        Info.OnWaitBegin = [this](const QString& text) { Waits << text; };
        // Requests reads the whole log, so lines left by an earlier test would spoil the counts
        // and the checks that nothing was asked.
        QFile(LogPath()).remove();
    }

    static QString Secure(const QString& path) { return "https://localhost:" + Http->Value("https") + path; }
    static QString Plain(const QString& path) { return "http://127.0.0.1:" + Http->Value("http") + path; }
    static QString LogPath() { return Http->Value("dir") + "/requests.log"; }

    // Writes a page into the folder the peer serves under /files/, replacing an older page of that
    // name. A failed ASSERT_TRUE leaves only this helper, so the calling test is marked failed but
    // goes on.
    static void Page(const QString& name, const QString& body)
    {
        QFile file(Http->Value("dir") + "/files/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(body.toUtf8());
    }

    static QString NewerPage()
    {
        return "<html><head>\n" + Meta("srl_version", "2.1.0 (5)") + Meta("srl_date", "Dec 11, 2006")
            + Meta("srl_name", "Sorla") + Meta("srl_download", Secure("/files/setup.exe"))
            + Meta("srl_openurl", "https://example.org/sorla/2.1") + "</head></html>\n";
    }

    // Gives the request lines in log order and drops other log text. A log that does not exist
    // counts as no requests, which is the state right after SetUp.
    QStringList Requests() const
    {
        QFile file(LogPath());
        QStringList lines;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.startsWith("GET ") || line.startsWith("POST ") || line.startsWith("HEAD "))
                    lines << QString::fromLatin1(line.trimmed());
        return lines;
    }

    static inline QTemporaryDir* Certs = nullptr;
    static inline TPeerProcess* Http = nullptr;
    static inline bool PeerUp = false;
    TWebFileInfo Info;
    TRecordingPrompts Prompts;
    // Declared after Prompts so that it is destroyed first, which ends the binding while the
    // recorder it points to still exists.
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
    QStringList Opened;
    QStringList Waits;
};

// The page names both a download and a web page. Yes opens the srl_openurl address, and the log
// proves that setup.exe was not fetched.
TEST_F(UpdateCheckTest, NewerVersionOffersItsPage)
{
    Page("update.html", NewerPage());
    Info.SetHomeURL(Secure("/files/update.html"));
    Prompts.Answers = {pbYes};
    EXPECT_TRUE(Info.CheckForUpdate()) << qPrintable(Info.LastError());
    EXPECT_EQ(Info.ProductVersion(), "2.1.0 (5)");
    EXPECT_EQ(Info.ProductDate(), DateTimeUtil::EncodeDate(2006, 12, 11));
    EXPECT_EQ(Prompts.TextsOf("ask"),
              QStringList({"Current version is 2.0.0 (1).\rVersion 2.1.0 (5) is available.\rOpen its web page?"}));
    EXPECT_EQ(Opened, QStringList({"https://example.org/sorla/2.1"}));
    EXPECT_EQ(Waits, QStringList({"Checking For Update..."}));
    EXPECT_EQ(Requests(), QStringList({"GET /files/update.html HTTP/1.1"})) << "nothing is downloaded";

    // Held for the run: a second check asks again without fetching.
    Prompts.Answers = {pbNo};
    // The newer version is still known here, yet the result is false: it follows the user's answer
    // and not merely the existence of an update.
    EXPECT_FALSE(Info.CheckForUpdate());
    EXPECT_EQ(Requests().size(), 1);
    EXPECT_EQ(Opened.size(), 1) << "No opens nothing";
}

TEST_F(UpdateCheckTest, SameVersionNoTagsAndBadDate)
{
    Page("same.html", Meta("srl_version", "2.0.0 (1)"));
    Info.SetHomeURL(Secure("/files/same.html"));
    EXPECT_FALSE(Info.CheckForUpdate());
    EXPECT_EQ(Prompts.TextsOf("message"), QStringList({"There is no update available."}));

    Prompts.Log.clear();
    Page("plain.html", "<html><body>nothing here</body></html>\n");
    Info.SetHomeURL(Secure("/files/plain.html"));
    Info.SilentCheck = true;
    EXPECT_TRUE(Info.Retrieve()) << "a page without tags is read";
    EXPECT_EQ(Info.ProductVersion(), "");
    EXPECT_FALSE(Info.CheckForUpdate());
    EXPECT_TRUE(Prompts.Log.isEmpty()) << "silent";

    // SilentCheck is still set from the part above, yet one question is expected: silence drops
    // the message that there is no update, not the offer of a newer version. The unreadable date
    // gives 0 while its text is kept as written.
    Page("baddate.html", Meta("srl_version", "9.0") + Meta("srl_date", "Smarch 32, 20x6"));
    Info.SetHomeURL(Secure("/files/baddate.html"));
    Prompts.Answers = {pbNo};
    EXPECT_FALSE(Info.CheckForUpdate());
    EXPECT_EQ(Info.ProductDate(), 0);
    EXPECT_EQ(Info.ProductDateStr(), "Smarch 32, 20x6");
    EXPECT_EQ(Prompts.TextsOf("ask").size(), 1) << "a bad date does not end the check";
}

// Covers a missing page, redirects by page tag, redirects by HTTP status and a tag that leads to
// plain HTTP. The log is not cleared between them, so each part filters the requests by its own
// path.
TEST_F(UpdateCheckTest, FailuresAreReported)
{
    Info.SetHomeURL(Secure("/files/missing.html"));
    EXPECT_FALSE(Info.CheckForUpdate());
    EXPECT_EQ(Prompts.TextsOf("message"),
              QStringList({"404", "Could not retrieve version information from the Internet.\rError: \"Not Found.\""}));
    EXPECT_FALSE(Info.Active());

    const QString loop = Secure("/files/loop.html");
    // Each fetch finds the same srl_redir tag, so only the limit ends the run. The version on the
    // page does not rescue it: Retrieve fails although srl_version is there.
    Page("loop.html", Meta("srl_redir", loop) + Meta("srl_version", "9"));
    Info.SetHomeURL(loop);
    EXPECT_FALSE(Info.Retrieve()) << "a page that sends to itself";
    EXPECT_EQ(Requests().filter("loop.html").size(), 6) << "the page and five redirects";

    Info.SetHomeURL(Secure("/redirect/9"));
    EXPECT_FALSE(Info.Retrieve()) << "302 after 302";
    EXPECT_FALSE(Info.LastError().isEmpty());
    // Five redirects followed: /redirect/9 to /redirect/4, never further
    // (a request may be sent twice when the peer closes a kept connection).
    QStringList hops = Requests().filter("/redirect/");
    hops.removeDuplicates();
    EXPECT_EQ(hops.size(), 6) << qPrintable(hops.join("\n"));
    // The space after the number ends the path in a line such as "GET /redirect/3 HTTP/1.1", so a
    // longer number that begins with 3 would not match.
    EXPECT_TRUE(Requests().filter("/redirect/3 ").isEmpty());

    Page("tohttp.html", Meta("srl_redir", Plain("/files/same.html")));
    Info.SetHomeURL(Secure("/files/tohttp.html"));
    EXPECT_FALSE(Info.Retrieve()) << "a page that sends to http";
    EXPECT_TRUE(Requests().filter("same.html").isEmpty());
}

// The counterpart of the tag that leads to plain HTTP: here the server itself answers 302 with an
// http address in Location. A scripted TLS responder gives that reply, and the shared peer is the
// target whose log must stay empty.
TEST_F(UpdateCheckTest, HttpRedirectToPlainHttpIsRefused)
{
    const QString target = Plain("/files/same.html");
    const QString reply = "HTTP/1.1 302 Found\r\nLocation: " + target
        + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    QJsonArray script;
    script.append(QJsonObject {{"expect", 1}});
    script.append(QJsonObject {{"send", reply}});
    TPeerProcess responder;
    ASSERT_TRUE(responder.Start("responder.py",
                                {"--script", QString::fromUtf8(QJsonDocument(script).toJson(QJsonDocument::Compact)),
                                 "--tls", Certs->path() + ":server"}));
    Info.SetHomeURL("https://localhost:" + responder.Value("port") + "/updates.php");
    EXPECT_FALSE(Info.Retrieve());
    EXPECT_FALSE(Info.LastError().isEmpty());
    EXPECT_TRUE(Requests().isEmpty()) << "the plain peer was never asked";
}

// A plain http address is not stored at all, so the check ends with the message about a missing
// home url and sends no request. The scheme is compared without regard to case, as the upper-case
// address at the end shows.
TEST_F(UpdateCheckTest, OnlyHttpsAddressesAreTaken)
{
    Info.SetHomeURL(Plain("/files/update.html"));
    EXPECT_EQ(Info.HomeURL(), "");
    EXPECT_FALSE(Info.CheckForUpdate());
    EXPECT_EQ(Prompts.TextsOf("message").value(0),
              "Can not retrieve version information\rbecause no home url was provided.");
    EXPECT_TRUE(Requests().isEmpty());
    Info.SetHomeURL("HTTPS://localhost:" + Http->Value("https") + "/files/none");
    EXPECT_FALSE(Info.HomeURL().isEmpty());
}

// The answers are used in the order of the questions: Yes takes the ReadMe and No turns down the
// question after it, which makes the check return false. A text ReadMe is fetched and passed to
// OnShowReadMe, while an external one goes to OnOpenAddress.
TEST_F(UpdateCheckTest, TextReadMeIsShownExternalOneOpened)
{
    Page("readme.txt", "Line one\nLine two\n");
    Page("rm.html", Meta("srl_version", "3.0") + Meta("srl_readme", Secure("/files/readme.txt")));
    Info.SetHomeURL(Secure("/files/rm.html"));
    QStringList shown;
    Info.OnShowReadMe = [&](const QStringList& lines) { shown = lines; };
    Prompts.Answers = {pbYes, pbNo};
    EXPECT_FALSE(Info.CheckForUpdate());
    EXPECT_EQ(shown.mid(0, 2), QStringList({"Line one", "Line two"}));
    EXPECT_EQ(Prompts.TextsOf("ask").value(0),
              "Current version is 2.0.0 (1).\rVersion 3.0 is available.\rWould you like to view the ReadMe file?");
    EXPECT_EQ(Waits, QStringList({"Checking For Update...", "Retrieving ReadMe..."}));

    // The tag holds a bare file name, which is completed from the page's own address:
    // /files/ext.html with notes.pdf gives /files/notes.pdf on the same host and port.
    Page("ext.html", Meta("srl_version", "3.0") + Meta("srl_ext", "notes.pdf"));
    Info.SetHomeURL(Secure("/files/ext.html"));
    Prompts.Answers = {pbYes, pbNo};
    EXPECT_FALSE(Info.CheckForUpdate());
    EXPECT_EQ(Opened, QStringList({Secure("/files/notes.pdf")})) << "opened as an address, not downloaded";
}

// The page repeats the current version, so the question comes only from its srl_openurl address,
// which differs from the one saved in the settings. The third argument is false for a check the
// user asked for and true for an automatic one.
TEST_F(UpdateCheckTest, CommandRemembersTheDayAndOffersTheAnnouncedPage)
{
    Page("news.html", Meta("srl_version", "2.0.0 (1)") + Meta("srl_openurl", "https://example.org/news"));
    Info.SetHomeURL(Secure("/files/news.html"));
    TProgramSettings program;
    program.CheckForUpdateURL = "https://example.org/old";
    Prompts.Answers = {pbYes};
    CheckForUpdateCommand(Info, program, false, 45000);
    EXPECT_EQ(program.CheckForUpdateLast, 45000);
    EXPECT_EQ(program.CheckForUpdateURL, "https://example.org/news");
    EXPECT_EQ(Prompts.TextsOf("ask"), QStringList({"Open https://example.org/news in the browser?"}));
    EXPECT_EQ(Opened, QStringList({"https://example.org/news"}));
    EXPECT_FALSE(Info.SilentCheck);

    Prompts.Log.clear();
    // The announced address now equals the saved one, so there is nothing to ask, and the
    // automatic run leaves out the message. The day is still moved on to 45040.
    CheckForUpdateCommand(Info, program, true, 45040);
    EXPECT_TRUE(Prompts.Log.isEmpty()) << "seen before, and silent";
    EXPECT_EQ(program.CheckForUpdateLast, 45040);

    // Without a home address the command returns before it stores the day, so a check that did not
    // take place is not recorded as done.
    TWebFileInfo homeless;
    CheckForUpdateCommand(homeless, program, true, 45100);
    EXPECT_EQ(program.CheckForUpdateLast, 45040) << "no home address: the automatic check is skipped";
    EXPECT_TRUE(Prompts.Log.isEmpty());
}

TEST(UpdatePage, TagLinesDatesAndVersions)
{
    TWebFileInfo info;
    SetUpWebFileInfo(info);
    // Each line tests one rule of the parser. A lower-case content= is not found, SRL_AUTHOR is
    // not srl_author, a second tag on a line is ignored, and a value without its closing quote
    // runs to the end of the line.
    const QStringList lines {
        "<meta http-equiv=\"srl_version\" CONTENT=\"2.8\">",
        "<META HTTP-EQUIV=\"srl_name\" content=\"lower-case content\">",
        "<META HTTP-EQUIV=\"SRL_AUTHOR\" CONTENT=\"case of the name counts\">",
        "<META HTTP-EQUIV=\"srl_email\" CONTENT=\"a@example.org\"><META HTTP-EQUIV=\"srl_params\" CONTENT=\"x\">",
        "<META HTTP-EQUIV=\"srl_version\" CONTENT=\"2.8.1\">",
        "<META HTTP-EQUIV=\"srl_date\" CONTENT=\"unterminated",
    };
    const TWfiPage page = ParseUpdatePage(lines, info.InfoTags);
    EXPECT_EQ(page.ProductVersion, "2.8.1") << "a later line wins";
    EXPECT_EQ(page.ProductName, "") << "no upper-case CONTENT=";
    EXPECT_EQ(page.ProductAuthor, "");
    EXPECT_EQ(page.ProductAuthorEMail, "a@example.org") << "one tag per line";
    EXPECT_EQ(page.RunParams, "");
    EXPECT_EQ(page.ProductDateStr, "unterminated");

    EXPECT_EQ(ParseProductDate("Dec 11, 2006"), DateTimeUtil::EncodeDate(2006, 12, 11));
    EXPECT_EQ(ParseProductDate("jan 01, 2024"), DateTimeUtil::EncodeDate(2024, 1, 1));
    // 0 stands for no date. The list has an empty text, a day the calendar lacks, an unknown
    // month, a missing comma and a day that is no number. "ANF" appears where JAN and FEB meet, so
    // a search in joined month names would wrongly find it.
    for (const char* bad : {"", "Feb 30, 2024", "Foo 11, 2006", "ANF 11, 2006", "Dec 11 2006", "Dec xx, 2006"})
        EXPECT_EQ(ParseProductDate(bad), 0) << bad;

    using F = TWfiVersionFormat;
    // wfivBuildNumber compares part by part as numbers: 2.10 beats 2.9 because 10 is more than 9,
    // but 2.8.1 does not beat 2.8, which has no third part to compare. wfivSimpleString compares
    // characters, so 2.10 loses to 2.9 at '1' against '9', and "b" beats "B".
    EXPECT_FALSE(IsNewerVersion("2.8.1", "2.8", F::wfivBuildNumber)) << "the walk ends with the current parts";
    EXPECT_TRUE(IsNewerVersion("2.8.1", "2.8", F::wfivSimpleString));
    EXPECT_TRUE(IsNewerVersion("2.10", "2.9", F::wfivBuildNumber));
    EXPECT_FALSE(IsNewerVersion("2.10", "2.9", F::wfivSimpleString)) << "plain character order";
    EXPECT_FALSE(IsNewerVersion("2.8", "2.8", F::wfivBuildNumber));
    EXPECT_FALSE(IsNewerVersion("", "2.0.0 (1)", F::wfivSimpleString)) << "a page without a version";
    EXPECT_TRUE(IsNewerVersion("b", "B", F::wfivSimpleString)) << "letter case counts";
}

TEST(UpdatePage, ControllerSetUp)
{
    TWebFileInfo info;
    SetUpWebFileInfo(info);
    EXPECT_EQ(info.InfoTags.AuthorTag, "srl_author");
    EXPECT_EQ(info.InfoTags.ReadMeExtTag, "srl_ext");
    EXPECT_EQ(info.InfoTags.OpenUrlTag, "srl_openurl");
    EXPECT_EQ(info.VersionFormat, TWfiVersionFormat::wfivSimpleString);
    EXPECT_TRUE(info.CurrentVersion.endsWith(")"));
    // The configured address may differ between builds, so the expectation follows the same rule
    // as SetHomeURL: an https address is taken and another one leaves the home address empty.
    EXPECT_EQ(info.HomeURL(), UpdateHomeAddress().startsWith("https://") ? UpdateHomeAddress() : QString());
    info.SetHomeURL("https://updates.example.org/updates.php");
    CompleteUpdateHomeURL(info);
    // Only the beginning is compared, because the text after V= is not fixed by this test.
    EXPECT_TRUE(info.HomeURL().startsWith("https://updates.example.org/updates.php?TAVOCHECK&V="));
}

} // namespace
