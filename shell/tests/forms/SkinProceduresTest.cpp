// The skin on common controls: each control gets the colours of its row, and
// what sits inside a skinned panel keeps its own look.
#include "FormsTestSupport.h"
#include "shell/CSkin.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FSkinProcedures.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Each field set here has a value of its own, so a control coloured from the wrong one of these
// fields fails its comparison.
TSkin DarkSkin()
{
    TSkin skin;
    skin.DialogBack1 = 0x203040;
    skin.DialogBack2 = 0x405060;
    skin.DialogText = 0xF0F0F0;
    skin.WndBack = 0x101010;
    skin.SmallToolbarBack1 = 0x202020;
    skin.SmallToolbarText = 0x00FF00;
    skin.HiddenSelBack = 0x0000AA;
    skin.HiddenSelText = 0xFFFFFF;
    return skin;
}

QColor WindowColour(const QWidget* widget) { return widget->palette().color(QPalette::Window); }

} // namespace

// The checks read palettes and style sheets, which need no painting, so the host stays unshown
// until the screenshot at the end.
TEST(SkinProcedures, PanelsSheetsTreesAndShapesTakeTheirSkinColours)
{
    const TSkin skin = DarkSkin();
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* pages = new QTabWidget;
    pages->addTab(new QWidget, QStringLiteral("One"));
    pages->addTab(new QWidget, QStringLiteral("Two"));
    auto* panel = new QWidget;
    // The label is already a child when the panel is skinned, so the later check sees what the
    // skinning does to existing contents.
    auto* inside = new QLabel(QStringLiteral("inside"), panel);
    auto* tree = new QTreeWidget;
    auto* shape = new QFrame;
    shape->setFrameShape(QFrame::HLine);
    for (QWidget* widget : {static_cast<QWidget*>(pages), panel, static_cast<QWidget*>(tree), static_cast<QWidget*>(shape)})
        layout->addWidget(widget);
    // Without this hide, the check after SkinGradientPanel could not tell that the procedure
    // itself brings the panel up.
    panel->hide();

    SkinPageControl(pages, skin);
    // Page 0 is the current page and page 1 is not; both must be recoloured, not just the one in
    // front.
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(WindowColour(pages->widget(page)), ToQColor(skin.DialogBack1)) << page;
        EXPECT_EQ(pages->widget(page)->palette().color(QPalette::WindowText), ToQColor(skin.DialogText));
    }
    EXPECT_TRUE(pages->tabBar()->styleSheet().contains(CssColour(skin.WndBack))) << "inactive tabs";

    SkinGradientPanel(panel, skin);
    // isHidden reads the panel's own state. isVisible would be false even for a shown panel,
    // because the host is not shown yet.
    EXPECT_FALSE(panel->isHidden()) << "a gradient panel is shown";
    // A plain colour brush has no gradient and gives a null pointer here, so the assertion has to
    // stand before the stops are read.
    const QGradient* gradient = panel->palette().brush(QPalette::Window).gradient();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->stops().first().second, ToQColor(BlendColor(skin.DialogBack1, 0xE0E0E0)));
    EXPECT_EQ(gradient->stops().last().second, ToQColor(skin.DialogBack1));
    EXPECT_FALSE(inside->autoFillBackground()) << "the label inside keeps its own look";

    SkinTree(tree, skin);
    // The inactive group is what a tree paints with while its window is not the active one, so the
    // selection stays readable there.
    EXPECT_EQ(tree->palette().color(QPalette::Inactive, QPalette::Highlight), ToQColor(skin.HiddenSelBack));
    EXPECT_EQ(tree->palette().color(QPalette::Inactive, QPalette::HighlightedText), ToQColor(skin.HiddenSelText));
    EXPECT_EQ(tree->palette().color(QPalette::Text), ToQColor(skin.DialogText));

    SkinShapeBorder(shape, skin);
    EXPECT_EQ(shape->palette().color(QPalette::WindowText), ToQColor(BlendColor(skin.DialogBack1, 0xC0C0C0)));

    host.resize(300, 400);
    host.show();
    FormsTest::Screenshot(&host, "skin-procedures");
}

TEST(SkinProcedures, ButtonFacesFollowTheDarknessOfTheirBase)
{
    struct TCase {
        TColor ToolbarBack;
        TColor Face;
        TColor Text;
    };
    const TCase cases[] = {
        {0x202020, AddColors(0x202020, 0x404040), 0xFFFFFF}, // dark: lightened, white text
        {0xF8F8F8, BlendColor(0xF8F8F8, 0xC0C0C0), 0x000000}, // light: darkened, black text
    };
    // Skin and button are made anew for each case, so no style from the dark case can satisfy the
    // light one.
    for (const TCase& c : cases) {
        TSkin skin = DarkSkin();
        // DarkSkin sets SmallToolbarText to 0x00FF00, yet the cases expect white or black: the
        // text colour follows the base, not that field.
        skin.SmallToolbarBack1 = c.ToolbarBack;
        QToolButton button;
        SkinToolbarButton(&button, skin);
        EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("background: ") + CssColour(c.Face)))
            << button.styleSheet().toStdString();
        EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("color: ") + CssColour(c.Text)));
    }
}

TEST(SkinProcedures, ToggleSkinButtonFlipsBetweenTransparentAndItsFace)
{
    TSkin skin = DarkSkin();
    QToolButton button;
    SkinPanelButton(&button, skin);
    // The toggle changes the checked state and the style together, so each call is followed by a
    // check of both.
    ToggleSkinButton(&button, 0xFFFFFF);
    EXPECT_TRUE(button.isChecked());
    EXPECT_FALSE(button.styleSheet().contains(QStringLiteral("transparent")));
    ToggleSkinButton(&button, 0xFFFFFF);
    EXPECT_FALSE(button.isChecked());
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("transparent")));
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("color: #000000"))) << "black reads on white";
}
