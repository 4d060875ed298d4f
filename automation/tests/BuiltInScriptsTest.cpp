// The sample scripts: written with their report, and each one run on a
// message of a mailing list.
#include "ScriptTestSupport.h"
#include "SorlaTestPaths.h"
#include "automation/CBuiltInScripts.h"
#include "automation/CScriptSettings.h"
#include "mail/model/CMessageFields.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"

#include <QTest>

namespace {

// Keeps the text a script copies in a member, where a test can compare it.
class TClipboardHost : public TTestScriptHost {
public:
    using TTestScriptHost::TTestScriptHost;
    void SetClipboardText(const QString& text) override { Clipboard = text; }
    QString Clipboard;
};

class BuiltInScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no sample is written
        // without a valid folder.
        ASSERT_TRUE(Dir.isValid());
        DataPaths::SetDataRoot(Dir.path() + u'/');
        // The path ends with a separator: the tests append file names to it directly.
        Scripts = Host.Folders().Scripts;
        QDir().mkpath(Scripts);
        Message.LoadFromFile(QString(SORLA_TEST_DATA) + QStringLiteral("/urgent-list-message.eml"));
    }
    // Runs the sample on the message; the error text, else empty.
    QString Run(const QString& name)
    {
        // A script's syntax error arrives as an exception. Returning its text lets a test compare
        // with an empty string and print the reason, while a plain false result is recorded right
        // here.
        try {
            EXPECT_TRUE(Parser.RunOnMessage(name, &Message, QString(), 5, false)) << name.toStdString();
        } catch (const ESyntaxError& e) {
            return e.Message();
        }
        return {};
    }
    QByteArray Header(const QString& name) { return GetMessageField(&Message, name).toUtf8(); }

    // The order of the members matters: Host takes its path from Dir, Parser takes Host, and
    // BoundPrompts holds the address of Prompts. Destruction runs backwards, so each goes before
    // what it depends on.
    QTemporaryDir Dir;
    TClipboardHost Host{Dir.path()};
    TFrmParser Parser{Host};
    TScriptPrompts Prompts;
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
    TmsMessage Message;
    QString Scripts;
};

TEST_F(BuiltInScripts, EightFilesBetweenTheHeaderAndTheEndMark)
{
    const QStringList report = SaveBuiltInScripts(Scripts);
    // One heading, eight names and the end mark. The size must hold before first() and last() are
    // called, as both need a list that isn't empty.
    ASSERT_EQ(report.size(), 10) << report.join(u'|').toStdString();
    EXPECT_TRUE(report.first().startsWith(QStringLiteral("Scripts installed on "))) << report.first().toStdString();
    EXPECT_TRUE(report.first().endsWith(u':'));
    EXPECT_EQ(report.last(), QStringLiteral("###"));
    QStringList written = QDir(Scripts).entryList({QStringLiteral("*.tav")}, QDir::Files);
    QStringList named = report.mid(1, 8);
    // The folder and the report may list the names in different orders, so both are sorted before
    // the comparison.
    written.sort();
    named.sort();
    EXPECT_EQ(named, written);
    // The setup wizard puts these three on the toolbar buttons.
    for (const char* name : {"About Tavo Script.tav", "Calculator.tav", "Display Raw Message.tav"})
        EXPECT_TRUE(written.contains(QString::fromLatin1(name))) << name;
    // Each file is its own block, header line included, and nothing of the next.
    QFile about(Scripts + QStringLiteral("About Tavo Script.tav"));
    ASSERT_TRUE(about.open(QIODevice::ReadOnly));
    const QByteArray text = about.readAll();
    EXPECT_TRUE(text.startsWith("{### About Tavo Script\r\n"));
    EXPECT_EQ(text.count("{###"), 1);
}

TEST_F(BuiltInScripts, EachSampleRunsOnAListMessage)
{
    SaveBuiltInScripts(Scripts);
    // Calculator starts the program its settings name.
    const QString program = Dir.path() + QStringLiteral("/calc.sh");
    {
        // The file is closed at the end of this block, which writes its content out. A program
        // still open for writing may refuse to start.
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The program leaves a file named after itself, "calc.sh.ran", as proof that it ran.
        file.write("#!/bin/sh\ntouch \"$0.ran\"\n");
    }
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    QString error;
    ASSERT_TRUE(ScriptSettings::SaveVarToIni("$program", program.toUtf8(), Scripts + QStringLiteral("Calculator.ini"),
                                             &error));

    // All samples work on the same message, so their order counts: the statistics are taken before
    // the footer is appended. The three expected boxes follow this order too: about, raw message,
    // statistics.
    for (const char* name : {"About Tavo Script", "Calculator", "Display Raw Message", "Tag Urgent Mail",
                             "Mark Mailing Lists", "Message Statistics", "Append Footer", "Copy Sender Address"})
        EXPECT_EQ(Run(QString::fromLatin1(name)), QString()) << name;

    const QStringList boxes = Prompts.TextsOf(QStringLiteral("message"));
    ASSERT_EQ(boxes.size(), 3) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.at(0).contains(QStringLiteral("Buttons page")));
    EXPECT_TRUE(boxes.at(1).contains(QStringLiteral("Subject: URGENT: the build is red")));
    EXPECT_TRUE(boxes.at(1).contains(QStringLiteral("The nightly build failed.")));
    EXPECT_EQ(boxes.at(2), QStringLiteral("Lines: 3\r\nCharacters: 43")) << boxes.at(2).toStdString();
    EXPECT_EQ(Message.Tag, -1) << "the subject holds urgent in capitals";
    EXPECT_EQ(Header(QStringLiteral("X-Mark")), "3");
    EXPECT_TRUE(Message.Body.last().endsWith("Sent with Sorla")) << Message.Body.join('|').constData();
    EXPECT_EQ(Host.Clipboard, QStringLiteral("ann@example.org"));
    // The program runs as a process of its own and may finish after the script has returned, so
    // its mark is waited for, up to 5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(program + QStringLiteral(".ran")), 5000);
}

TEST_F(BuiltInScripts, TagAndMarkLeaveOtherMessagesAlone)
{
    SaveBuiltInScripts(Scripts);
    // Takes away what the two samples react to, the word in the subject and the list header. The
    // tag then stays at 0 and no mark is written.
    SetMessageField(&Message, QStringLiteral("Subject"), QStringLiteral("weekly notes"));
    DeleteHeaderField(Message.Headers, QStringLiteral("List-Id"));
    EXPECT_EQ(Run(QStringLiteral("Tag Urgent Mail")), QString());
    EXPECT_EQ(Run(QStringLiteral("Mark Mailing Lists")), QString());
    EXPECT_EQ(Message.Tag, 0);
    EXPECT_EQ(Header(QStringLiteral("X-Mark")), "");
}

} // namespace
