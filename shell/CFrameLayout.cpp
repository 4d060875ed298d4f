/*
 * Works out where the frame window first stands and how two dock panels share the mail area, as
 * plain arithmetic that touches no widget. DockFormLayout picks a panel, then derives sizes and
 * the splitter position, with LimitPanel as the cap. The caller has to apply the result.
 */
#include "shell/CFrameLayout.h"

QRect DefaultFrameRect(const QRect& screen)
{
    // A 1920 by 1080 screen at (0, 0) gives 1680 by 945 at (120, 67), as integer division drops
    // the half.
    if (screen.width() > 800) {
        const int w = screen.width() - screen.width() / 8;
        const int h = screen.height() - screen.height() / 8;
        return QRect(screen.left() + (screen.width() - w) / 2, screen.top() + (screen.height() - h) / 2, w, h);
    }
    return QRect(screen.left() + 5, screen.top() + 5, screen.width() - 10, screen.height() - 40);
}

namespace {

// A panel size beyond the mail area less 20 becomes half the area.
int LimitPanel(int size, int area)
{
    return size > area - 20 ? area / 2 : size;
}

} // namespace

TDockResult DockFormLayout(const TDockState& state, bool preferDock5, int clientWidth, int clientHeight)
{
    TDockResult r;
    bool target5 = preferDock5;
    // A full first choice passes the form to the other panel. If that is full too, the result
    // keeps its defaults.
    if (target5 ? state.Dock5Full : state.Dock6Full) {
        target5 = !target5;
        if (target5 ? state.Dock5Full : state.Dock6Full)
            return r;
    }
    r.Docked = true;
    r.Target = target5 ? 5 : 6;

    const int areaHeight = state.MailArea.height();
    const int areaWidth = state.MailArea.width();
    int height = clientHeight;
    if (height < 20 || height > areaHeight - 20)
        height = areaHeight / 2;

    r.Dock5Size = state.Dock5Size;
    r.Dock6Size = state.Dock6Size;
    if (state.Stacked) {
        r.ClientSize = height;
        if (!target5) {
            r.Dock5Size = LimitPanel(areaHeight - height - state.SplitterSize, areaHeight);
            r.SplitterPos = r.Dock5Size - 1;
        } else {
            r.Dock5Fills = !state.Dock6Visible;
            r.Dock6Size = LimitPanel(areaHeight - height - state.SplitterSize, areaHeight);
            r.SplitterPos = r.Dock6Size + 1;
        }
    } else {
        r.ClientSize = clientWidth;
        if (!target5) {
            r.Dock5Size = LimitPanel(areaWidth - clientWidth - state.SplitterSize, areaWidth);
            r.SplitterPos = r.Dock5Size + 1;
        } else {
            r.Dock5Fills = !state.Dock6Visible;
            // The preview gives back what the list takes, and takes what it gives.
            const int shrink = state.Dock5Size - clientWidth;
            // Panels of 300 and 500 with a form 250 wide become 250 and 550.
            r.Dock5Size = clientWidth;
            r.Dock6Size = LimitPanel(state.Dock6Size + shrink, areaWidth);
            r.SplitterPos = r.Dock6Size + 1;
        }
    }
    return r;
}
