// The junk probability of a document: the twenty tokens farthest from 0.5,
// combined.
#include "automation/Bayes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTellingTokens = 20;
constexpr double kScale = 100000000.0;
constexpr qint64 kHalf = 50000000;
constexpr double kLowest = 0.0001;
constexpr double kHighest = 0.9999;
// A token seen fewer times than this (good mail counted twice) says nothing.
constexpr double kMinEvidence = 5;
constexpr double kGoodWeight = 2;

// Farthest from 0.5 first; equally far ones by ascending token, so the cut at
// twenty is the same every time. A type of its own, not a function pointer:
// the selection and the sort then compare inline.
struct TMoreExtreme {
    bool operator()(const TBayesEvidence& a, const TBayesEvidence& b) const
    {
        if (a.Extremity != b.Extremity)
            return a.Extremity > b.Extremity;
        return TBayesBase::FoldedLess(a.Key, b.Key);
    }
};

double TokenEvidence(QByteArrayView key, size_t hash, const TBayesDB::TReader& good, const TBayesDB::TReader& junk,
                     double bias)
{
    double g = 0, pg = 0, s = 0, pj = 0;
    good.CountAndProbabilityOfFolded(key, hash, g, pg);
    junk.CountAndProbabilityOfFolded(key, hash, s, pj);
    if (!(kGoodWeight * g + s > kMinEvidence))
        return 0.5;
    if (pj + pg == 0)
        return 0.5;
    // Only a bias of 0 or below can leave [0, 1]; keep it a probability.
    const double p = pj / (pj + bias * pg);
    return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.5;
}

} // namespace

double TBayesDoc::ScoreDocument(const TBayesDB& goodDatabase, const TBayesDB& junkDatabase) const
{
    const TBayesDB::TReader good(goodDatabase);
    const TBayesDB::TReader junk(junkDatabase);
    if (FTokens.IsEmpty())
        return 0.5;
    std::vector<const TBayesTable::TEntry*>& tokens = FScored;
    tokens.clear();
    FTokens.ForEach([&](const TBayesTable::TEntry& entry) { tokens.push_back(&entry); });
    // The lookups wait on memory: the slots of tokens far ahead are asked for
    // early, and the records of nearer ones once their slots are in, so the
    // waits overlap.
    constexpr size_t kSlotAhead = 16;
    constexpr size_t kRecordAhead = 8;
    std::vector<TBayesEvidence>& evidence = FEvidence;
    evidence.clear();
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i + kSlotAhead < tokens.size()) {
            good.Tokens.Prefetch(tokens[i + kSlotAhead]->Hash);
            junk.Tokens.Prefetch(tokens[i + kSlotAhead]->Hash);
        }
        if (i + kRecordAhead < tokens.size()) {
            good.Tokens.PrefetchRecord(tokens[i + kRecordAhead]->Hash);
            junk.Tokens.PrefetchRecord(tokens[i + kRecordAhead]->Hash);
        }
        const QByteArrayView key = FTokens.Key(*tokens[i]);
        const auto value = qint64(std::trunc(TokenEvidence(key, tokens[i]->Hash, good, junk, Bias) * kScale));
        // A token of exactly 0.5 halves both products below, which leaves
        // their ratio as it is; and it ranks after every other token.
        if (value != kHalf)
            evidence.push_back({value, std::abs(kHalf - value), key});
    }
    if (evidence.empty())
        return 0.5;
    // The order is total (no two keys alike), so the twenty are the same as a
    // full sort's, in the same order.
    const auto n = std::min<size_t>(kTellingTokens, evidence.size());
    std::nth_element(evidence.begin(), evidence.begin() + n - 1, evidence.end(), TMoreExtreme());
    std::sort(evidence.begin(), evidence.begin() + n, TMoreExtreme());
    double p = 1;
    double q = 1;
    for (size_t i = 0; i < n; ++i) {
        const double value = std::clamp(double(evidence[i].Value) / kScale, kLowest, kHighest);
        p *= value;
        q *= 1 - value;
    }
    return p + q == 0 ? 0.5 : p / (p + q);
}
