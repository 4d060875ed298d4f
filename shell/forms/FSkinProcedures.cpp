/*
 * Applies a skin's colours to widgets, partly through palettes and partly through style sheets.
 * Panels, trees and frames get palette brushes, while buttons and tab bars get a sheet built from
 * the skin's values. The colours are copied in as they are at the time of the call, so a changed
 * skin shows only after calling again. The functions that skin buttons also leave a face colour in
 * the SkinFace property, and ToggleSkinButton depends on it.
 */
#include "shell/forms/FSkinProcedures.h"

#include "shell/CSkin.h"
#include "shell/forms/FSkinColours.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFrame>
#include <QLinearGradient>
#include <QTabBar>
#include <QTabWidget>

namespace {

constexpr TColor kGrey176 = 0xB0B0B0;
constexpr TColor kGrey192 = 0xC0C0C0;
constexpr TColor kGrey208 = 0xD0D0D0;
constexpr TColor kGrey224 = 0xE0E0E0;
constexpr TColor kGrey16 = 0x101010;
constexpr TColor kGrey64 = 0x404040;

// A vertical gradient that follows the widget's height.
QBrush Gradient(TColor top, TColor bottom)
{
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, ToQColor(top));
    gradient.setColorAt(1, ToQColor(bottom));
    return QBrush(gradient);
}

void FillBackground(QWidget* widget, const QBrush& brush)
{
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, brush);
    widget->setPalette(palette);
    // A child widget does not paint its Window brush unless this is on.
    widget->setAutoFillBackground(true);
}

// A flat button's faces by state; the sheet names the button's own class only.
void FlatButtonSheet(QAbstractButton* button, TColor face, TColor text, TColor inactive, TColor active,
                     TColor pressed)
{
    // Kept for ToggleSkinButton, which replaces the sheet and needs the face again.
    button->setProperty("SkinFace", int(face));
    button->setStyleSheet(QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4; }"
                                         "%1:hover { border-color: %5; }"
                                         "%1:pressed, %1:checked { background: %6; }")
                              .arg(QLatin1String(button->metaObject()->className()), CssColour(face), CssColour(text),
                                   CssColour(inactive), CssColour(active), CssColour(pressed)));
}

} // namespace

TColor ContrastingText(TColor colour)
{
    return IsDarkColor(ColorToRGB(colour)) ? 0xFFFFFF : 0x000000;
}

void SkinTabSheet(QWidget* sheet, const TSkin& skin)
{
    FillBackground(sheet, ToQColor(skin.DialogBack1));
    // Read after FillBackground, so the new Window brush is kept when the palette is written back.
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::WindowText, ToQColor(skin.DialogText));
    sheet->setPalette(palette);
}

void SkinPageControl(QTabWidget* pages, const TSkin& skin)
{
    SkinTabBar(pages->tabBar(), skin);
    // Covers the pages present now; a page added later needs its own SkinTabSheet.
    for (int page = 0; page < pages->count(); ++page)
        SkinTabSheet(pages->widget(page), skin);
}

// The selected tab takes DialogBack1, the same colour SkinTabSheet gives the pages, so tab and
// page run together.
void SkinTabBar(QTabBar* tabs, const TSkin& skin)
{
    tabs->setStyleSheet(
        QStringLiteral("QTabBar { background: %1; }"
                       "QTabBar::tab { background: %2; color: %3; border: 1px solid %4; padding: 2px 8px; }"
                       "QTabBar::tab:selected { background: %5; color: %6; }")
            .arg(CssColour(ApplySkinColour(skin)), CssColour(skin.WndBack), CssColour(ContrastingText(skin.WndBack)),
                 CssColour(skin.SmallToolbarText), CssColour(skin.DialogBack1),
                 CssColour(ContrastingText(skin.DialogBack1))));
}

void SkinSplitter(QWidget* handle, const TSkin& skin)
{
    const TColor edge = ApplySkinColour(skin);
    const TColor dots = BlendColor(edge, kGrey192);
    FillBackground(handle, ToQColor(edge));
    QPalette palette = handle->palette();
    palette.setColor(QPalette::Mid, ToQColor(dots));
    palette.setColor(QPalette::Button, ToQColor(BlendColor(dots, kGrey224)));
    palette.setColor(QPalette::ButtonText, ToQColor(edge));
    handle->setPalette(palette);
}

