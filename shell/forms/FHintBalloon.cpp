/*
 * Dresses the shared pop-up notice as a coloured balloon and places it near a point.
 * ShowHintBalloon colours the panels by kind and skin, has Popup show the message, and only then
 * changes the glyph, the size and the position. The window is reused from call to call, so the
 * colours and the sign are set afresh each time.
 */
#include "shell/forms/FHintBalloon.h"

#include "shell/CSkin.h"
#include "shell/forms/FHint.h"
#include "shell/forms/FtwDrawing.h"
#include "shell/forms/FSkinColours.h"

#include <QCursor>
#include <QLabel>
#include <QStyle>

namespace {

struct TKindLook {
    TColor From, To;
    const char* Sign;
};

TKindLook LookOf(int kind)
{
    switch (kind) {
    case 0: return {MakeColor(188, 245, 189), MakeColor(116, 235, 119), "i"};
    case 1: return {MakeColor(255, 201, 147), MakeColor(255, 128, 0), "*"};
    default: return {MakeColor(255, 104, 104), MakeColor(239, 44, 44), "!"};
    }
}

QString Gradient(TColor from, TColor to)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(CssColour(from), CssColour(to));
}

TFrmHint& HintWindow()
{
    if (!FrmHint())
        new TFrmHint; // lives for the run; FrmHint() finds it
    return *FrmHint();
}

} // namespace

bool ShowHintBalloon(QWidget* form, const QPoint& point, const QString& message, int kind, const TSkin& skin)
{
    TFrmHint& hint = HintWindow();
    const TKindLook look = LookOf(kind);
    hint.Pnl->setStyleSheet(QStringLiteral("#Pnl { background: %1; border: 1px solid %2; }")
                                .arg(Gradient(skin.MessageBack, BlendColor(skin.MessageBack, MakeColor(224, 224, 224))),
                                     CssColour(look.To)));
    hint.PnlEx->setStyleSheet(QStringLiteral("#PnlEx { background: %1; }").arg(Gradient(look.From, look.To)));
    hint.Lbl->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(CssColour(skin.MessageText)));
    hint.LblEx->setText(QLatin1String(look.Sign));
    for (QWidget* part : {hint.Pnl, hint.PnlEx}) {
        part->style()->unpolish(part);
        part->style()->polish(part);
    }
    hint.Popup(message, QPoint(point.x(), point.y() + 24), kind != 0);
    // Popup picks a glyph from its warning flag, but the balloon shows its own sign in LblEx even
    // for kind 0, so these two lines must follow Popup.
    hint.LblInfo->setVisible(false);
    hint.LblEx->setVisible(true);
    hint.adjustSize();
    // The width is built from the label: at x 30 with a hint of 200 and a 24-wide PnlEx it is 30 +
    // 200 + 10 + 24 = 264.
    hint.resize(hint.Lbl->x() + hint.Lbl->sizeHint().width() + 10 + hint.PnlEx->width(), hint.height());
    // Ends inside the work area's right and bottom edges.
    const QRect area = AllowedWindowArea();
    QRect r = hint.geometry();
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    hint.move(r.topLeft());
    // Showing the balloon may have taken the activation; a visible owner gets it back so that
    // typing goes on there.
    if (form && form->isVisible())
        form->activateWindow();
    return true;
}

void ShowInvalidFileNameHint(QWidget* form, const TSkin& skin)
{
    ShowHintBalloon(form, QCursor::pos(),
                    QStringLiteral("Invalid filename!\nPlease do not use characters: \\ / : * ? \" < > |"), 2, skin);
}
