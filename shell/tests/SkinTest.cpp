/*
 * Checks the forms in which a skin's colours travel: a bracketed text of base64 over zlib data,
 * ini files in the current and an older layout, and the built-in presets. SampleSkin supplies
 * recognisable colours, PayloadOf spells out the bytes expected inside the text, and TextOfPayload
 * packs any payload, including bad ones. Python acts as an independent reader and writer, so an
 * error made alike in saving and loading cannot cancel itself out. The remaining tests cover what
 * Assign copies and how colour values are parsed and shaded.
 */
#include "shell/CCustomize.h"
#include "shell/CSkin.h"
#include "shell/CSkinIni.h"
#include "shell/tests/ShellTestSupport.h"

#include "foundation/CIniFile32.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Feeds the input to a Python script and returns its standard output. If the interpreter does not
// start, the result is empty, which the callers' checks turn into a failure.
QByteArray RunPython(const QString& script, const QByteArray& input)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    if (!python.waitForStarted())
        return {};
    python.write(input);
    // The scripts read their input to its end, so they would wait for more until this channel is
    // closed.
    python.closeWriteChannel();
    python.waitForFinished(30000);
    return python.readAllStandardOutput();
}

// The skin text's payload as an independent reader sees it.
const QString kDecodeScript = QStringLiteral(
    "import sys,re,zlib,base64;t=sys.stdin.read();b=re.sub(r\"[^A-Za-z0-9+/=]\",\"\",t[t.index(\"[\")+1:t.index(\"]\")]);"
    "sys.stdout.buffer.write(zlib.decompress(base64.b64decode(b)))");

// A skin text built the way another copy of the program builds it, pasted
// into a reply: every line prefixed "> ".
const QString kEncodeScript = QStringLiteral(
    "import sys,zlib,base64;p=sys.stdin.buffer.read();b=base64.b64encode(zlib.compress(p,9)).decode();"
    "t='SORLA_SKIN:['+b+']';print('\\n'.join('> '+t[i:i+60] for i in range(0,len(t),60)))");

TSkin SampleSkin()
{
    TSkin skin;
    skin.Name = QStringLiteral("Sample");
    // The multiplication binds before the mask: entry 0 becomes 0x010203 and entry 1 becomes
    // 0x020406. The mask keeps each value within three bytes, and the unequal bytes reveal swapped
    // channels or shifted entries.
    for (int i = 0; i < TSkin::kTextColourCount; ++i)
        skin.TextColour(i) = 0x010203 * (i + 1) & 0xFFFFFF;
    return skin;
}

// Writes a header with the skin's name and then four bytes for each colour: low, middle and high
// byte and a slash. 0x010203 becomes 03 02 01 and the slash. Asking for fewer colours than the
// skin has gives a payload that is cut short.
QByteArray PayloadOf(const TSkin& skin, int colours)
{
    QByteArray payload = "[TAVO]4 " + skin.Name.toUtf8() + ':';
    for (int i = 0; i < colours; ++i) {
        const TColor c = skin.TextColour(i);
        payload.append(char(c & 0xFF)).append(char((c >> 8) & 0xFF)).append(char((c >> 16) & 0xFF)).append('/');
    }
    return payload;
}

QString TextOfPayload(const QByteArray& payload)
{
    // compressBound gives the worst-case size for the buffer. compress2 then puts the real length
    // into size, and without the truncation the unused tail would be encoded too.
    uLongf size = compressBound(uLong(payload.size()));
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(payload.constData()),
              uLong(payload.size()), 9);
    packed.truncate(qsizetype(size));
    return QStringLiteral("SORLA_SKIN:[") + QString::fromLatin1(packed.toBase64()) + QLatin1Char(']');
}

TEST(SkinText, PythonReadsOurText)
{
    const TSkin skin = SampleSkin();
    const QString text = skin.SaveToText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("SORLA_SKIN:[")));
    EXPECT_EQ(RunPython(kDecodeScript, text.toLatin1()), PayloadOf(skin, TSkin::kTextColourCount));

    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 1);
    // Each line but the last must have exactly 65 characters; the last is only held to an upper
    // limit.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 65) << i;
    EXPECT_LE(lines.last().size(), 66);
}

