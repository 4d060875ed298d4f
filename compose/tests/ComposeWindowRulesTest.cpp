// The compose window's rules without widgets: the start format, the first
// focus by answer kind, the header focus moves and the visibility text.
#include "compose/CComposeWindow.h"
#include "shell/CMainSettings.h"

#include <gtest/gtest.h>

namespace {

// Checks the compose window's decisions as plain functions of their inputs, without creating a
// window. Tables pair the inputs with an expected result and a reason that is printed on failure;
// the loops below feed them to the functions for the start format and the focus. Later tests look
// at header texts, cycling values, the settings written back from the window and the files offered
// to a drag. No state passes from one test to the next.
struct TFormatCase {
    bool DefFormat;
    int FormatLast, Format, Expected;
    const char* Why;
};
// The numbers map 1 to cfStyled and 2 to cfBoth, and the other values tried, 3 and -1, to cfPlain.
// In the first row FormatLast 1 wins over Format 0 because DefFormat is set; in the second Format
// 2 wins because it is not.
const TFormatCase kFormats[] = {
    {true, 1, 0, cfStyled, "DefFormat takes the last format used"},
    {false, 1, 2, cfBoth, "without DefFormat the chosen format"},
    {false, 0, 3, cfPlain, "Format 3 opens plain"},
    {true, -1, 1, cfPlain, "a negative last format opens plain"},
};

TEST(ComposeWindowRules, StartFormat)
{
    for (const TFormatCase& c : kFormats)
        EXPECT_EQ(StartFormat(c.DefFormat, c.FormatLast, c.Format), c.Expected) << c.Why;
}

// State starts with the answer kind, followed by flags about the fields. Unchanged as the result
// means that the focus is not to be moved.
struct TFocusCase {
    TFocusState State;
    TComposeFocus Expected;
    const char* Why;
};
// The kind matters even where the flags agree. The addressed forward of kind 4 and the redirect of
// kind 5 carry the same five flags, yet the first goes to the body and the second to the To field.
const TFocusCase kFocus[] = {
    {{0, false, true, true, true, true}, TComposeFocus::To, "new: the empty To field"},
    {{0, true, true, true, true, true}, TComposeFocus::Subject, "new article: the subject"},
    {{0, false, false, true, true, true}, TComposeFocus::Subject, "new, addressed: the empty subject"},
    {{0, false, true, false, true, false}, TComposeFocus::Body, "new, To and Subject hidden: the body"},
    {{1, false, true, true, true, true}, TComposeFocus::Body, "reply: the body"},
    {{3, false, true, true, false, true}, TComposeFocus::To, "forward: the empty To field"},
    {{4, false, false, true, false, true}, TComposeFocus::Body, "forward, addressed: the body"},
    {{5, false, false, true, false, true}, TComposeFocus::To, "redirect: To even when filled"},
    {{7, false, false, true, false, true}, TComposeFocus::Body, "script with a subject: the body"},
    {{7, false, false, true, true, false}, TComposeFocus::Subject, "script without a subject: the subject"},
    {{2, false, true, true, true, true}, TComposeFocus::Unchanged, "reply to all keeps the focus"},
    {{6, false, true, true, true, true}, TComposeFocus::Unchanged, "edit keeps the focus"},
};

TEST(ComposeWindowRules, FirstFocusByAnswerKind)
{
    for (const TFocusCase& c : kFocus)
        EXPECT_EQ(FirstFocus(c.State), c.Expected) << c.Why;
}

// Visibility holds one character for each header row, and First and Last are row indexes, with -1
// when there is no row to focus.
struct THeaderFocusCase {
    const char* Visibility;
    int First, Last;
    const char* Why;
};
// From is passed over while another row is shown: "1111100" begins at To although From is visible
// too. With "1000000" nothing else is left, so From is both first and last.
const THeaderFocusCase kHeaderFocus[] = {
    {"1111100", hrTo, hrBcc, "the default rows"},
    {"1011111", hrSubject, hrUser, "no To: the subject first"},
    {"1000000", hrFrom, hrFrom, "From alone keeps the focus"},
    {"0000000", -1, -1, "no row shown"},
};

TEST(ComposeWindowRules, HeaderFocusMoves)
{
    for (const THeaderFocusCase& c : kHeaderFocus) {
        EXPECT_EQ(FirstHeaderFocus(QLatin1String(c.Visibility)), c.First) << c.Why;
        EXPECT_EQ(LastHeaderFocus(QLatin1String(c.Visibility)), c.Last) << c.Why;
    }
}

TEST(ComposeWindowRules, VisibilityTextAndMemoHeights)
{
    // A short text is filled up with zeros to seven characters.
    EXPECT_EQ(NormalHeadersVisibility(QStringLiteral("11")), QStringLiteral("1100000"));
    // Characters count by position: x and y read as 1, the 0 stays, and the eighth character is
    // cut off, which gives 1011111.
    EXPECT_EQ(NormalHeadersVisibility(QStringLiteral("x0y11111")), QStringLiteral("1011111"));
    EXPECT_EQ(RecipientMemoHeight(0, false), 20);
    EXPECT_EQ(RecipientMemoHeight(2, true), 60);
    // Seven gives 60, three times the result for zero, so a long recipient list does not make the
    // field grow without end.
    EXPECT_EQ(RecipientMemoHeight(7, false), 60);
}

// Three steps have to close the circle. That alone would also hold for a function that returns its
// argument, so single steps, such as ptHigh to ptLow, are checked as well.
TEST(ComposeWindowRules, CyclesReturnToTheirStart)
{
    EXPECT_EQ(NextPriority(NextPriority(NextPriority(ptNormal))), ptNormal);
    EXPECT_EQ(NextPriority(ptHigh), ptLow);
    EXPECT_EQ(NextFormat(NextFormat(NextFormat(cfPlain))), cfPlain);
    EXPECT_EQ(FormatCaption(NextFormat(cfStyled)), QStringLiteral("P and S"));
}

TEST(ComposeWindowRules, DefaultMessageStyleAndClosingValues)
{
    TMainSettings settings;
    // Set beforehand so that the call has something to switch off. If DefFormat stayed on, the
    // start format would follow the last one used and the format chosen here would have no effect.
    settings.Defaults.DefFormat = true;
    ApplyDefaultMessageStyle({0x00FFEE, 0x112233, QStringLiteral("Liberation Serif"), 12, cfBoth, 5}, settings);
    EXPECT_TRUE(settings.Defaults.BackColour && settings.Defaults.FontBody && settings.Defaults.FontSig);
    EXPECT_FALSE(settings.Defaults.DefFormat);
    EXPECT_EQ(settings.Defaults.Format, 2);
    EXPECT_EQ(settings.Defaults.MainStyle, 5);
    EXPECT_EQ(settings.Defaults.MainSize_3, 12);

    // Given a value of its own first, so that an overwrite by the closing values would show.
    settings.Defaults.FormatLast = 2;
    ApplyClosingValues({false, true, -1, QString()}, settings);
    EXPECT_EQ(settings.Defaults.FormatLast, 2) << "a news composer leaves FormatLast";
    EXPECT_EQ(settings.Mail.ComposeShowHeaders, QStringLiteral("1111100"));
    EXPECT_FALSE(settings.Defaults.SigLast);
    EXPECT_TRUE(settings.Program.UseSignaturePane);
}

} // namespace

