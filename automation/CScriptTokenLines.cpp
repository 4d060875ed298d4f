/*
 * Takes each line through its states, so that only lines run more than once fill a slot of their
 * own.
 */
#include "automation/CScriptTokenLines.h"

#include "automation/CScriptKeywords.h"
#include "automation/CScriptText.h"

void TScriptTokenLines::Reset(qsizetype count)
{
    FStates.assign(size_t(count), kNotRun);
    FKept = {};
    FScratch.Tokens = {};
    FTexts = {};
}

// The state of a line goes from kNotRun to kRunOnce to its index in FKept. A later first run
// overwrites the scratch line, and a growing FKept may move its lines, hence the short life of the
// result.
const TScriptTokenLines::TLine& TScriptTokenLines::Of(const TScriptLines& lines, int i)
{
    int& state = FStates[size_t(i)];
    if (state >= 0)
        return FKept[size_t(state)];
    if (state == kNotRun) {
        state = kRunOnce;
        FScratch.Tokens.clear();
        Tokenize(lines.View(i), FScratch);
        return FScratch;
    }
    state = int(FKept.size());
    TLine& kept = FKept.emplace_back();
    Tokenize(lines.View(i), kept);
    return kept;
}

int* TScriptTokenLines::JumpTarget(int i)
{
    if (i < 0 || size_t(i) >= FStates.size() || FStates[size_t(i)] < 0)
        return nullptr;
    return &FKept[size_t(FStates[size_t(i)])].JumpTarget;
}

void TScriptTokenLines::Tokenize(QByteArrayView text, TLine& line)
{
    GetTokens(text, line.Tokens, &FTexts);
    line.Keyword = line.Tokens.isEmpty() ? kNoKeyword : GetKeyword(line.Tokens.first());
    line.JumpTarget = kNotLookedUp;
}
