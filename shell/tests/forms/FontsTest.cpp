#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QProcess>
#include <QRawFont>
#include <QTextLayout>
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

// Japanese, Chinese, Korean and emoji text in the fonts the settings name
// draws real glyphs: the fallback finds the Noto fonts the scripts install,
// no "missing glyph" boxes.
TEST(Fonts, CjkAndEmojiFallBackToInstalledFonts)
{
    const QString texts[] = {QStringLiteral("日本語の件名"), QStringLiteral("中文邮件"), QStringLiteral("한국어 메일"),
                             QStringLiteral("😀🎉"), QStringLiteral("Grüße – Привет")};
    for (const char* family : {"Tahoma", "Arial", "Courier New"}) {
        for (const QString& text : texts) {
            QTextLayout layout(text, QFont(QString::fromLatin1(family), 10));
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun& run : layout.glyphRuns())
                for (const quint32 glyph : run.glyphIndexes())
                    EXPECT_NE(glyph, 0u) << family << " " << qPrintable(text) << " in "
                                         << qPrintable(run.rawFont().familyName());
        }
    }
}
