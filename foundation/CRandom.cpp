#include "foundation/CRandom.h"

#include <QRandomGenerator>

namespace SorlaRandom {

uint32_t& RandSeed()
{
    static uint32_t seed = 0;
    return seed;
}

void Randomize()
{
    // Not the clock alone: two starts within one millisecond, or two users
    // starting at once, would draw the same boundaries and ids.
    RandSeed() = QRandomGenerator::system()->generate();
}

uint32_t Random(uint32_t range)
{
    uint32_t& seed = RandSeed();
    seed = seed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(seed) * range) >> 32);
}

} // namespace SorlaRandom
