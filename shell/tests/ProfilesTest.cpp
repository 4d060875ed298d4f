// User profiles: the list, adding, removing, and what a choice stands for.
#include "foundation/tests/support/CRecordingPrompts.h"
#include "shell/CUserProfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UserProfiles, AddRemoveAndChoose)
{
    QTemporaryDir base;
    const QString users = base.path() + QStringLiteral("/Users/");
    QDir().mkpath(users);
    TRecordingPrompts prompts;
    // The second argument is the data folder; the users folder lies inside it, which removal
    // requires, as the next test shows.
    TUserProfiles profiles(users, base.path(), prompts);
    profiles.FillUsers();
    EXPECT_EQ(profiles.Items, QStringList{QStringLiteral("<default user>")});
    EXPECT_FALSE(profiles.RemoveEnabled);

    // "Tom" twice: the second finds the folder and selects it.
    prompts.Texts = {QStringLiteral("Tom"), QStringLiteral("Tom")};
    profiles.BtnAddClick();
    profiles.BtnAddClick();
    EXPECT_EQ(profiles.Items, (QStringList{QStringLiteral("<default user>"), QStringLiteral("Tom")}));
    // Place 0 is the default user, so 1 is "Tom". The second add makes no second entry, and the
    // existing one is selected.
    EXPECT_EQ(profiles.ItemIndex, 1);
    EXPECT_TRUE(profiles.RemoveEnabled);

    // Names that are no file names: the hint, no folder.
    for (const char* bad : {"a/b", "..", "x<y"}) {
        // Cleared for each name, so the single notice counted below belongs to this name alone.
        prompts.Log.clear();
        prompts.Texts = {QString::fromLatin1(bad)};
        profiles.BtnAddClick();
        EXPECT_EQ(prompts.TextsOf(QStringLiteral("notice")).size(), 1) << bad;
    }
    EXPECT_EQ(QDir(users).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Tom")});
    // Looks beside the users folder as well, since a name with a slash or ".." could lead out of
    // it.
    EXPECT_FALSE(QFileInfo::exists(base.path() + QStringLiteral("/a")));

    // The default profile cannot go.
    prompts.Log.clear();
    profiles.ItemIndex = 0;
    // No answer is queued, because the default user is refused with a message before any question.
    profiles.BtnRemoveClick();
    EXPECT_EQ(prompts.TextsOf(QStringLiteral("message")), QStringList{QStringLiteral("Cannot remove the default user!")});

    // "Tom" with everything inside, after a Yes.
    QFile f(users + QStringLiteral("Tom/sorla.ini"));
    // A file inside makes the folder non-empty, so removal has to take the contents too.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    profiles.FillUsers();
    // Chosen after FillUsers, which builds the list anew.
    profiles.ItemIndex = 1;
    // After a No both the folder and the choice must stay: the second click below removes "Tom"
    // without choosing it again.
    prompts.Answers = {pbNo};
    profiles.BtnRemoveClick();
    EXPECT_TRUE(QFileInfo::exists(users + QStringLiteral("Tom")));
    // Drops the question already answered with No, so the list compared next holds the second one
    // only.
    prompts.Log.clear();
    prompts.Answers = {pbYes};
    profiles.BtnRemoveClick();
    EXPECT_EQ(prompts.TextsOf(QStringLiteral("ask")),
              QStringList{QStringLiteral("This will completely remove all data stored\nfor Tom, are you sure?")});
    EXPECT_FALSE(QFileInfo::exists(users + QStringLiteral("Tom")));
    EXPECT_EQ(profiles.Items, QStringList{QStringLiteral("<default user>")});

    QString folder;
    QString name;
    profiles.ChosenProfile(QStringLiteral("<default user>"), folder, name);
    // The default user has no name of its own; "<>" stands for it, and its folder is the data
    // folder itself.
    EXPECT_EQ(name, QStringLiteral("<>"));
    EXPECT_EQ(folder, base.path() + QLatin1Char('/'));
    // Blanks around the name are dropped. "Tom" was removed above and still gets a path, so the
    // folder is not required to exist.
    profiles.ChosenProfile(QStringLiteral(" Tom "), folder, name);
    EXPECT_EQ(name, QStringLiteral("Tom"));
    EXPECT_EQ(folder, users + QStringLiteral("Tom/"));
}

TEST(UserProfiles, UsersFolderOutsideTheDataFolderIsNeverEmptied)
{
    QTemporaryDir base;
    // A second temporary folder, so the users folder is not below the data folder handed over as
    // base.
    QTemporaryDir elsewhere;
    QDir().mkpath(elsewhere.path() + QStringLiteral("/Ann/keep"));
    TRecordingPrompts prompts;
    TUserProfiles profiles(elsewhere.path(), base.path(), prompts);
    profiles.FillUsers();
    ASSERT_EQ(profiles.Items.size(), 2);
    profiles.ItemIndex = 1;
    // Even a Yes must not lead to removal here; the user gets one notice and the contents stay.
    prompts.Answers = {pbYes};
    profiles.BtnRemoveClick();
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path() + QStringLiteral("/Ann/keep")));
    EXPECT_EQ(prompts.TextsOf(QStringLiteral("notice")).size(), 1);
}
