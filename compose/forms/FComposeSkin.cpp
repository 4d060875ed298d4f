// The compose window in the program's skin: the form and its panels in the
// window colours, the fields and the quote pane in the message colours, the
// link buttons readable on dark skins.
#include "compose/forms/FCompose.h"

#include "compose/forms/FQuoteBar.h"
#include "compose/forms/WPBody.h"
#include "shell/forms/FSkinColours.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>

namespace {

// Changes one background role and one text role and starts from the widget's present palette, so
// that its other roles are kept.
void SetColours(QWidget* widget, QPalette::ColorRole back, const QColor& backColour, QPalette::ColorRole text,
                const QColor& textColour)
{
    QPalette colours = widget->palette();
    // Disabled controls keep the style's greyed look.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, back, backColour);
        colours.setColor(group, text, textColour);
    }
    widget->setPalette(colours);
}

} // namespace

// Callers use the skin's own slot numbers, and the subtraction turns them into NamedColour's
// index. A slot below kFirstSkinSlot would give a negative index.
QColor TFrmCompose::SkinSlot(int slot) const
{
    return ToQColor(FWindow.Skin.NamedColour(slot - kFirstSkinSlot));
}

void TFrmCompose::InitSkin()
{
    SetColours(this, QPalette::Window, SkinSlot(63), QPalette::WindowText, SkinSlot(64));
    // The element type is spelled out because the fields are of different widget classes, from
    // which no common type can be deduced.
    for (QWidget* field : std::initializer_list<QWidget*>{MemoTo, MemoCc, MemoBcc, EditFrom, EditSubject, EditReplyTo,
                                                          EditCustHead, EditCustData, EditGroup, cbLookup, ListAttach,
                                                          MemoSig, AccountsList})
        SetColours(field, QPalette::Base, SkinSlot(66), QPalette::Text, SkinSlot(67));
    // The user's own background and font colour each take precedence over the skin, independently:
    // with only BackColourSet, the text still comes from slot 67.
    SetColours(Body->viewport(), QPalette::Base,
               FWindow.BackColourSet ? ToQColor(FWindow.BackColour) : SkinSlot(66), QPalette::Text,
               FWindow.BodyFont.OwnColour ? ToQColor(FWindow.BodyFont.Colour) : SkinSlot(67));
    SetColours(HTML, QPalette::Base, SkinSlot(66), QPalette::Text, SkinSlot(67));
    // Read again after SetColours, so the link colour is added to the new palette and does not
    // undo it.
    QPalette links = HTML->palette();
    links.setColor(QPalette::Link, SkinSlot(68));
    HTML->setPalette(links);
    // Without this the toolbar need not paint the Window colour set on the next line.
    Toolbar->setAutoFillBackground(true);
    SetColours(Toolbar, QPalette::Window, SkinSlot(42), QPalette::ButtonText, SkinSlot(44));
    // The window's background, slot 63, decides: a dark one gets the pale blue 170, 204, 255,
    // which name() writes as #aaccff, any other plain blue, #0000ff.
    const QColor link = IsDarkColor(FWindow.Skin.NamedColour(63 - kFirstSkinSlot)) ? QColor(170, 204, 255)
                                                                                  : QColor(Qt::blue);
    for (QPushButton* button : {BtnFrom, BtnTo, BtnCC, BtnBcc})
        button->setStyleSheet(QStringLiteral("color: %1; text-align: left;").arg(link.name()));
    // A panel that is not a TQuoteBar gives null here and keeps its colours.
    if (auto* bar = dynamic_cast<TQuoteBar*>(PnlQuoteBar))
        ApplyQuoteColours(bar);
}
