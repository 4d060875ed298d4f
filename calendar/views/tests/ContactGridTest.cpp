// The card grid's columns, divider drag, scroll range, selection moves and jump bar.
#include "ContactCardsHelpers.h"

#include "calendar/views/CvdContactGrid.h"

#include <gtest/gtest.h>

namespace {

// Checks the card grid's column arithmetic, divider dragging, scroll range, key and mouse
// selection, and the jump bar. Column tests use a model without contacts, since widths depend only
// on the client and requested widths. GridFixture adds real cards: the model works out the column
// widths, the contacts take them over and paint, and the scroll and selection rules then work from
// what was laid out.
TEST(ContactGrid, ColumnsFromTheRequestedWidth)
{
    struct Case {
        int clientWidth;
        int requested;
        TvdIntArray widths;
        const char* why;
    };
    // 410 / 200 gives 2 columns. 610 / 200 gives 3 of 203 with 1 pixel over, which goes to the
    // first. At 150 the request drops to 140, leaving one column of 150; at 10 it would drop to 0.
    const Case kCases[] = {
        {410, 200, {205, 205}, "two columns of 205"},
        {610, 200, {204, 203, 203}, "three, the first taking the remainder"},
        {150, 200, {150}, "a requested width above the client is lowered to client - 10: one column"},
        {10, 200, {}, "a grid narrower than 11 pixels: a width of 0 or less changes nothing"},
    };
    for (const auto& c : kCases) {
        TvdContacts* none = nullptr;
        TvdContactGridModel g(none);
        g.RequestedWidth = c.requested;
        g.Resize(c.clientWidth);
        EXPECT_EQ(g.Dividers.Widths, c.widths) << c.why;
    }
}

TEST(ContactGrid, DividerDragStartsFromTheWidthAtThePress)
{
    TvdContacts* none = nullptr;
    TvdContactGridModel g(none);
    g.Resize(610);
    ASSERT_EQ(g.Dividers.Position(0), 204);
    // The divider is at 204: 208 is 4 pixels away and 215 is 11.
    EXPECT_TRUE(g.MouseMove({208, 50}, false, 610, 300)) << "within 5 pixels: the resize cursor";
    EXPECT_FALSE(g.MouseMove({215, 50}, false, 610, 300));
    g.MouseMove({200, 50}, false, 610, 300);
    // The press is 4 pixels left of the divider, so the first move shows whether that offset is
    // handled. At 210 the width is 210, and 610 / 210 gives two columns of 305.
    ASSERT_TRUE(g.Press({200, 50}));
    g.MouseMove({210, 50}, true, 610, 300);
    EXPECT_EQ(g.RequestedWidth, 210) << "no jump on the first move";
    EXPECT_EQ(g.Dividers.Widths, TvdIntArray({305, 305}));
    g.MouseMove({-300, 50}, true, 610, 300);
    EXPECT_EQ(g.RequestedWidth, 50) << "stops at MinColWidth";
    EXPECT_TRUE(g.Release());
    EXPECT_FALSE(g.Dragging());
}

// The order of the members matters: contacts points into list, and model is built from contacts,
// so each must be declared after the one it uses.
struct GridFixture {
    TvdContactFieldList fieldList;
    TvdContactList list;
    TFixedGrid grid;
    TvdContacts* contacts = &list.Contacts();
    TvdContactGridModel model{contacts};
    QList<TvdContact*> cards;
    explicit GridFixture(int count)
    {
        AddPaneFields(fieldList.ContactFields());
        list.SetFieldList(&fieldList);
        contacts->SetGrid(&grid);
        // Two columns of two cards, so four cards fit and a fifth needs scrolling.
        grid.Client = QRect(0, 0, 410, 80); // two cards of 20 a column
        model.Resize(410);
        // Keys a, b, c and so on make the index order equal to the creation order, so cards[i] is
        // also the card at index i.
        for (int i = 0; i < count; ++i)
            cards.append(AddCard(*contacts, QString(QChar('a' + i))));
        Layout();
    }
    void Layout()
    {
        // The widths must be handed over before painting, which places the cards by them.
        contacts->SetColumnWidths(model.Dividers.Widths);
        contacts->PaintCards();
    }
};

TEST(ContactGrid, ScrollRange)
{
    GridFixture all(4);
    EXPECT_FALSE(all.model.ScrollRange().Visible) << "all cards laid out";
    GridFixture more(5);
    const TvdContactScrollRange r = more.model.ScrollRange();
    EXPECT_TRUE(r.Visible);
    EXPECT_EQ(r.Max, 1) << "one card too many";
    EXPECT_EQ(r.SmallStep, 2) << "the cards of the first column";
    EXPECT_EQ(r.LargeStep, 4);
}

TEST(ContactGrid, KeysMoveTheSelectionOrScroll)
{
    GridFixture f(6);
    f.contacts->SelectContact(f.cards[3]);
    EXPECT_EQ(f.model.KeyStep(2), 2) << "Down on the last laid-out card scrolls a column";
    f.contacts->SelectContact(f.cards[0]);
    EXPECT_EQ(f.model.KeyStep(-2), 0) << "Up on the first never scrolls below 0";
    EXPECT_EQ(f.model.KeyStep(1), 0);
    // From card 0 Right moves on by the two cards of the first column, to card 2; Up then goes
    // back by one. Both targets are laid out, so the result stays 0.
    EXPECT_EQ(f.contacts->SelectedContact(), f.cards[2]) << "Right: a first column's count forward";
    EXPECT_EQ(f.model.KeyStep(-2), 0);
    EXPECT_EQ(f.contacts->SelectedContact(), f.cards[1]);
}

TEST(ContactGrid, PressSelectsTheCardUnderThePointer)
{
    GridFixture f(3);
    // x = 300 lies in the second column, which holds only cards[2]. y = 70 is below that card, and
    // pressing there clears the selection.
    f.model.Press({300, 20});
    EXPECT_EQ(f.contacts->SelectedContact(), f.cards[2]);
    f.model.Press({300, 70});
    EXPECT_EQ(f.contacts->SelectedContact(), nullptr) << "empty space: no card";
}

TEST(JumpBar, ButtonsAndLetters)
{
    // Each button takes 22 + 3 = 25 pixels. The result is kept between 2 and 27, so the 40 buttons
    // that would fit in 1000 pixels become 27.
    EXPECT_EQ(JumpButtonCount(9 * 25 + 3, 0, 3, 22), 9);
    EXPECT_EQ(JumpButtonCount(30, 0, 3, 22), 2) << "a bar for one button still shows two";
    EXPECT_EQ(JumpButtonCount(40 * 25, 0, 3, 22), 27) << "27 at most";
    QStringList captions;
    for (const QString& letters : JumpButtonLetters(9))
        captions.append(JumpButtonCaption(letters, true));
    // The first button has the digits; the other eight share 26 letters, two with 4 and six with
    // 3.
    EXPECT_EQ(captions, QStringList({"123", "A-D", "E-H", "I-K", "L-N", "O-Q", "R-T", "U-W", "X-Z"}));
    EXPECT_EQ(JumpButtonLetters(2).at(1).size(), 26);
    EXPECT_EQ(JumpButtonCaption("AB", false), "ab");
    // The caption 123 stands for all ten digits. Ranges are expanded here because the contacts'
    // jump tries only the characters it is given.
    EXPECT_EQ(JumpLetters("123"), "0123456789");
    EXPECT_EQ(JumpLetters("A-D"), "ABCD") << "a button jumps to every letter it covers";
}

} // namespace
