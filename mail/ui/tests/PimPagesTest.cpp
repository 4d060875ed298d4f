// The pages of the items a search finds beside messages.
#include "foundation/CCommandLink.h"
#include "mail/ui/CPimPages.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Compares the complete page, entry by entry, so a change to any tag, colour or line order fails
// here. The note sets no colour, and the expected page then has #D9DAAD for the heading and border
// and #F8F9CC behind the text.
TEST(PimPages, ANoteWithoutColourGetsTheLightDefault)
{
    TPimPageItem note;
    note.Kind = 6;
    note.Key = QStringLiteral("N1");
    note.Found = true;
    // The angle brackets have to reach the page as numeric entities, or the note's text would act
    // as markup: <milk> becomes &#60;milk&#62;.
    note.Text = QStringLiteral("buy <milk>");
    const QStringList page = RenderPimPage(note, {});
    const QStringList expected = {
        QStringLiteral("<html><head>"),
        QStringLiteral("<table width=\"100%\" cellspacing=\"0\" style=\"font-family: Tahoma; font-size: 8pt;\"><tr>"),
        QStringLiteral("<td width=\"20%\" valign=\"top\" style=\"border-style: solid; border-width: 0px; background-color: "
                       "#D9DAAD;\">&nbsp; <b>Note</b></td><td align=\"right\" width=\"80%\">"),
        QStringLiteral("<a href=\"") + MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("edit/note/N1"))
            + QStringLiteral("\">Edit Note...</a><br />"),
        QStringLiteral("</td></tr><tr><td colspan=\"2\" style=\"border-style: solid; border-width: 2px; padding: 10px; "
                       "border-color: #D9DAAD; background-color: #F8F9CC;\" width=\"60%\" valign=\"top\">"),
        QStringLiteral("buy &#60;milk&#62;"),
        QStringLiteral("</td></tr></table>"),
        QStringLiteral("</head></html>"),
    };
    EXPECT_EQ(page, expected) << page.join(u'\n').toStdString();
}

TEST(PimPages, AnEventWithoutLocationShowsTwoEmptyCells)
{
    TPimPageItem event;
    event.Kind = 2;
    // The space in the key has to be percent-encoded in the calendar link, so "E 7" is looked for
    // as E%207 further down.
    event.Key = QStringLiteral("E 7");
    event.Found = true;
    event.Subject = QStringLiteral("Review");
    event.Starts = DateTimeUtil::FromQDateTime(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    event.Ends = DateTimeUtil::FromQDateTime(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    const QString page = RenderPimPage(event, {}).join(u'\n');
    // The page is joined with line feeds, so one literal can span several entries and pin their
    // order. With no location the row still gets its last two cells, both empty.
    EXPECT_TRUE(page.contains(QLatin1String("<b>Subject:</b>\n</td><td valign=\"top\" colspan=\"1\">\nReview\n</td>\n"
                                            "<td></td><td colspan=\"1\"></td>\n</tr><tr>")));
    EXPECT_TRUE(page.contains(MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("perform/opencalendar/#E%207"))));
    EXPECT_TRUE(page.contains(QLatin1String("Edit Appointment...")));
    EXPECT_TRUE(page.contains(QLatin1String("</tr>\n</table>\n</td></tr></table>"))) << "the inner table is closed";
}

TEST(PimPages, ItemsThatAreGone)
{
    // Each kind number has its own wording. Only the kind is set, with no key and without Found,
    // which the tests above set to true.
    const std::pair<int, const char*> cases[] = {
        {1, "<td>Contact deleted."}, {6, "<td>Note deleted."}, {5, "<td>Diary deleted."}, {3, "<td>Event deleted."}};
    for (const auto& [kind, text] : cases) {
        TPimPageItem item;
        item.Kind = kind;
        const QStringList page = RenderPimPage(item, {});
        // An assertion that stops the test, because at(2) below needs at least three entries.
        ASSERT_EQ(page.size(), 5);
        EXPECT_EQ(page.at(2), QLatin1String(text));
        EXPECT_FALSE(page.join(u'\n').contains(QLatin1String("Edit"))) << text;
    }
}

} // namespace
