/*
 * Routes each status text to a panel by its kind and reports whether a stored text really changed.
 */
#include "shell/CStatusPanels.h"

int TStatusPanels::PanelOfKind(int kind)
{
    switch (kind) {
    case 3:
    case 8:
    case 10:
        return 3;
    case 5:
        return 2;
    default:
        return 0;
    }
}

bool TStatusPanels::Update(int kind, const QString& text)
{
    QString& panel = FTexts[size_t(PanelOfKind(kind))];
    bool changed = false;
    if (panel != text) {
        panel = text;
        changed = true;
    }
    // Kinds 0 and 6 clear the hint only with an empty text; kinds 2 and 7 do so whatever their
    // text.
    const bool clearsHint = kind == 2 || kind == 7 || ((kind == 0 || kind == 6) && text.isEmpty());
    if (clearsHint && !FTexts[3].isEmpty()) {
        FTexts[3].clear();
        changed = true;
    }
    return changed;
}