TEST(SkinText, LoadsPythonTextQuotedInAReply)
{
    const TSkin source = SampleSkin();
    // The script breaks the text every 60 characters and puts a quote mark and a blank before each
    // line, so the loader has to pass over both inside the brackets. The payload carries the name
    // Sample, yet the skin keeps its own name.
    const QByteArray text = RunPython(kEncodeScript, PayloadOf(source, TSkin::kTextColourCount));
    ASSERT_TRUE(text.startsWith("> SORLA_SKIN:[")) << text.constData();
    TSkin skin;
    skin.Name = QStringLiteral("Mine");
    ASSERT_TRUE(skin.LoadFromText(QString::fromLatin1(text)));
    for (int i = 0; i < TSkin::kTextColourCount; ++i)
        EXPECT_EQ(skin.TextColour(i), source.TextColour(i)) << i;
    EXPECT_EQ(skin.Name, QStringLiteral("Mine"));
}

TEST(SkinText, RoundTripResolvesSystemColours)
{
    TSkin skin;
    DefaultWindowsSkin(skin);
    TSkin copy;
    ASSERT_TRUE(copy.LoadFromText(skin.SaveToText()));
    EXPECT_EQ(copy.MainToolbarBack1, 0xF8F8F8);
    // System colours are negative values, but the text has room for just three bytes per colour.
    // Saving therefore stores the colour they stand for at that moment, and the link to the system
    // is gone after loading.
    EXPECT_GE(copy.MessageBack, 0); // a system colour comes back as its value
    EXPECT_EQ(copy.ContactGroupBack, 0x8CE8ED);
}

TEST(SkinText, BadTextsLeaveTheSkinAlone)
{
    const TSkin before = SampleSkin();
    const QString cases[] = {
        QStringLiteral("no brackets at all"),
        QStringLiteral("]backwards["),
        QStringLiteral("SORLA_SKIN:[!!!notbase64!!!]"),
        TextOfPayload("[TAVO]3 old:" + QByteArray(136, 'a')),
        TextOfPayload(QByteArray(10 * 1024 * 1024, 'a')),
    };
    for (const QString& text : cases) {
        TSkin skin = before;
        EXPECT_FALSE(skin.LoadFromText(text)) << text.left(40).toStdString();
        for (int i = 0; i < TSkin::kTextColourCount; ++i)
            ASSERT_EQ(skin.TextColour(i), before.TextColour(i)) << text.left(40).toStdString();
    }
}

TEST(SkinText, ShortPayloadLoadsWhatItHas)
{
    const TSkin source = SampleSkin();
    TSkin skin;
    const TSkin fresh;
    // Unlike the texts that are refused outright, a valid header followed by too few colours
    // changes the skin: the 20 present are applied, the rest keep their defaults, and the result
    // is still false. Callers cannot read false as unchanged.
    EXPECT_FALSE(skin.LoadFromText(TextOfPayload(PayloadOf(source, 20))));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(skin.TextColour(i), source.TextColour(i)) << i;
    for (int i = 20; i < TSkin::kTextColourCount; ++i)
        EXPECT_EQ(skin.TextColour(i), fresh.TextColour(i)) << i;
}

TEST(Skin, AssignLeavesButtonsAndFixedColours)
{
    TSkin source = SampleSkin();
    source.Buttons[3].Left = 77;
    source.InstantReplyText = 1;
    source.ToolbarHeight = 40;
    TSkin target;
    target.Assign(source);
    EXPECT_EQ(target.Name, QStringLiteral("Sample"));
    EXPECT_EQ(target.WndBack, source.WndBack);
    EXPECT_EQ(target.ExtraColours, source.ExtraColours);
    EXPECT_EQ(target.ToolbarHeight, 40);
    // The button positions and InstantReplyText stay at the target's own defaults, so Assign is
    // not a full copy of the skin.
    EXPECT_EQ(target.Buttons[3].Left, 0);
    EXPECT_EQ(target.InstantReplyText, 0xEEAAAA);
}

