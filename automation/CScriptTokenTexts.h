// Equal short token texts of one script share one copy: a long script
// repeats its keywords, variable names and operators on most lines, and a
// copy per token is memory the run touches for nothing.
#pragma once
#include <QByteArray>
#include <QSet>

class TScriptTokenTexts {
public:
    // The text of size bytes at data: the shared copy when one is held.
    QByteArray Take(const char* data, qsizetype size);

private:
    // Longer texts are rarely repeated; the set stays small on any script.
    static constexpr qsizetype kLongest = 24;
    static constexpr qsizetype kMost = 4096;
    QSet<QByteArray> FTexts;
};
