/*
 * Checks how version texts are cut into a short version and a build number, what version data the
 * running program reports, and how shortcut texts are read from an ini file and shortened for
 * display. The version test uses one info object throughout and moves it between translations and
 * files, so its steps depend on their order. The shortcut test writes its own ini file in a
 * temporary folder.
 */
#include "foundation/CIniFile32.h"
#include "foundation/CVersionInfo.h"
#include "foundation/FShortcutText.h"
#include "foundation/tests/TestPrinters.h"

#include "platform/CVersion.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString U(const char* text) { return QString::fromUtf8(text); }
} // namespace

TEST(VersionInfo, ShortVersionAndBuild)
{
    // The build is the last part. A third part other than 0 is joined to the second without a dot,
    // so "2.8.1.1234" gives "2.81" and "1234", while "2.8.0.1100" gives "2.8".
    const struct {
        const char* fileVersion;
        const char* shortVersion;
        const char* build;
    } cases[] = {
        {"2.8.0.1100", "2.8", "1100"}, {"2.8.1.1234", "2.81", "1234"}, {"10.2.0.5", "10.2", "5"},
        {"2.8", "2.8", "8"},           {"2", "2", "2"},                {"", "", ""},
    };
    for (const auto& c : cases) {
        QString shortVersion, build;
        ReadProgramVersion(U(c.fileVersion), shortVersion, build);
        EXPECT_EQ(shortVersion, U(c.shortVersion)) << c.fileVersion;
        EXPECT_EQ(build, U(c.build)) << c.fileVersion;
    }
}

TEST(VersionInfo, TheRunningProgram)
{
    TtwVersionInfo info;
    ASSERT_TRUE(info.Valid());
    EXPECT_EQ(info.GetTranslationKey(), U("040904e4"));
    const QString fileVersion = info.GetVersionString(3);
    EXPECT_EQ(fileVersion, QString::fromLatin1(SorlaVersion::kVersion) + u'.' + QString::number(SorlaVersion::kBuild));
    EXPECT_TRUE(fileVersion.startsWith(U("2.")));
    EXPECT_EQ(info.GetValue(U("ProductName")), U("Sorla"));
    EXPECT_EQ(info.GetVersionString(9), U("Sorla"));
    EXPECT_EQ(info.GetVersionString(0), QString()) << "no comments";
    EXPECT_EQ(info.GetVersionString(12), QString());
    EXPECT_EQ(TtwVersionInfo::KeyName(7), U("OriginalFileName"));

    QString shortVersion, build;
    ReadProgramVersion(shortVersion, build);
    EXPECT_EQ(build, QString::number(SorlaVersion::kBuild));

    // An index without a translation is accepted, but then the key and the values are empty.
    info.SetTranslationIndex(1);
    EXPECT_EQ(info.GetTranslationKey(), QString());
    EXPECT_EQ(info.GetVersionString(3), QString()) << "no translation, no values";
    // Set back first, so that the empty results below come from the file and not from the index.
    info.SetTranslationIndex(0);

    // A file without version data makes the object invalid; the empty name below brings back the
    // running program.
    info.SetFileName(U("/bin/sh"));
    EXPECT_FALSE(info.Valid());
    EXPECT_EQ(info.GetVersionString(3), QString());
    EXPECT_EQ(info.GetTranslationKey(), QString());
    info.SetFileName(QString());
    EXPECT_TRUE(info.Valid());
}

TEST(Shortcuts, TextAndPreview)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString path = temp.filePath(U("shortcuts.ini"));
    {
        // The inner block closes the file, which writes it out before the ini reader opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Shortcuts]\r\nsig=Best regards\r\naddr=\"Tavo Street 1, Town\",\"Line\r\nwith LF\",Country\r\n");
    }
    TIniFile32 shortcuts(path);
    EXPECT_EQ(GetShortcutText(shortcuts, U("sig"), false), U("Best regards"));
    EXPECT_EQ(GetShortcutText(shortcuts, U("missing"), false), QString());
    const QString address = GetShortcutText(shortcuts, U("addr"), false);
    // Each quoted field becomes a line of its own, and the comma inside the quotes is kept.
    EXPECT_TRUE(address.startsWith(U("Tavo Street 1, Town\r\nLine"))) << address.toStdString();
    EXPECT_FALSE(GetShortcutText(shortcuts, U("addr"), true).contains(u'\n'));

    EXPECT_EQ(ShortcutPreview(U("a\r\nb")), U("a b"));
    const QString preview = ShortcutPreview(QString(150, u'x'));
    // The dots are part of the 100 characters, so 97 of the 150 remain.
    EXPECT_EQ(preview.size(), 100);
    EXPECT_TRUE(preview.endsWith(U("...")));
    // Names and previews are matched by position: "b" is second, so it gets "pb".
    EXPECT_EQ(GetShortcutPreview(U("b"), {"a", "b"}, {"pa", "pb"}), U("pb"));
    EXPECT_EQ(GetShortcutPreview(U("c"), {"a", "b"}, {"pa", "pb"}), QString());
}
