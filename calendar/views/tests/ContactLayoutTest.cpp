// Card lines and the placement of cards in the columns, with 13-pixel text.
#include "ContactCardsHelpers.h"

#include "calendar/model/CvdSmallClasses.h"

#include <gtest/gtest.h>

namespace {

// A contact list wired to its field list and to a fixed grid instead of a window, which the tests
// below fill through contacts(). fieldList is declared before list because list is given its
// address: members are destroyed in reverse order, so the fields outlive the list.
struct Layout {
    TvdContactFieldList fieldList;
    TvdContactList list;
    TFixedGrid grid;
    Layout()
    {
        AddPaneFields(fieldList.ContactFields());
        list.SetFieldList(&fieldList);
        list.Contacts().SetGrid(&grid);
    }
    TvdContacts& contacts() { return list.Contacts(); }
    // Lays the card out afresh and keeps the line heights alone, in order from the top. Group gaps
    // show up as entries of their own, including the 0 before the first group.
    QList<int> Heights(TvdContact* c)
    {
        QList<int> h;
        for (const TvdCardLine& line : contacts().LayoutCard(*c))
            h.append(line.Height);
        return h;
    }
};

TEST(ContactLayout, CardLines)
{
    Layout l;
    TvdContact* c = AddCard(l.contacts(), "Lee, Ann", "Acme");
    SetField(c, "Tel", "555");
    SetField(c, "Home", "556");
    // heading 13+3+2, group change 0, company 13+2, group change 2, two phones, closing 2
    EXPECT_EQ(l.Heights(c), QList<int>({18, 0, 15, 2, 15, 15, 2})) << "three groups: 0 then 2 pixels";
    EXPECT_EQ(l.contacts().CardHeight(*c), 67);

    // The same card is laid out again, so the five lines between heading and closing gap must go:
    // 67 pixels shrink to 18 + 2 = 20.
    c->SetCollapsed(true);
    EXPECT_EQ(l.Heights(c), QList<int>({18, 2})) << "collapsed: heading plus 2";

    TvdContact* empty = AddCard(l.contacts(), "");
    EXPECT_EQ(l.Heights(empty), QList<int>({2})) << "no field shown";
}

TEST(ContactLayout, AddressFieldSpansItsLines)
{
    Layout l;
    TvdContact* c = AddCard(l.contacts(), "Lee");
    c->AddressFieldName = "Address";
    // The text ends with a line break, yet counts as three lines and not four: 3 * 14 = 42 pixels.
    SetField(c, "Address", "1 Main St\r\nSpringfield IL 62704\r\nUSA\r\n");
    EXPECT_EQ(l.Heights(c), QList<int>({18, 0, 3 * 14, 2}));
    const QList<QRect> slices = SliceRect(QRect(10, 100, 180, 45), 3);
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices[1], QRect(10, 115, 180, 15)) << "three lines in 45 pixels: 15 each";
}

TEST(ContactLayout, FieldTextHandlerReplacesValue)
{
    Layout l;
    TvdContact* c = AddCard(l.contacts(), "lee");
    // The handler changes the text in place. Testing the field name leaves the card's other fields
    // as they are.
    l.contacts().Events.OnGetFieldText = [](TvdContactField* f, QString& text) {
        if (f->FieldName() == "FileAs")
            text = text.toUpper();
    };
    l.contacts().LayoutCard(*c);
    EXPECT_EQ(c->FileAsText(), "LEE");
}

TEST(ContactLayout, PaintCardsFillsColumnsAndSkipsCardsTooTall)
{
    Layout l;
    // Two columns of 205 fill the 410 pixels. A card keeps 10 pixels free on each side, so it is
    // 205 - 20 = 185 wide and starts at x 10 or 215. It starts 15 below the top, which leaves 80 -
    // 15 = 65 pixels of height.
    l.grid.Client = QRect(0, 0, 410, 80);
    l.contacts().SetColumnWidths({205, 205});
    TvdContact* a = AddCard(l.contacts(), "a", "Acme"); // 18 + 0 + 15 + 2 = 35
    TvdContact* b = AddCard(l.contacts(), "b");         // 20
    TvdContact* tall = AddCard(l.contacts(), "c");
    SetField(tall, "Tel", "1");
    SetField(tall, "Home", "2");
    SetField(tall, "Company", "x"); // 18+0+15+2+15+15+2 = 67: taller than the 65 pixels below the margin
    AddCard(l.contacts(), "d");
    // Drawn is emptied here so that the three entries expected below come from this one PaintCards
    // call.
    l.grid.Drawn.clear();
    l.contacts().PaintCards();
    ASSERT_EQ(l.grid.Drawn.size(), 3);
    EXPECT_EQ(l.grid.Drawn[0].second, QRect(10, 15, 185, 35));
    // The first card ends at 15 + 35 = 50, so the second starts at 55 and ends at 75. With the gap
    // the next would start at 80, the client's bottom, so "d" opens column 2.
    EXPECT_EQ(l.grid.Drawn[1].second, QRect(10, 55, 185, 20)) << "5 pixels below the first";
    EXPECT_EQ(l.grid.Drawn[2].second, QRect(215, 15, 185, 20)) << "the tall card skipped; d in column 2";
    EXPECT_EQ(l.contacts().ColumnCounts(), QList<int>({2, 1}));
    EXPECT_EQ(l.contacts().PaintedList(), QList<TvdContact*>({a, b, l.contacts().IndexContact(3)}));

    l.contacts().BeginUpdate();
    l.grid.Drawn.clear();
    l.contacts().PaintCards();
    EXPECT_TRUE(l.grid.Drawn.isEmpty()) << "nothing while the painting lock is up";
    l.contacts().EndUpdate();
}

TEST(ContactLayout, NoContactsAndNarrowGrid)
{
    Layout l;
    l.grid.Client = QRect(0, 0, 10, 300);
    l.contacts().PaintCards();
    EXPECT_TRUE(l.contacts().PaintedList().isEmpty());
    AddCard(l.contacts(), "a");
    l.contacts().SetColumnWidths({10});
    EXPECT_TRUE(l.contacts().PaintedList().isEmpty()) << "a card wider than the client is not placed";
}

TEST(ContactLayout, HeadingBrush)
{
    Layout l;
    TvdCategoryList categories;
    // Red becomes category 0 and green category 1. A card with index 0 counts as having no
    // category, so red must not appear in any check below.
    for (TColor color : {clRed, clGreen}) {
        TvdCategory* cat = categories.Categories().AddCategory();
        cat->Color = color;
    }
    l.list.SetCategoryList(&categories);
    TvdContact* c = AddCard(l.contacts(), "a");
    c->SetHeadingColor(clYellow);
    EXPECT_EQ(l.contacts().HeadingBrush(*c), clYellow) << "category 0: the heading colour, not category 0's";
    c->CategoryIndex = 1;
    EXPECT_EQ(l.contacts().HeadingBrush(*c), clGreen);
    // Selection is set last, on a card that has both a heading colour and a category, to show that
    // it outranks the two.
    c->SetSelected(true);
    EXPECT_EQ(l.contacts().HeadingBrush(*c), clHighlight);
}

} // namespace