// An absolute path is passed on as it is, while a bare name is completed with the attachment
// folder. One item that points to a message part empties the whole result, even for the ordinary
// file dragged along with it.
TEST(ComposeWindowRules, AttachmentsDraggedOut)
{
    TmsAttItem part;
    const QString folder = QStringLiteral("/data/Attach/");
    EXPECT_EQ(DraggedAttachmentFiles({{QStringLiteral("/home/ann/a.pdf"), nullptr, {}}, {QStringLiteral("b.txt"), nullptr, {}}},
                                     folder),
              (QStringList{QStringLiteral("/home/ann/a.pdf"), QStringLiteral("/data/Attach/b.txt")}));
    EXPECT_TRUE(DraggedAttachmentFiles({{QStringLiteral("/home/ann/a.pdf"), nullptr, {}}, {QStringLiteral("c.png"), &part, {}}},
                                       folder)
                    .isEmpty())
        << "a part of a loaded message is not dragged";
    const struct {
        Qt::DropAction Result;
        const char* Text;
    } texts[] = {{Qt::CopyAction, "Attachment copied"},
                 {Qt::MoveAction, "Attachment moved"},
                 {Qt::LinkAction, "Attachment linked"},
                 {Qt::IgnoreAction, "Drop was cancelled"}};
    for (const auto& t : texts)
        EXPECT_EQ(AttachmentDragText(t.Result), QLatin1String(t.Text));
}
