// The frame's four status panels and which one a status text of each kind
// (0 to 12) goes to: most to panel 0, the list's counts (5) to panel 2,
// hints and prompts (3, 8, 10) to panel 3; some kinds also clear panel 3.
#pragma once
#include <QString>
#include <array>

class TStatusPanels {
public:
    static constexpr int Count = 4;

    static int PanelOfKind(int kind);
    // Writes the text where its kind goes; true when a panel changed.
    bool Update(int kind, const QString& text);
    // The text of the panel the kind uses.
    QString Text(int kind) const { return FTexts[size_t(PanelOfKind(kind))]; }
    const QString& Panel(int panel) const { return FTexts[size_t(panel)]; }

private:
    std::array<QString, Count> FTexts;
};
