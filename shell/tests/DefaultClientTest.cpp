// Registration with the desktop under temporary XDG folders, checked with
// desktop-file-validate and xdg-mime.
#include "shell/CDefaultClient.h"

#include "foundation/tests/support/CRecordingPrompts.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TToolRun {
    int exitCode;
    QString output;
};

TToolRun RunTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(20000))
        return {-1, QStringLiteral("did not finish")};
    return {tool.exitCode(), QString::fromUtf8(tool.readAll()).trimmed()};
}

class DefaultClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("xdg-mime").isEmpty()
            || QStandardPaths::findExecutable("desktop-file-validate").isEmpty())
            GTEST_SKIP() << "xdg-utils and desktop-file-utils are needed (tools/packages.sh)";
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP", "DE"})
            Saved.append({name, qgetenv(name)});
        qputenv("XDG_DATA_HOME", Home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", Home.filePath("config").toUtf8());
        // The generic desktop: xdg-mime then keeps its answers in mimeapps.list.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DE");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : Saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

    QString Entry(const char* name) const { return Home.filePath("data/applications/") + QLatin1String(name); }

    QTemporaryDir Home;
    TRecordingPrompts Prompts;
    TScopedBinding<SetUiPrompts> BoundPrompts{&Prompts};
    QList<std::pair<const char*, QByteArray>> Saved;
};

TEST_F(DefaultClientTest, EntriesAreValidAndBecomeTheDefaults)
{
    EXPECT_FALSE(IsDefaultMailer());
    ASSERT_TRUE(RegisterDefaultMailer(false));
    ASSERT_TRUE(RegisterDefaultNewsReader());
    ASSERT_TRUE(RegisterEmlAssociation(false));
    EXPECT_TRUE(Prompts.Log.isEmpty());
    EXPECT_TRUE(IsDefaultMailer());

    for (const char* file : {"sorla.desktop", "sorla-news.desktop", "sorla-eml.desktop"}) {
        const TToolRun check = RunTool("desktop-file-validate", {Entry(file)});
        EXPECT_EQ(check.exitCode, 0) << file << ": " << qPrintable(check.output);
        EXPECT_FALSE(check.output.contains("error")) << file << ": " << qPrintable(check.output);
    }
    const struct {
        const char* type;
        const char* handler;
    } defaults[] = {
        {"x-scheme-handler/mailto", "sorla.desktop"},
        {"x-scheme-handler/news", "sorla-news.desktop"},
        {"x-scheme-handler/nntp", "sorla-news.desktop"},
        {"message/rfc822", "sorla-eml.desktop"},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(RunTool("xdg-mime", {"query", "default", d.type}).output, d.handler) << d.type;

    QFile mailer(Entry("sorla.desktop"));
    ASSERT_TRUE(mailer.open(QIODevice::ReadOnly));
    const QByteArray text = mailer.readAll();
    EXPECT_TRUE(text.contains(QByteArray("\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + " /m %u\n")))
        << text.constData();
    EXPECT_FALSE(text.contains("NoDisplay")) << "the mail client shows in menus";
    QFile eml(Entry("sorla-eml.desktop"));
    ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(eml.readAll().contains("\nNoDisplay=true\n"));
}

TEST_F(DefaultClientTest, ExecutablePathWithBlanksIsQuoted)
{
    EXPECT_EQ(DesktopExecLine("/opt/My Apps/sorla", "/m %u"), "\"/opt/My Apps/sorla\" /m %u");
    EXPECT_EQ(DesktopExecLine("/opt/a$b/100%/sorla", ""), "\"/opt/a\\\\$b/100%%/sorla\"");
    const QString entry = Home.filePath("blank.desktop");
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("[Desktop Entry]\nType=Application\nName=Sorla\nExec="
                          + DesktopExecLine("/opt/My Apps/sorla", "/m %u").toUtf8()
                          + "\nMimeType=x-scheme-handler/mailto;\n"));
    file.close();
    const TToolRun check = RunTool("desktop-file-validate", {entry});
    EXPECT_EQ(check.exitCode, 0) << qPrintable(check.output);
}

TEST_F(DefaultClientTest, FailureShowsTheBoxUnlessSilent)
{
    // A file where the applications folder should be: nothing can be written.
    QFile blocker(Home.filePath("data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString box = "Sorla could not register itself with the desktop.";
    EXPECT_FALSE(RegisterDefaultMailer(true));
    EXPECT_FALSE(RegisterEmlAssociation(true));
    EXPECT_TRUE(Prompts.Log.isEmpty()) << "silent";
    EXPECT_FALSE(RegisterDefaultMailer(false));
    EXPECT_FALSE(RegisterDefaultNewsReader());
    EXPECT_EQ(Prompts.TextsOf("message"), QStringList({box, box})) << "the news registration always tells";
}

} // namespace
