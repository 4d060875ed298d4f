// The statistical junk filter: counted tokens of a message (TBayesDoc), the
// word databases learnt from good and from junk mail (TBayesDB), and the score
// that weighs the one against the other.
//
// Tokens are bytes; two tokens are the same when they differ only in the case
// of ASCII letters. Counts are 32-bit floats as the database files have always
// held them; totals and scores are 64-bit.
#pragma once
#include "automation/BayesTable.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <vector>

// Room for a token's copy: on the stack, as tokens are short, on the heap for
// a longer one.
class TTokenScratch {
public:
    explicit TTokenScratch(qsizetype size)
    {
        if (size > qsizetype(sizeof FStack)) {
            FHeap.resize(size);
            FData = FHeap.data();
        }
    }
    TTokenScratch(const TTokenScratch&) = delete;
    TTokenScratch& operator=(const TTokenScratch&) = delete;
    char* Data() { return FData; }

private:
    char FStack[64];
    QByteArray FHeap;
    char* FData = FStack;
};

struct TBayesEntry {
    QByteArrayView Key;   // the folded token
    QByteArrayView Token; // as first seen
    float Count;
};

class TBayesBase {
public:
    // Number of distinct tokens.
    int TokenCount() const { return FTokens.Size(); }
    // The stored count of a token; 0 when absent.
    float StoredCount(QByteArrayView token) const;
    // Every token in ascending order: ASCII case ignored, bytes unsigned.
    std::vector<TBayesEntry> SortedTokens() const;
    // Every token in no order, keyed by the folded token.
    const TBayesTable& Tokens() const { return FTokens; }

    // Calls use with the token's ASCII letters lowered: the key of every lookup.
    template <typename Use>
    static auto WithFolded(QByteArrayView token, Use&& use);
    // Ascending order of folded tokens.
    static bool FoldedLess(QByteArrayView a, QByteArrayView b);

protected:
    static void FoldInto(QByteArrayView token, char* folded);

    TBayesTable FTokens;
};

template <typename Use>
auto TBayesBase::WithFolded(QByteArrayView token, Use&& use)
{
    TTokenScratch folded(token.size());
    FoldInto(token, folded.Data());
    return use(QByteArrayView(folded.Data(), token.size()));
}

class TBayesDB;

// A token as a score weighs it: trunc(p * 100000000), how far that is from
// one half, the folded token.
struct TBayesEvidence {
    qint64 Value;
    qint64 Extremity;
    QByteArrayView Key;
};

// One tokenized message; the controller keeps one and refills it for each
// learn, unlearn and classify.
class TBayesDoc : public TBayesBase {
public:
    // Weight of the good-mail probability in ScoreDocument.
    double Bias = 2.0;

    // Counts the tokens of a text (lowered, bytes cut to 7 bits, runs of 21).
    void TokenizeBody(QByteArrayView text);
    // Counts the tokens of a message as learning adds them and a score weighs
    // them, in one list: those of its header lines, each behind the
    // upper-cased name of its header ("SUBJECT-cheap"; folded lines keep the
    // name above them), then those of its body lines, taken as one text with
    // each line ended by CR LF, without joining them (a huge body is not
    // copied).
    void TokenizeMessage(const QByteArrayList& headerLines, const QByteArrayList& bodyLines);
    // A word of 3 to 40 characters, split at characters no token holds;
    // pieces of 3 or more are counted.
    void AddWord(QByteArrayView word);
    void AddToken(QByteArrayView token);
    // Keeps room for as many tokens as the last text had: the next is alike.
    void Clear() { FTokens.Clear(); }

    // Junk probability of the document, 0 to 1; 0.5 when nothing tells.
    double ScoreDocument(const TBayesDB& good, const TBayesDB& junk) const;

private:
    void CountKey(QByteArrayView key, QByteArrayView spelling);
    void AddBodyRun(QByteArrayView run);
    void AddHeaderLines(const QByteArrayList& lines);
    void AddBodyLines(const QByteArrayList& lines);

    // Room a score reuses from one message to the next.
    mutable std::vector<const TBayesTable::TEntry*> FScored;
    mutable std::vector<TBayesEvidence> FEvidence;
    // Room the header tokenizer reuses from one line to the next.
    QByteArray FHeaderPrefix;
    QByteArray FHeaderKey; // the prefix lowered
};

// A header name whose tokens are not counted (given as a tokenizer prefix).
bool IsIgnoredHeader(QByteArrayView prefix);

// One word database file ("DBGood.ini", "DBSpam.ini").
class TBayesDB : public TBayesBase {
public:
    // Makes the folder of the file when missing and reads the file when it
    // exists. A file that exists but cannot be read leaves LoadError set.
    explicit TBayesDB(const QString& fileName);

    const QString FileName;
    // Sum of all stored counts.
    double Total() const { return FTotal; }
    // Nothing learnt or unlearnt since it was loaded or last saved.
    bool Unchanged() const { return FUnchanged; }
    // Why the file could not be read; empty when it loaded.
    const QString& LoadError() const { return FLoadError; }
    // Lines of the file that did not load (no "=", empty token, no count).
    int DroppedLines() const { return FDroppedLines; }

    void AddDocument(const TBayesDoc& document) { MergeDocument(document, 1); }
    void RemoveDocument(const TBayesDoc& document) { MergeDocument(document, -1); }
    // Writes the file when something changed. Fails, leaving the file as it
    // is, when it could not be read at load or could not be written.
    bool Save(QString* error);

    // 0.0001 while the database is (nearly) empty; 0 for an absent token.
    double CountOf(QByteArrayView token) const;
    double TokenProbability(QByteArrayView token) const;
    // Both of the above for a run of lookups with nothing learnt in between
    // (a message's score), read from the database as it stands.
    class TReader {
    public:
        explicit TReader(const TBayesDB& database) : Tokens(database.FTokens), FTotal(database.FTotal) {}

        // Both of the above in one lookup, by folded key and its hash. Inline:
        // a message's every token asks both databases.
        void CountAndProbabilityOfFolded(QByteArrayView key, size_t hash, double& count, double& probability) const
        {
            if (FTotal < kEmpty) {
                count = probability = kEmpty;
                return;
            }
            const TBayesTable::TEntry* entry = Tokens.Find(key, hash);
            count = entry ? entry->Count : 0;
            probability = entry ? entry->Count / FTotal : 0;
        }

        const TBayesTable::TReader Tokens;

    private:
        double FTotal;
    };

    // The file's text and its lines.
    QByteArray FileText() const;
    static QByteArray FormatCount(float count);
    // A count as written ("12", "1.25", ".5", also "1,5"); false when it does not parse.
    static bool ParseCount(QByteArrayView text, float& count);

private:
    static constexpr double kEmpty = 0.0001;

    void Load();
    void LoadText(QByteArrayView text);
    void LoadLine(QByteArrayView line);
    void MergeDocument(const TBayesDoc& document, float weight);

    double FTotal = 0;
    bool FUnchanged = true;
    QString FLoadError;
    int FDroppedLines = 0;
};
