/*
 * Translates colours into their text in stored forms and back, with both directions searching the
 * same table. A value with a table entry is written as its name, any other value as a decimal
 * number. Reading tries the names first and then a number, and answers none for text that is
 * neither.
 */
#include "calendar/model/CvdColors.h"

namespace {

struct TColorName {
    TColor Color;
    const char* Name;
};

// Each value and each name stands here once, so the first hit of a search is the only one and a
// written name reads back as the same colour.
const TColorName kNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
    {SystemColor(0), "clScrollBar"}, {SystemColor(1), "clBackground"}, {SystemColor(2), "clActiveCaption"},
    {SystemColor(3), "clInactiveCaption"}, {SystemColor(4), "clMenu"}, {SystemColor(5), "clWindow"},
    {SystemColor(6), "clWindowFrame"}, {SystemColor(7), "clMenuText"}, {SystemColor(8), "clWindowText"},
    {SystemColor(9), "clCaptionText"}, {SystemColor(10), "clActiveBorder"}, {SystemColor(11), "clInactiveBorder"},
    {SystemColor(12), "clAppWorkSpace"}, {SystemColor(13), "clHighlight"}, {SystemColor(14), "clHighlightText"},
    {SystemColor(15), "clBtnFace"}, {SystemColor(16), "clBtnShadow"}, {SystemColor(17), "clGrayText"},
    {SystemColor(18), "clBtnText"}, {SystemColor(19), "clInactiveCaptionText"}, {SystemColor(20), "clBtnHighlight"},
    {SystemColor(21), "cl3DDkShadow"}, {SystemColor(22), "cl3DLight"}, {SystemColor(23), "clInfoText"},
    {SystemColor(24), "clInfoBk"},
};

} // namespace

QString ColorToIdent(TColor color)
{
    for (const TColorName& n : kNames) {
        if (n.Color == color)
            return QLatin1String(n.Name);
    }
    return QString::number(color);
}

std::optional<TColor> IdentToColor(const QString& text)
{
    for (const TColorName& n : kNames) {
        if (text.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0)
            return n.Color;
    }
    bool ok = false;
    qint64 value = text.startsWith(u'$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok);
    // The minus sign hides the $ from the test above, so this form is parsed separately and resets
    // ok.
    if (text.startsWith(QLatin1String("-$")))
        value = -text.mid(2).toLongLong(&ok, 16);
    // The range admits the signed and the unsigned reading of 32 bits: -$7FFFFFFB and $80000005
    // both become clWindow.
    if (!ok || value < INT32_MIN || value > UINT32_MAX)
        return std::nullopt;
    return TColor(static_cast<quint32>(value));
}
