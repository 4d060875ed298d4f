// ASCII case without the locale: a byte at a time, or eight bytes at a time
// for short keys read in bulk (junk tokens, header names).
#pragma once
#include <QtGlobal>

// 'A' to 'Z' lowered; every other byte, those from 0x80 on too, as it is.
inline char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// Each byte of word from 'A' to 'Z' lowered; every other byte, those from
// 0x80 on too, kept as it is.
inline quint64 LowerAsciiWord(quint64 word)
{
    constexpr quint64 kEach = 0x0101010101010101ull;
    const quint64 low7 = word & 0x7F7F7F7F7F7F7F7Full;
    // A byte's top bit, of each sum: its low seven bits are from 'A' on, and past 'Z'.
    const quint64 fromA = low7 + (0x80 - 'A') * kEach;
    const quint64 pastZ = low7 + (0x80 - 'Z' - 1) * kEach;
    const quint64 upper = fromA & ~pastZ & ~word & 0x80 * kEach; // not a byte from 0x80 on
    return word | upper >> 2; // 0x80 >> 2 is the case bit 0x20
}
