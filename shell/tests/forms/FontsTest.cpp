#include <QFont>
#include <QFontInfo>
#include <QProcess>
#include <gtest/gtest.h>

// Fonts named in settings resolve through fontconfig to the metric-compatible
// fonts the scripts install (fonts-liberation, fonts-dejavu).
TEST(Fonts, SettingsNamesResolveAsFontconfigDoes)
{
    for (const char* name : {"Tahoma", "Arial", "Courier New", "Times New Roman"}) {
        QProcess match;
        match.start("fc-match", {"-f", "%{family[0]}", QString::fromLatin1(name)});
        ASSERT_TRUE(match.waitForFinished(5000)) << "fc-match (fontconfig) is needed";
        const QString expected = QString::fromUtf8(match.readAllStandardOutput()).trimmed();
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(name), 10)).family(), expected) << name;
    }
}
