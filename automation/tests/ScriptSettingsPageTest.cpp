// The Setup Script page: what a script's lines declare, where the values
// come from and go to, and the page's forms.
#include "automation/CScriptSettingsPage.h"
#include "foundation/CCommandLink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Splits at LF alone; an empty text still gives one empty line.
QByteArrayList Lines(const QByteArray& text)
{
    return text.split('\n');
}

class ScriptSettingsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The closing slash is needed because file names are appended directly to this folder.
        Scripts = Dir.path() + QStringLiteral("/Scripts/");
        QDir().mkpath(Scripts);
    }
    // Opening for writing replaces earlier content, and the file is closed when it goes out of
    // scope, so the data is on disk before the page reads it. A failed assertion leaves this
    // helper but not the calling test.
    void Write(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    QByteArray Read(const QString& path)
    {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir Dir;
    QString Scripts;
    TScriptSettingsPage Page;
};

TEST_F(ScriptSettingsPage, AMailboxSettingInCapitals)
{
    // The variable name is folded to lower case, while the value and the description keep their
    // case.
    Page.Load(Lines("External $TargetBox \"Move to %mailboxes%\" Archive"), QStringLiteral("N"), Scripts);
    ASSERT_EQ(Page.ScriptSettings.size(), 1);
    EXPECT_EQ(Page.ScriptSettings.first().Name, QStringLiteral("$targetbox"));
    EXPECT_EQ(Page.ScriptSettings.first().Value, QStringLiteral("Archive"));
    EXPECT_EQ(Page.ScriptSettings.first().Description, QStringLiteral("Move to %mailboxes%"));
    TScriptChoiceLists lists;
    // The %mailboxes% in the description turns the field into a choice filled from this function.
    // The current value, Archive, becomes the selected option, and the field takes the settings
    // key str_targetbox as its name.
    lists.mailboxes = [] { return QStringList{QStringLiteral("Inbox"), QStringLiteral("Archive")}; };
    const QString html = Page.Html({}, lists);
    EXPECT_TRUE(html.contains(QStringLiteral("<select name=\"str_targetbox\"><option>Inbox</option>"
                                             "<option selected>Archive</option></select>")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("no adjustable")));
}

TEST_F(ScriptSettingsPage, WhatTheLinesDeclare)
{
    // Settings and Offers hold the expected lists flattened to text, with a separator after every
    // entry, so an empty string means that nothing was declared.
    struct Case {
        const char* Script;
        const char* Settings; // name=value;...
        const char* Offers;
        const char* Why;
    };
    // In the first case $A folds to $a, so the second line overwrites 1 with 2 and no second
    // setting appears. In the fourth, 4 and 1 are kept, 9 and x are ignored as offers and the last
    // 1 is a repeat, which leaves "4,1,".
    const Case cases[] = {
        {"External $a \"first\" 1\nExternal $A \"second\" 2", "$a=2;", "", "a later line of the same name updates it"},
        {"External $a desc\nExternal $b d v extra", "", "", "only lines of four tokens"},
        {"{External $a d v}\nSet $x 1", "", "", "a comment declares nothing"},
        {"suggestusage 4 1 9 x 1", "", "4,1,", "offers once each, in their order; others ignored"},
        {"SuggestUsage 2\n  suggestusage 3", "", "2,3,", "any case, several lines"},
    };
    // The same Page is loaded again for every case, so this also checks that Load drops the
    // settings and offers of the script before it.
    for (const Case& c : cases) {
        Page.Load(Lines(c.Script), QStringLiteral("N"), Scripts);
        QString settings, offers;
        for (const TtwScriptSetting& s : Page.ScriptSettings)
            settings += s.Name + u'=' + s.Value + u';';
        for (int offer : Page.Offers)
            offers += QString::number(offer) + u',';
        EXPECT_EQ(settings, QString::fromLatin1(c.Settings)) << c.Why;
        EXPECT_EQ(offers, QString::fromLatin1(c.Offers)) << c.Why;
        EXPECT_TRUE(Page.SettingsBase.isEmpty()) << c.Why;
    }
    // Both lines would declare something under a script name, so the empty result comes from the
    // missing name alone.
    Page.Load(Lines("External $a d v\nsuggestusage 1"), QString(), Scripts);
    EXPECT_TRUE(Page.ScriptSettings.isEmpty() && Page.Offers.isEmpty()) << "no name: an empty page";
}

TEST_F(ScriptSettingsPage, WhereTheValuesComeFrom)
{
    // The same two declarations are loaded against different files, so a changed value can only
    // come from where the settings were read.
    const QByteArray script = "External $sig Signature none\nExternal $who Name me";
    Page.Load(Lines(script), QStringLiteral("N"), Scripts);
    EXPECT_TRUE(Page.SettingsBase.isEmpty()) << "no file, no importsettings";
    EXPECT_EQ(Page.ScriptSettings.first().Value, QStringLiteral("none"));

    // The key is in capitals here and still supplies $sig, so keys are matched without regard to
    // case.
    Write(Scripts + QStringLiteral("N.ini"), "[UserVars]\r\nSTR_SIG=Kind regards\r\n");
    Page.Load(Lines(script), QStringLiteral("N"), Scripts);
    EXPECT_EQ(Page.SettingsBase, QStringLiteral("N")) << "the script's own file is used";
    EXPECT_EQ(Page.ScriptSettings.at(0).Value, QStringLiteral("Kind regards"));
    EXPECT_EQ(Page.ScriptSettings.at(1).Value, QStringLiteral("me")) << "a key missing keeps the default";

    const QString other = Dir.path() + QStringLiteral("/elsewhere/");
    QDir().mkpath(other);
    Write(other + QStringLiteral("shared.ini"), "[UserVars]\r\nstr_who=them\r\n");
    // The name is given as a full path without an extension: the folder part is used instead of
    // Scripts, and SettingsFile adds the .ini. N.ini still exists with its own sig, but once
    // another file is named it is no longer consulted, so $sig falls back to "none".
    Page.Load(Lines(QByteArray("importsettings \"") + other.toUtf8() + "shared\"\n" + script), QStringLiteral("N"), Scripts);
    EXPECT_EQ(Page.SettingsFile(QStringLiteral("N"), Scripts), other + QStringLiteral("shared.ini"));
    EXPECT_EQ(Page.ScriptSettings.at(0).Value, QStringLiteral("none")) << "the other file has no sig";
    EXPECT_EQ(Page.ScriptSettings.at(1).Value, QStringLiteral("them"));

    // No M.ini exists, yet the base is set, unlike the first load above, where neither a file nor
    // an importsettings line was there.
    Page.Load(Lines(QByteArray("importsettings\n") + script), QStringLiteral("M"), Scripts);
    EXPECT_EQ(Page.SettingsBase, QStringLiteral("M")) << "a bare importsettings names the script itself";
}

TEST_F(ScriptSettingsPage, SubmitWritesEverySetting)
{
    Page.Load(Lines("External $Sig Signature none\nExternal $who Name me"), QStringLiteral("N"), Scripts);
    QString error;
    // The form sends one known field and one unknown. $who is not sent and keeps its default "me",
    // and str_x matches no setting, so it must not reach the file.
    ASSERT_TRUE(Page.Submit({{QStringLiteral("str_sig"), QStringLiteral("Cheers")}, {QStringLiteral("str_x"), QStringLiteral("?")}},
                            QStringLiteral("N"), Scripts, &error))
        << error.toStdString();
    EXPECT_EQ(Page.ScriptSettings.first().Value, QStringLiteral("Cheers"));
    // The file gets both settings, not just the changed one, in the order of the script's lines
    // and with $Sig written as str_sig. Trimming drops the line end after the last entry.
    EXPECT_EQ(Read(Scripts + QStringLiteral("N.ini")).trimmed(), QByteArray("[UserVars]\r\nstr_sig=Cheers\r\nstr_who=me"));

    // The one file counted is the N.ini written by the submit above.
    ASSERT_TRUE(Page.Submit({}, QString(), Scripts, &error));
    EXPECT_EQ(QDir(Scripts).entryList(QDir::Files).size(), 1) << "no script and no base: nothing written";

    QFile::remove(Scripts + QStringLiteral("N.ini"));
    // A folder that bears the settings file's name makes opening it for writing fail, whatever
    // rights the test runs with.
    QDir(Scripts).mkdir(QStringLiteral("N.ini"));
    EXPECT_FALSE(Page.Submit({}, QStringLiteral("N"), Scripts, &error)) << "a file that cannot be written is said";
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ScriptSettingsPage, OffersWithoutSettings)
{
    Page.Load(Lines("suggestusage 1 4"), QStringLiteral("N"), Scripts);
    const QString link = MakeCommandLink(QStringLiteral("tavocommand:"), QString());
    // The function tells which offers are already switched on. Offer 1 is, so its button removes
    // it; offer 4 is not, so its button adds it.
    const QString html = Page.Html([](int offer) { return offer == 1; });
    EXPECT_FALSE(html.contains(QStringLiteral("no adjustable user settings")));
    EXPECT_TRUE(html.contains(QStringLiteral("<form name=\"RemoveSuggest1\" action=\"") + link
                              + QStringLiteral("RemoveSuggest1\" method=\"POST\"><input type=\"submit\" "
                                               "value=\"Do not run on all incoming mail\"></form>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<form name=\"Suggest4\" action=\"") + link
                              + QStringLiteral("Suggest4\" method=\"POST\"><input type=\"submit\" "
                                               "value=\"Run after sending mail\"></form>")));
    // Each of the two offers gets a centred table of its own.
    EXPECT_EQ(html.count(QStringLiteral("<table width=\"100%\"><tr><td align=\"center\">")), 2);

    Page.Load(Lines("Set $a 1"), QStringLiteral("N"), Scripts);
    // With neither settings nor offers the whole page is compared, so a change to the frame or the
    // style text shows up here. The empty function is accepted because there is no offer to ask
    // about.
    EXPECT_EQ(Page.Html({}), QStringLiteral("<html><style> body { Font-family: Tahoma; Font-size: 8pt } </style><body>\n"
                                            "<table width=\"100%\"><tr><td align=\"center\">\n"
                                            "The script has no adjustable user settings\n"
                                            "</td></tr></table>\n</body></html>"));
}

TEST(ScriptSuggestAction, Names)
{
    // Offer and Remove count just for the rows where Ok is true; the others hold fillers.
    struct Case {
        const char* Action;
        bool Ok;
        int Offer;
        bool Remove;
    };
    // The name has to match as a whole, in any case. "suggest12" must not be read as offer 1 with
    // something after it, and 5 is refused although it is a single digit.
    const Case cases[] = {{"Suggest1", true, 1, false}, {"REMOVESUGGEST4", true, 4, true}, {"suggest5", false, 0, false},
                          {"suggest", false, 0, false}, {"suggest12", false, 0, false}, {"ScriptSettings", false, 0, false}};
    for (const Case& c : cases) {
        int offer = 0;
        bool remove = false;
        EXPECT_EQ(ParseSuggestAction(QString::fromLatin1(c.Action), &offer, &remove), c.Ok) << c.Action;
        // After a refusal the two outputs are not compared, so nothing here fixes what they hold
        // then.
        if (c.Ok) {
            EXPECT_EQ(offer, c.Offer) << c.Action;
            EXPECT_EQ(remove, c.Remove) << c.Action;
        }
    }
}

} // namespace
