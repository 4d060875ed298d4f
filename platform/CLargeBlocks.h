// How the C library places large blocks in a long-running process.
#pragma once

// Blocks of LargeBlockSize bytes or more get pages of their own, returned to
// the system when freed. By default the C library raises that limit to the
// size of every large block freed, so the window system's frame copies of a
// few megabytes, made and freed at every paint, move into the shared heap,
// where the holes they leave stay resident and the heap grows for as long
// as the program runs. Call once, before the first window.
void KeepLargeBlocksMapped();

inline constexpr long LargeBlockSize = 256 * 1024;
