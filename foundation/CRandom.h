// The program-wide pseudo-random generator. The cipher depends on its exact
// sequence, so the recurrence must never change.
#pragma once
#include <cstdint>

namespace SorlaRandom {

// The 32-bit state; the cipher seeds it directly for its key stream.
uint32_t& RandSeed();

// Seeds the state from the system's random source, which differs for every
// process; called once at start-up.
void Randomize();

// Advances the state (S = S * 134775813 + 1) and returns the upper 32 bits of S * range.
uint32_t Random(uint32_t range);

} // namespace SorlaRandom
