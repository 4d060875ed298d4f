#include "foundation/CRandom.h"

#include <QRandomGenerator>

#include <atomic>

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
    std::atomic_ref(RandSeed()).store(QRandomGenerator::system()->generate(), std::memory_order_relaxed);
}

uint32_t Random(uint32_t range)
{
    // Workers draw too (ids of the messages a check or a send files, side by
    // side): each draw takes its own step of the sequence, never another
    // thread's as well.
    std::atomic_ref state(RandSeed());
    uint32_t seed = state.load(std::memory_order_relaxed);
    uint32_t next;
    do
        next = seed * 134775813u + 1u;
    while (!state.compare_exchange_weak(seed, next, std::memory_order_relaxed));
    return static_cast<uint32_t>((static_cast<uint64_t>(next) * range) >> 32);
}

} // namespace SorlaRandom
