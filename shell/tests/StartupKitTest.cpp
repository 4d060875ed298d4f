// The program block's start-up objects: their order, the splash texts and
// debug lines between them, and a start that fails while they are made.
#include "shell/tests/support/ControllerTestSupport.h"
#include "ShellTestSupport.h"

#include "shell/IStartupKit.h"

#include <stdexcept>

namespace {

// Takes the place of the object that makes the program's windows and writes each request into a
// log. RunWithKit passes it to SorlaMain, and the tests compare that log with the splash texts and
// the debug log of the same run. FailAt makes one request throw, which shows how a start breaks
// off halfway. Creation requests are logged by their enum number, so their order can be checked by
// counting.
class TRecordingKit final : public IStartupKit {
public:
    QStringList Log;
    // Throws when making the object at this position (from 1); 0 never.
    int FailAt = 0;

    void InitApplication(const QString& title) override { Log << QStringLiteral("init ") + title; }
    void Create(TStartupObject object) override
    {
        // Counted before the log line is written: with FailAt 5 the fifth call throws unlogged,
        // and four "create" lines remain.
        if (++FMade == FailAt)
            throw std::runtime_error("no memory for the window");
        Log << QStringLiteral("create %1").arg(int(object));
    }
    void ProcessMessages() override { Log << QStringLiteral("pump"); }
    void HideApplicationWindow() override { Log << QStringLiteral("hide"); }

private:
    int FMade = 0;
};

// Keeps only the creation requests, as bare numbers: "create 12" loses its first seven characters
// and becomes "12", while "init", "pump" and "hide" lines drop out.
QStringList Created(const QStringList& log)
{
    QStringList created;
    for (const QString& line : log)
        if (line.startsWith(QLatin1String("create ")))
            created << line.mid(7);
    return created;
}

} // namespace

class StartupKit : public ControllerTest {
protected:
    // SorlaMain returns only when the program ends, so a timer set beforehand closes the main
    // window from inside the event loop.
    int RunWithKit(const QStringList& arguments)
    {
        QTimer closer;
        closer.setSingleShot(true);
        closer.setInterval(100);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            TFrmMain* main = FrmMain();
            // Closing must wait until the start is complete, so the single-shot timer is armed
            // again for another 100 ms. With no main window it stays stopped.
            if (main && (main->Loading || main->Starting))
                closer.start();
            else if (main)
                main->Close();
        });
        closer.start();
        // Declared outside the lambda because bind refers to it while SorlaMain runs.
        TStoreHostBindings hosts;
        const auto bind = [&hosts](TFrmMain* main) { hosts.Bind(main); };
        return SorlaMain(Ui, Services.Bind(), arguments, Executable(), bind, &Kit);
    }
    QStringList DebugLines() const
    {
        return QString::fromUtf8(ReadAll(DataFolder() + QStringLiteral("DebugLog.txt")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // Each test gets its own fixture and so a fresh kit, with the count at zero.
    TRecordingKit Kit;
};

TEST_F(StartupKit, ObjectsInOrderWithTheirDebugLines)
{
    EXPECT_EQ(RunWithKit({"/debug"}), 0);
    QStringList order;
    // Expects every number from 0 up to CalendarDB in turn, so CalendarDB has to stay the last
    // value and the last object made.
    for (int i = 0; i <= int(TStartupObject::CalendarDB); ++i)
        order << QString::number(i);
    EXPECT_EQ(Created(Kit.Log), order);
    EXPECT_EQ(Kit.Log.first(), QStringLiteral("init Sorla"));
    // Nothing may be pumped or created after the hide.
    EXPECT_EQ(Kit.Log.last(), QStringLiteral("hide")) << "right before the event loop";
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("splash")).mid(0, 2),
              (QStringList{QStringLiteral("show"), QStringLiteral("Initializing application...")}));
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("splash line")), QStringList{QStringLiteral("Initializing application...")});
    EXPECT_EQ(Ui.TextsOf(QStringLiteral("splash version")).size(), 1);
    EXPECT_TRUE(Ui.TextsOf(QStringLiteral("splash")).contains(QStringLiteral("Initializing folders...")));

    const QStringList expected{"Creating Errors",    "Creating Hint",      "Creating Msg",       "Creating Index",
                               "Creating Address",   "Creating Accounts Bar", "Creating Mailboxes", "Creating Shortcuts",
                               "Creating Planner",   "Creating Notes",     "Creating Diaries",   "Creating Month",
                               "Application starting"};
    QStringList lines;
    // Matches line ends only, so whatever stands before the text does not matter. Lines with other
    // texts are passed over, but a line that is doubled, absent or out of order makes the lists
    // differ.
    for (const QString& line : DebugLines())
        for (const QString& text : expected)
            if (line.endsWith(text))
                lines << text;
    EXPECT_EQ(lines, expected) << DebugLines().join(QLatin1Char('|')).toStdString();
}

TEST_F(StartupKit, DebugFollowedByAnotherArgumentLogsNothing)
{
    EXPECT_EQ(RunWithKit({"/nosplash", "/debug", "x"}), 0);
    // Numbers start at 0, hence the plus one: all objects are still made, only the log stays
    // silent.
    EXPECT_EQ(Created(Kit.Log).size(), int(TStartupObject::CalendarDB) + 1);
    EXPECT_TRUE(DebugLines().filter(QStringLiteral("Creating")).isEmpty());
}

TEST_F(StartupKit, AnObjectThatCannotBeMadeFailsTheStart)
{
    Kit.FailAt = 5;
    EXPECT_EQ(RunWithKit({"/nosplash"}), 1);
    EXPECT_EQ(Created(Kit.Log).size(), 4);
    const QStringList messages = Ui.TextsOf(QStringLiteral("message"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QLatin1String("no memory for the window")));
    // A start that broke off must not save settings that were never fully set up.
    EXPECT_FALSE(Exists(DataFolder() + QStringLiteral("sorla.ini")));
    EXPECT_FALSE(Exists(DataFolder() + QStringLiteral("position.ini")));
    EXPECT_FALSE(Kit.Log.contains(QStringLiteral("hide"))) << "no event loop";
    EXPECT_TRUE(DebugLines().filter(QStringLiteral("no memory for the window")).size() == 1) << "logged without /debug";
}
