// The tokens of a run's lines, made when a line runs. A line's first run
// tokenizes it into a scratch list; from its second run on it keeps its
// tokens and keyword. A long straight script so holds no tokens at all,
// while a loop's lines are tokenized twice and then only looked up.
#pragma once
#include "automation/CScriptLines.h"
#include "automation/CScriptTokenTexts.h"

#include <vector>

class TScriptTokenLines {
public:
    struct TLine {
        QByteArrayList Tokens;
        int Keyword;
        // Where the line's literal label leads; kNotLookedUp before the first jump.
        int JumpTarget;
    };
    static constexpr int kNotLookedUp = -2;

    // Forgets every line; a run of count lines follows.
    void Reset(qsizetype count);
    // Line i of lines; valid until the next call.
    const TLine& Of(const TScriptLines& lines, int i);
    // The jump target kept for line i; null while the line keeps nothing.
    int* JumpTarget(int i);

private:
    static constexpr int kNotRun = -1;
    static constexpr int kRunOnce = -2;
    void Tokenize(QByteArrayView text, TLine& line);
    // Per line: kNotRun, kRunOnce or the index of its kept line.
    std::vector<int> FStates;
    std::vector<TLine> FKept;
    TLine FScratch;
    TScriptTokenTexts FTexts;
};
