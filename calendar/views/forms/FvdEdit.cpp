/*
 * Switches a line edit between its normal look and a link look whenever its text starts or stops
 * counting as a link, and uses the same state to decide whether a double click opens the address
 * or acts as usual.
 */
#include "calendar/views/forms/FvdEdit.h"

#include "calendar/views/CvdControlRules.h"
#include "foundation/FOpenFiles.h"
#include "shell/forms/FSkinColours.h"

#include <QMouseEvent>

TvdEdit::TvdEdit(QWidget* parent) : QLineEdit(parent), FNormalFont(font()), FNormalPalette(palette())
{
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
}

void TvdEdit::TextChanged()
{
    const bool link = IsLinkText(text());
    // Acting only on a change keeps the saved font and palette normal: a second pass while linked
    // would save the underlined look.
    if (link == FLink)
        return;
    if (link) {
        FNormalFont = font();
        FNormalPalette = palette();
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        QPalette p = palette();
        p.setColor(QPalette::Text, ToQColor(HyperLinkColor));
        setPalette(p);
        setCursor(Qt::PointingHandCursor);
    } else {
        setFont(FNormalFont);
        setPalette(FNormalPalette);
        unsetCursor();
    }
    FLink = link;
}

void TvdEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!FLink)
        return QLineEdit::mouseDoubleClickEvent(event);
    deselect();
    // Locations arrive in received invitations: only web addresses open.
    if (const auto address = LinkAddress(text()))
        ShellOpenFile(*address);
}
