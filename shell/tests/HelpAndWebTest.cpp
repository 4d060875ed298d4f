#include "shell/tests/support/ControllerTestSupport.h"

#include "shell/CHelpIndex.h"
#include "shell/CHelpTexts.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

// The controller's help commands and product-page links, with a recording
// "xdg-open" first on PATH.
class HelpAndWebTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        Record = Root() + QStringLiteral("/opened.txt");
        // The script writes one line for each argument, so an address passed as a single argument
        // counts as one line in Opened.
        Write(Root() + QStringLiteral("/bin/xdg-open"),
              "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + Record.toUtf8() + "'\n");
        QFile::setPermissions(Root() + QStringLiteral("/bin/xdg-open"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // PATH belongs to the whole process, so TearDown has to put it back for the tests that
        // follow.
        SavedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(Root() + QStringLiteral("/bin:")) + SavedPath);
    }
    void TearDown() override
    {
        qputenv("PATH", SavedPath);
        ControllerTest::TearDown();
    }

    // What the opener received, once count calls have arrived (or after 30 s).
    QStringList Opened(int count) const
    {
        QDeadlineTimer deadline(30000);
        QStringList lines;
        // The file is read at least once. When the time runs out, the lines found so far are
        // returned, so a missing call shows up as a failed comparison and not as a hang.
        do {
            lines = QString::fromUtf8(ReadAll(Record)).split(u'\n', Qt::SkipEmptyParts);
            // The record is not emptied between calls, so count is the total since SetUp: the
            // second page is awaited with Opened(2).
            if (lines.size() >= count)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return lines;
    }

    QString Record;
    QByteArray SavedPath;
};

} // namespace

TEST_F(HelpAndWebTest, ProductPageOpensThroughTheShell)
{
    TFrmMain main(Ui, Services.Bind(), {{}, Executable(), StartFolder()});
    main.FormCreate();
    // The query carries the digits of the version without dots or letters, so "2.0.14" would
    // become 2014.
    QString version;
    for (const QChar c : main.ShortVersion)
        if (c.isDigit())
            version += c;
    ASSERT_FALSE(version.isEmpty());
    const QString query = QStringLiteral("?version=") + version + QStringLiteral("&b=200&prod=13&proc=web");
    EXPECT_EQ(main.GetURL("web", "200"), HelpTexts::ProductPageAddress() + query);
    EXPECT_TRUE(HelpTexts::ProductPageAddress().startsWith("https://"));

    main.WebSite1Click();
    EXPECT_EQ(Opened(1), QStringList({main.GetURL("web", "200")}));
    main.LaunchProductHome();
    EXPECT_EQ(Opened(2), QStringList({main.GetURL("web", "200"), main.GetURL("web", "1000")}));
    EXPECT_TRUE(main.GetURL("web", "1000").contains("&b=1000&prod=13&proc=web"));
}

TEST_F(HelpAndWebTest, HelpCommandsReachTheHelpWindow)
{
    TFrmMain main(Ui, Services.Bind(), {{}, Executable(), StartFolder()});
    main.HelpFolder = Root() + QStringLiteral("/Help/");
    Write(main.HelpFolder + "index.html", "<title>Contents</title>");
    Write(main.HelpFolder + "filters.html", "<title>Filters</title><a name=\"rules\"></a>");
    Write(main.HelpFolder + "tavoscriptindex.html", "<title>Script filters</title>");
    QList<THelpTarget> shown;
    main.OnShowHelp = [&](const THelpTarget& target) { shown.append(target); };

    main.HelpOnWord("script");
    main.HelpOnTopic("rules");
    main.HelpOnTopic("");
    main.Contents1Click();
    main.TavoScriptHelp();
    main.HelpOnWord("filter");
    // Six requests give five targets, so from the third on the indexes are one behind the calls:
    // shown[2] comes from Contents1Click.
    ASSERT_EQ(shown.size(), 5) << "an empty topic shows nothing";
    EXPECT_EQ(shown[0].File, "tavoscriptindex.html");
    EXPECT_EQ(shown[1].File, "filters.html");
    EXPECT_EQ(shown[1].Anchor, "rules");
    EXPECT_EQ(shown[2].File, "index.html");
    EXPECT_EQ(shown[3].File, "tavoscriptindex.html");
    // "filter" is part of two titles, "Filters" and "Script filters", so the target holds a page
    // of links and not a single file.
    EXPECT_TRUE(shown[4].Html.contains("href=\"filters.html\"") && shown[4].Html.contains("tavoscriptindex.html"));
}