void SkinToolbarButton(QAbstractButton* button, const TSkin& skin)
{
    const TColor base = skin.SmallToolbarBack1;
    const TColor face = IsDarkColor(ColorToRGB(base)) ? AddColors(base, kGrey64) : BlendColor(base, kGrey192);
    // The text is chosen against the face, not the base, because the face is what lies behind it.
    FlatButtonSheet(button, face, ContrastingText(face), BlendColor(face, kGrey208), skin.SmallToolbarText,
                    skin.WinLookColours[3]);
}

void SkinPanelButton(QAbstractButton* button, const TSkin& skin)
{
    const TColor base = skin.WndBack;
    const TColor face = IsDarkColor(ColorToRGB(base)) ? AddColors(base, kGrey64) : BlendColor(base, kGrey176);
    // Border, hover border and pressed face are all the base colour, so hovering changes nothing
    // and pressing gives the button the colour of WndBack.
    FlatButtonSheet(button, face, skin.SmallToolbarText, base, base, base);
}

void ToggleSkinButton(QAbstractButton* button, TColor colour)
{
    // setChecked has no effect on a button that is not checkable, so this comes first. Each call
    // flips the state: a released button becomes checked and shows its face.
    button->setCheckable(true);
    button->setChecked(!button->isChecked());
    const TColor face = TColor(button->property("SkinFace").toInt());
    // A released button is transparent, so its text must contrast with colour, taken as what lies
    // behind it; a checked one contrasts with its own face.
    const bool released = !button->isChecked();
    button->setStyleSheet(QStringLiteral("%1 { background: %2; color: %3; }")
                              .arg(QLatin1String(button->metaObject()->className()),
                                   released ? QStringLiteral("transparent") : CssColour(face),
                                   CssColour(ContrastingText(released ? colour : face))));
    button->update();
}

void SkinHeaderPanel(QWidget* panel, const TSkin& skin)
{
    FillBackground(panel, Gradient(skin.SmallToolbarBack1, skin.SmallToolbarBack1));
}

void SkinTree(QAbstractItemView* tree, const TSkin& skin)
{
    QPalette palette = tree->palette();
    palette.setBrush(QPalette::Base, Gradient(skin.DialogBack1, skin.DialogBack2));
    palette.setColor(QPalette::Text, ToQColor(skin.DialogText));
    // Only the inactive group is set; the selection in the active window keeps its colours.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, ToQColor(skin.HiddenSelBack));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, ToQColor(skin.HiddenSelText));
    tree->setPalette(palette);
}

void SkinGradientPanel(QWidget* panel, const TSkin& skin)
{
    FillBackground(panel, Gradient(BlendColor(skin.DialogBack1, kGrey224), skin.DialogBack1));
    panel->show();
}

void SkinShapeBorder(QFrame* shape, const TSkin& skin)
{
    const QColor pen = ToQColor(BlendColor(skin.DialogBack1, kGrey192));
    QPalette palette = shape->palette();
    // A frame draws its edges from several of these roles, so giving them one colour yields a
    // border without light and dark sides.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Dark, QPalette::Light, QPalette::Mid})
        palette.setColor(role, pen);
    shape->setPalette(palette);
    shape->update();
}

void SkinShadowButton(QAbstractButton* button, const TSkin& skin)
{
    const TColor shadow = BlendColor(skin.MainToolbarBack1, kGrey224);
    const TColor highlight = AddColors(skin.MainToolbarBack1, kGrey16);
    button->setProperty("SkinFace", int(skin.SmallToolbarBack1));
    // The border is there at rest, partly transparent, so hovering recolours it without shifting
    // the contents. The pressed rule follows the hover rule because both apply during a press and
    // the later one wins.
    button->setStyleSheet(
        QStringLiteral("%1 { background: transparent; color: %2; border: 1px solid transparent;"
                       " border-right-color: %3; border-bottom-color: %3; }"
                       "%1:hover { background: %4; border-top-color: %5; border-left-color: %5; }"
                       "%1:pressed { background: %6; }"
                       "%1:disabled { color: %7; }")
            .arg(QLatin1String(button->metaObject()->className()), CssColour(skin.MainToolbarText), CssColour(shadow),
                 CssColour(skin.SmallToolbarBack1), CssColour(highlight), CssColour(skin.SmallToolbarBack2),
                 CssColour(skin.MainToolbarBack2)));
}
