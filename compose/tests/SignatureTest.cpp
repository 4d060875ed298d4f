// Signatures for the pane and for the body: loading by name or by account,
// expansion, and the HTML that must not restyle the message.
#include "compose/CSignatureLines.h"
#include "foundation/CHtmlBody.h"
#include "foundation/tests/support/FakeVariableSources.h"
#include "mail/model/CAccounts.h"

#include <QFile>
#include <QTemporaryDir>
#include "foundation/tests/TestPrinters.h"
#include "SorlaTestPaths.h"

#include <gtest/gtest.h>

namespace {

// Context holds plain pointers to Account and Variables, so all three live side by side in the
// fixture. Tests change Context after SetUp to try other situations.
class Signatures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        // With this check every font name counts as present, so the results do not depend on the
        // fonts of the machine. The check outlives the fixture, which is why TearDown takes it out
        // again.
        SetScreenFontCheck([](const QString&) { return true; });
        QFile::copy(SORLA_TEST_DATA + QStringLiteral("/signature-with-basefont-and-bgcolor.htm"), Path("Html.htm"));
        Write("Plain.txt", "Best,\r\n%fullname%\r\n");
        // Paragraphs, line ends and four breaks in a row all produce empty lines, enough for the
        // pane to have something to fold together.
        Write("Spaced.htm", "<p>one</p>\r\n<p>two</p>\r\n<br><br><br><br>three\r\n");
        Account.Name = QStringLiteral("Work");
        Account.Sig = QStringLiteral("Plain");
        Context.SigFolder = Temp.path() + u'/';
        Context.Account = &Account;
        Context.Variables = &Variables;
        Font.Name = QStringLiteral("Verdana");
    }
    void TearDown() override { SetScreenFontCheck(nullptr); }
    QString Path(const char* name) const { return Temp.filePath(QString::fromUtf8(name)); }
    void Write(const char* name, const QByteArray& data)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QTemporaryDir Temp;
    TtwAccount Account;
    TFakeVariableSources Variables;
    TSignatureContext Context;
    TSignatureFont Font;
};

// A line of blanks counts as empty. The loop starts at 1 and looks back, so a list of no lines or
// one line gives false.
bool HasDoubledEmptyLines(const QStringList& lines)
{
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines[i].trimmed().isEmpty() && lines[i - 1].trimmed().isEmpty())
            return true;
    return false;
}

} // namespace

TEST_F(Signatures, HtmlInsertedWithoutBaseFontBackgroundOrHiddenText)
{
    const TSignatureLines sig = SignatureInsertLines(QStringLiteral("Html"), Context, false, Font, false);
    ASSERT_TRUE(sig.IsHtml);
    ASSERT_EQ(sig.Lines.size(), 6);
    // The tag and the background attribute are not cut out. A changed first letter turns them into
    // names that HTML does not know, which a reader ignores, so neither the base font nor the red
    // background reaches the message around the signature.
    EXPECT_TRUE(sig.Lines[0].contains(QStringLiteral("<Zasefont face=\"Tahoma\"")));
    EXPECT_TRUE(sig.Lines[1].contains(QStringLiteral("<body zgcolor=\"#ff0000\">")));
    EXPECT_FALSE(sig.Lines[1].contains(QStringLiteral("font-size:0pt;")));
    EXPECT_TRUE(sig.Lines[2].contains(QStringLiteral("Ann Lee"))) << "expanded for the account";
    EXPECT_TRUE(sig.Lines[3].contains(QStringLiteral("font-size:0pt;"))) << "the search ends at the body line";
    EXPECT_EQ(sig.Lines[5], QStringLiteral("<font face=\"Tahoma\" size=\"2\">"));
}

