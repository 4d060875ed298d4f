#include "foundation/CRandom.h"

#include <QDateTime>

namespace SorlaRandom {

uint32_t& RandSeed()
{
    static uint32_t seed = 0;
    return seed;
}

void Randomize()
{
    RandSeed() = static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
}

uint32_t Random(uint32_t range)
{
    uint32_t& seed = RandSeed();
    seed = seed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(seed) * range) >> 32);
}

} // namespace SorlaRandom
