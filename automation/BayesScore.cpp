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

struct TEvidence {
    qint64 Value; // trunc(p * 100000000)
    QByteArrayView Key;
};

qint64 Extremity(const TEvidence& e) { return std::abs(kHalf - e.Value); }

// Farthest from 0.5 first; equally far ones by ascending token, so the cut at
// twenty is the same every time.
bool CompareExtremity(const TEvidence& a, const TEvidence& b)
{
    const qint64 ea = Extremity(a);
    const qint64 eb = Extremity(b);
    if (ea != eb)
        return ea > eb;
    return TBayesBase::FoldedLess(a.Key, b.Key);
}

double TokenEvidence(QByteArrayView key, size_t hash, const TBayesDB& good, const TBayesDB& junk, double bias)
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

double TBayesDoc::ScoreDocument(const TBayesDB& good, const TBayesDB& junk) const
{
    if (FTokens.IsEmpty())
        return 0.5;
    std::vector<TEvidence> evidence;
    evidence.reserve(size_t(FTokens.Size()));
    FTokens.ForEach([&](const TBayesTable::TEntry& entry) {
        const QByteArrayView key = FTokens.Key(entry);
        evidence.push_back({qint64(std::trunc(TokenEvidence(key, entry.Hash, good, junk, Bias) * kScale)), key});
    });
    const auto n = std::min<size_t>(kTellingTokens, evidence.size());
    std::partial_sort(evidence.begin(), evidence.begin() + n, evidence.end(), CompareExtremity);
    double p = 1;
    double q = 1;
    for (size_t i = 0; i < n; ++i) {
        const double value = std::clamp(double(evidence[i].Value) / kScale, kLowest, kHighest);
        p *= value;
        q *= 1 - value;
    }
    return p + q == 0 ? 0.5 : p / (p + q);
}
