// What a word is, for live spelling, the auto-text trigger, word count and
// double-click selection alike: letters, digits, "_" and "@" (an address is
// one word); ".", "-" and, except under French dictionaries, the apostrophe
// join two word characters; "scheme://..." runs to the next blank.
#pragma once
#include <QList>
#include <QString>

struct TWordSpan {
    qsizetype Start = 0;
    qsizetype Length = 0;
    bool operator==(const TWordSpan&) const = default;
};

class TWordDelimiters {
public:
    // French dictionaries split "l'homme" in two.
    static bool ApostropheDelimitsFor(const QString& dictionary);
    void SetApostropheDelimits(bool on) { FApostrophe = on; }
    bool ApostropheDelimits() const { return FApostrophe; }

    bool IsWordCharacter(QChar c) const;
    QList<TWordSpan> Words(const QString& text) const;
    qsizetype CountWords(const QString& text) const { return Words(text).size(); }
    // The word holding the position or ending right at it; empty when none.
    TWordSpan WordAt(const QString& text, qsizetype position) const;

private:
    bool IsJoiner(QChar c) const;
    qsizetype WordEnd(const QString& text, qsizetype start) const;

    bool FApostrophe = false;
};
