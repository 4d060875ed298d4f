// The 149 keywords of TavoScript in their fixed order; a statement is
// dispatched by its keyword's number.
#pragma once
#include <QByteArray>

constexpr int kKeywordCount = 149;
// The number of a word that is no keyword.
constexpr int kNoKeyword = 149;

enum TScriptKeyword : int {
    kwSet = 0,
    kwExternal = 1,
    kwImportSettings = 2,
    kwSuggestUsage = 3,
    kwImportVar = 4,
    kwExportVar = 5,
    kwWait = 137,
    kwIf = 143,
    kwGoto = 144,
    kwCall = 145,
    kwCallExternal = 146,
    kwReturn = 147,
    kwExit = 148,
};

// The keyword of number 0 to 148, lower case.
const char* KeywordName(int number);
// Trimmed and lowered (ASCII), then matched exactly; kNoKeyword when none matches.
int GetKeyword(QByteArrayView word);