TEST_F(Signatures, PlainInsertedAsHtmlInTheSignatureFontOrAsText)
{
    const TSignatureLines styled = SignatureInsertLines(QStringLiteral("Plain"), Context, true, Font, true);
    EXPECT_TRUE(styled.IsHtml);
    // The font tag stands on a first line with its own break, each text line gets "<br>", and the
    // closing tags come last. Two lines of text thus make four lines of HTML.
    EXPECT_EQ(styled.Lines, (QStringList{OpenFontToHTML(Font) + QStringLiteral("<br />"), QStringLiteral("Best,<br>"),
                                         QStringLiteral("Ann Lee<br>"), CloseFontToHTML(Font)}));
    // An empty name falls back to Account.Sig, which SetUp sets to "Plain". Without styling the
    // font is not used at all.
    const TSignatureLines plain = SignatureInsertLines(QString(), Context, false, Font, true);
    EXPECT_FALSE(plain.IsHtml);
    EXPECT_EQ(plain.Name, QStringLiteral("Plain")) << "the account's signature";
    EXPECT_EQ(plain.Lines, (QStringList{QStringLiteral("Best,"), QStringLiteral("Ann Lee")}));
}

TEST_F(Signatures, TemplateEditingKeepsVariables)
{
    // Expanding here would write the current user's name into the template in place of the
    // variable.
    Context.EditingTemplate = true;
    EXPECT_EQ(SignaturePaneLines(QStringLiteral("Plain"), Context).Lines,
              (QStringList{QStringLiteral("Best,"), QStringLiteral("%fullname%")}));
}

TEST_F(Signatures, PaneShowsHtmlAsPlainLines)
{
    const TSignatureLines html = SignaturePaneLines(QStringLiteral("Html"), Context);
    // The face is handed back beside the lines, because the plain lines can no longer carry it.
    EXPECT_EQ(html.FontFace, QStringLiteral("Tahoma"));
    EXPECT_TRUE(html.Lines.join(u'\n').contains(QStringLiteral("Ann Lee")));
    EXPECT_FALSE(html.Lines.join(u'\n').contains(u'<'));
    const TSignatureLines spaced = SignaturePaneLines(QStringLiteral("Spaced"), Context);
    EXPECT_FALSE(HasDoubledEmptyLines(spaced.Lines)) << spaced.Lines.join(u'|').toStdString();
    EXPECT_TRUE(spaced.Lines.contains(QStringLiteral("two")));
}

TEST_F(Signatures, MissingSignatureGivesNoLines)
{
    // Without an account there is no Sig to fall back on, so the empty name must end in an empty
    // list and not in a null access.
    Context.Account = nullptr;
    EXPECT_TRUE(SignaturePaneLines(QString(), Context).Lines.isEmpty()) << "no account, no name";
    EXPECT_TRUE(SignatureInsertLines(QStringLiteral("Gone"), Context, true, Font, false).Lines.isEmpty());
}

TEST_F(Signatures, FontTags)
{
    TSignatureFont font;
    font.Name = QStringLiteral("Arial");
    font.Size = 10;
    // The lowest byte is red: 0x0000FF becomes "#FF0000", so the bytes are turned round for HTML.
    font.Color = 0x0000FF;
    // Style is a set of bits: 1 is bold, 2 italic and 4 underlined. The tags close in the reverse
    // of the order they open, which keeps them nested.
    font.Style = 1 | 4;
    const QString size = QString::number(PointsToHtmlSize(10));
    EXPECT_EQ(OpenFontToHTML(font),
              QStringLiteral("<font face=\"Arial\" size=\"%1\" color=\"#FF0000\"><b><u>").arg(size));
    EXPECT_EQ(CloseFontToHTML(font), QStringLiteral("</u></b></font>"));
    // The top bit marks a value that is no plain colour. Read as one, its low byte would give
    // "#080000"; the result must be black. The cast is needed because the literal does not fit a
    // signed int.
    font.Color = int(0x80000008);
    font.Style = 2;
    EXPECT_EQ(OpenFontToHTML(font), QStringLiteral("<font face=\"Arial\" size=\"%1\" color=\"#000000\"><i>").arg(size));
}

TEST_F(Signatures, Menus)
{
    const QStringList names = SignatureMenuNames(Context.SigFolder);
    EXPECT_EQ(names, (QStringList{"Html", "Plain", "Spaced"}));
    // Skipping as many entries as there are names leaves what follows them: the separator and the
    // toggle.
    EXPECT_EQ(ChangeSignatureMenuItems(names).mid(3), (QStringList{"-", "Toggle Signature"}));
}
