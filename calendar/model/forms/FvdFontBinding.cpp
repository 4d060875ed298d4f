/*
 * Resolves a calendar font to an installed Qt face, and hooks the font's change notification to a
 * control's repaint.
 */
#include "calendar/model/forms/FvdFontBinding.h"

#include <QFontInfo>
#include <QPointer>
#include <QWidget>

QFont ToQFont(const TvdFont& font)
{
    QFont qfont(font.Name());
    qfont.setFamily(QFontInfo(qfont).family());
    qfont.setPointSize(font.Size() > 0 ? font.Size() : 8);
    qfont.setBold(font.Style() & fsBold);
    qfont.setItalic(font.Style() & fsItalic);
    qfont.setUnderline(font.Style() & fsUnderline);
    qfont.setStrikeOut(font.Style() & fsStrikeOut);
    return qfont;
}

void BindFontToControl(TvdFont& font, QWidget* control)
{
    QPointer<QWidget> guarded(control);
    // Replaces any earlier OnChange handler; the guard turns null with the control, so a later
    // change does nothing.
    font.OnChange = [guarded] {
        if (guarded)
            guarded->update();
    };
}