TEST(Skin, EdgeColour)
{
    TSkin skin;
    // Each channel is 0x10, or 16, and 16 less 31 would be negative, so it stops at 0.
    skin.WndBack = 0x101010; // dark: 31 darker, floored
    EXPECT_EQ(ApplySkinColour(skin), 0);
    // By channel, 0xF8 and 0xF0 plus 16 give 264 and 256, both capped at 255, while 0xE0 becomes
    // 0xF0. Without the cap a channel would spill into its neighbour.
    skin.WndBack = 0xF8F0E0; // light: 16 lighter, capped
    EXPECT_EQ(ApplySkinColour(skin), 0xFFFFF0);
}

TEST(SkinIni, ColourTexts)
{
    struct Case {
        const char* text;
        TColor colour;
    };
    // The # form is written red first, but a TColor keeps red in its low byte, so #FF0000 becomes
    // 0x0000FF. Decimal numbers are taken as they are, negative system colours included; an empty
    // text or a colour word gives 0.
    const Case cases[] = {
        {"", 0}, {"#FF0000", 0x0000FF}, {"255", 255}, {"-2147483643", SystemColour::Window},
        {"0x10", 16}, {"blue", 0}, {"#00FF00", 0x00FF00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertCol(QLatin1StringView(c.text)), c.colour) << c.text;
}

class SkinIniTest : public ::testing::Test {
protected:
    // Each call overwrites the same default.ini, so an ini object for the new content has to be
    // made after the call.
    QString Write(const QByteArray& content)
    {
        const QString path = Dir.filePath(QStringLiteral("default.ini"));
        ShellTest::WriteFile(path, content);
        return path;
    }
    QTemporaryDir Dir;
};

TEST_F(SkinIniTest, SaveAndLoadTheNamedColours)
{
    const QString path = Dir.filePath(QStringLiteral("skin.ini"));
    const TSkin source = SampleSkin();
    {
        TIniFile32 ini(path);
        SaveSkinToINI(source, ini);
        // The file is written out and the writer gone before a second object opens the path, so
        // the comparison covers what reached the disk.
        ASSERT_TRUE(ini.UpdateFile());
    }
    TIniFile32 ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Skin"), QStringLiteral("SkinFormat"), 0), 3);
    TSkin skin;
    LoadSkinFromINI(skin, ini, true);
    for (int i = 0; i < TSkin::kNamedColourCount; ++i)
        EXPECT_EQ(skin.NamedColour(i), source.NamedColour(i)) << TSkin::NamedColourNames()[size_t(i)];
}

TEST_F(SkinIniTest, LegacyFolderMapping)
{
    // There is no SkinFormat here, and the older key names are used. Nearly every key has its own
    // number, so a value that lands in the wrong colour is noticed. One old background fills both
    // shades of a toolbar.
    TIniFile32 ini(Write("[Main]\r\nToolbarBackground=1\r\nSmallToolbarBackground=2\r\nMainToolbarText=3\r\n"
                         "ToolbarHighlight=4\r\nWindowBackground=5\r\nWindowText=6\r\nWindowHigh=7\r\n"
                         "[Index]\r\nTagBackground=8\r\nTagText=9\r\nShading=10\r\n"
                         "[ViewMessage]\r\nBackground=11\r\nText=12\r\nHyperlink=#0000FF\r\n"));
    TSkin skin;
    const TSkin fresh;
    LoadSkinFromINI(skin, ini, true);
    EXPECT_EQ(skin.MainToolbarBack1, 1);
    EXPECT_EQ(skin.MainToolbarBack2, 1);
    EXPECT_EQ(skin.SmallToolbarBack1, 2);
    EXPECT_EQ(skin.SmallToolbarBack2, 2);
    EXPECT_EQ(skin.MainToolbarText, 3);
    EXPECT_EQ(skin.SmallToolbarText, 3); // ToolbarText missing: MainToolbarText
    EXPECT_EQ(skin.ToolbarHigh, 4);
    EXPECT_EQ(skin.WndBack, 5);
    EXPECT_EQ(skin.WndText, 6);
    EXPECT_EQ(skin.WndHigh, 7);
    EXPECT_EQ(skin.TagBack, 8);
    EXPECT_EQ(skin.TagText, 9);
    EXPECT_EQ(skin.IndexShade, 10);
    EXPECT_EQ(skin.MessageBack, 11);
    EXPECT_EQ(skin.MessageText, 12);
    EXPECT_EQ(skin.MessageLink, 0xFF0000);
    // [Main] Background is missing: the message colours stand in.
    EXPECT_EQ(skin.IndexBack, 11);
    EXPECT_EQ(skin.DialogBack1, 11);
    EXPECT_EQ(skin.DialogBack2, 11);
    EXPECT_EQ(skin.IndexText, 12);
    EXPECT_EQ(skin.DialogText, 12);
    EXPECT_EQ(skin.ActiveTabBack1, fresh.ActiveTabBack1);

    // When [Main] has a Background, it wins over the message colour 11 for the index and both
    // dialog shades.
    TIniFile32 withBackground(Write("[Main]\r\nBackground=99\r\n[ViewMessage]\r\nBackground=11\r\n"));
    TSkin other;
    LoadSkinFromINI(other, withBackground, true);
    EXPECT_EQ(other.IndexBack, 99);
    EXPECT_EQ(other.DialogBack1, 99);
    EXPECT_EQ(other.DialogBack2, 99);

    TSkin notLegacy;
    // With the last argument false the older keys are ignored, and the index background keeps its
    // default.
    LoadSkinFromINI(notLegacy, withBackground, false);
    EXPECT_EQ(notLegacy.IndexBack, fresh.IndexBack);
}

TEST(SkinPresets, BuiltInEntriesGiveTheirColours)
{
    const QStringList entries = SkinListEntries({QStringLiteral("zeta"), QStringLiteral("Alpha")});
    // The 13 built-in entries come first, at 0 to 12, followed by the two given names, sorted
    // without regard to case.
    ASSERT_EQ(entries.size(), 15);
    EXPECT_EQ(entries[0], QStringLiteral("<Default Vista Colors>"));
    EXPECT_EQ(entries[12], QStringLiteral("<Dark Vista>"));
    EXPECT_EQ(entries[13], QStringLiteral("Alpha"));

    struct Row {
        int entry;
        TColor first, wndBack, last31;
    };
    // First colour, WndBack (the 22nd) and ContactGroupBack of each table row.
    const Row rows[] = {
        {0, 0xD7D7D7, 0xE4E4E4, 0x8CE8ED},  {2, 0xD3C7E0, 0x94838B, 0x8CE8ED},  {3, 0xE2E2E9, 0xC2BDBD, 0x8CE8ED},
        {4, 0xCBC6A3, 0x6C8386, 0x8CE8ED},  {5, 0xD4E3DC, 0xB9BEB4, 0x8CE8ED},  {6, 0xC1E3F7, 0xCBBEA7, 0x8CE8ED},
        {7, 0xC4C0B3, 0x7F8177, 0x8CE8ED},  {8, 0xE1F5FB, 0xB7C1C4, 0x8CE8ED},  {9, 0xCBA4FA, 0xA56C86, 0x8CE8ED},
        {10, 0xF2F9F9, 0xC8CCCD, 0x8CE8ED}, {11, 0xBEFC87, 0x59A77E, 0x8CE8ED}, {12, 0xDDDDDD, 0x858B85, 0x8CE8ED},
    };
    for (const Row& row : rows) {
        TSkin skin;
        // A value that no row expects, so an entry that loaded nothing would fail the first
        // comparison.
        skin.MainToolbarBack1 = 1;
        LoadBuiltInSkin(row.entry, skin);
        EXPECT_EQ(skin.MainToolbarBack1, row.first) << row.entry;
        EXPECT_EQ(skin.WndBack, row.wndBack) << row.entry;
        EXPECT_EQ(skin.ContactGroupBack, row.last31) << row.entry;
    }
    TSkin neon;
    LoadBuiltInSkin(11, neon);
    EXPECT_EQ(neon.ToolbarHigh, 0x00000D);
    EXPECT_EQ(neon.HiddenSelText, 0x000012);

    TSkin windows;
    LoadBuiltInSkin(1, windows);
    EXPECT_EQ(windows.MainToolbarText, SystemColour::BtnText);
    EXPECT_EQ(windows.WinLookColours[3], 0xFFFFFF);
}

} // namespace
