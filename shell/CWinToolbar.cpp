/*
 * Turns the user's comma-separated command order into button rectangles, glyph names and a total
 * size. WinToolbarLayout walks the entries once with a running left edge, and each entry moves it
 * on by a button, the script panel or a gap. The other functions answer per command number which
 * width, arrow and glyph apply.
 */
#include "shell/CWinToolbar.h"

#include "shell/CToolbarCommands.h"

#include <QStringList>

#include <algorithm>

namespace {

const int kFirstLeft = 4;
const int kGap = 8;
const int kNoButton = 12;
const int kDropDown = 14;

int ButtonWidth(const TWinToolbarOptions& o, bool captions, int number = 0)
{
    // 56 is the least width with captions; a caption needing 70 gets 70.
    if (captions)
        return std::max(56, o.CaptionWidth ? o.CaptionWidth(number) : 0);
    return o.Large ? 50 : 32;
}

} // namespace

bool HasWinToolbarButton(int number)
{
    return (number >= 1 && number <= 18) || number == 20 || number == 22 || number == 24 || number == 25 ||
           (number >= 36 && number <= 39) || number == 41;
}

bool HasWinToolbarDropDown(int number)
{
    return number == 1 || number == 4 || number == 5;
}

QString WinToolbarGlyph(int number, bool large, bool online)
{
    // Command 5 small gives "WTOOL05S"; command 16 large and online gives "WTOOL16AL".
    QString name = QStringLiteral("WTOOL%1").arg(number, 2, 10, QLatin1Char('0'));
    if (number == 16)
        name += online ? QLatin1Char('A') : QLatin1Char('B');
    return name + (large ? QLatin1Char('L') : QLatin1Char('S'));
}

TWinToolbarLayout WinToolbarLayout(const TWinToolbarOptions& o)
{
    TWinToolbarLayout layout;
    // 39 for small buttons with captions, 51 for large ones; without captions 33 and 45.
    layout.Height = 39 + (o.Large ? 12 : 0) + (o.Captions ? 0 : -6);
    int left = kFirstLeft;
    for (const QString& entry : o.Order.split(u',')) {
        // Text that is not a number becomes 0 and so a gap, as does an empty entry.
        const int number = entry.trimmed().toInt();
        if (number < 1 || number > kToolbarCommandCount) {
            left += kGap;
            continue;
        }
        // Tested before the button check, so the panel gets its full width rather than the narrow
        // space of a command without a button.
        if (number == kScriptPanelCommand) {
            layout.ScriptPanel = QRect(left, 0, o.ScriptPanelWidth, layout.Height - 1);
            left += o.ScriptPanelWidth;
            continue;
        }
        if (!HasWinToolbarButton(number)) {
            left += kNoButton;
            continue;
        }
        TWinToolbarButton button;
        button.Number = number;
        button.Glyph = WinToolbarGlyph(number, o.Large, o.Online);
        // Entry 13 places 14 as well, sharing one width: at height 39 each is 19 high, at tops 0
        // and 19.
        if (number == 13) {
            // Previous above, next below, both without captions.
            const int width = ButtonWidth(o, false);
            const int half = (layout.Height - 1) / 2;
            button.Bounds = QRect(left, 0, width, half);
            TWinToolbarButton next;
            next.Number = 14;
            next.Glyph = WinToolbarGlyph(14, o.Large, o.Online);
            next.Bounds = QRect(left, half, width, half);
            layout.Buttons << button << next;
            left += width;
            continue;
        }
        button.Caption = o.Captions;
        // A small button 1 without caption takes 32 + 14 = 46, so from left 4 the next entry
        // starts at 50.
        const int width = ButtonWidth(o, o.Captions, number) + (HasWinToolbarDropDown(number) ? kDropDown : 0);
        button.Bounds = QRect(left, 0, width, layout.Height - 1);
        layout.Buttons << button;
        left += width;
    }
    layout.Width = left;
    return layout;
}
