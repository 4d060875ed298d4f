/*
 * Packs and unpacks byte streams that are pulled and pushed through callbacks. LzhInit must come
 * first; then each run starts with Begin, moves its bytes through GetByte and PutByte, and ends
 * with Flush. Both directions start from a zeroed ring with the write index at N - F, and matches
 * are stored as absolute ring positions, so the two must stay in step. Only packing uses the
 * search trees: InsertNode adds the string at r and leaves its best match in FMatchPosition and
 * FMatchLength, and DeleteNode removes strings about to be overwritten.
 */
#include "foundation/CLzh.h"

#include <algorithm>
#include <new>

bool TLzhCoder::LzhInit()
{
    try {
        FIn.resize(kBufferSize);
        FOut.resize(kBufferSize);
        FText.resize(N + F - 1);
        FLeft.resize(N + 1);
        // Slots 0 to N - 1 are window positions, N is NIL, and N + 1 to N + 256 are the tree
        // roots, one for each first byte. Roots use the right link only, so FLeft needs no room
        // for them.
        FRight.resize(N + 257);
        FDad.resize(N + 1);
    } catch (const std::bad_alloc&) {
        // Frees what was already allocated, so that Begin finds FIn empty and refuses to run.
        LzhDone();
        return false;
    }
    return true;
}

void TLzhCoder::LzhDone()
{
    for (auto* v : {&FIn, &FOut, &FText}) {
        v->clear();
        v->shrink_to_fit();
    }
    for (auto* v : {&FLeft, &FRight, &FDad}) {
        v->clear();
        v->shrink_to_fit();
    }
}

// A refill of 0 bytes ends the input; a later read asks the callback again.
int TLzhCoder::GetByte()
{
    if (FInPos >= FInCount) {
        FInCount = (*FRead)(FIn.data());
        FInPos = 0;
        if (FInCount <= 0) {
            FInCount = 0;
            return -1;
        }
    }
    return FIn[FInPos++];
}

void TLzhCoder::PutByte(uint8_t c)
{
    FOut[FOutPos++] = c;
    // Flushing as soon as the buffer is full keeps room for the next byte.
    if (FOutPos == kBufferSize)
        Flush();
}

void TLzhCoder::Flush()
{
    (*FWrite)(FOut.data(), FOutPos);
    FOutPos = 0;
}

// Resets the buffers and the ring for a run; false before LzhInit.
bool TLzhCoder::Begin(const ReadCallback& read, const WriteCallback& write)
{
    if (FIn.empty())
        return false;
    // These point at the caller's own objects and are valid only during the run.
    FRead = &read;
    FWrite = &write;
    FInPos = FInCount = FOutPos = 0;
    std::fill(FText.begin(), FText.end(), 0);
    return true;
}

void TLzhCoder::LzhUnpack(const ReadCallback& read, const WriteCallback& write)
{
    if (!Begin(read, write))
        return;
    int r = N - F;
    unsigned flags = 0;
    for (;;) {
        flags >>= 1;
        if ((flags & 0xFF00) == 0) {
            int f = GetByte();
            if (f < 0)
                break;
            // The upper eight ones count the items: each turn shifts one out, and after eight
            // items the high byte is empty and a new flag byte is due.
            flags = static_cast<unsigned>(f) | 0xFF00;
        }
        int c = GetByte();
        if (c < 0)
            break;
        // A set bit means a literal byte, a clear one a match of two bytes.
        if (flags & 1) {
            PutByte(static_cast<uint8_t>(c));
            FText[r] = static_cast<uint8_t>(c);
            r = (r + 1) & (N - 1);
            continue;
        }
        int d = GetByte();
        if (d < 0)
            break;
        // The high nibble of d supplies bits 8 to 11. Bytes 0xEE and 0xF2 give position 0xFEE
        // (4078) and count 2 + 3 = 5.
        int position = c | ((d & 0xF0) << 4);
        const int count = (d & 0x0F) + 3;
        // Copied byte by byte because source and target may overlap: a match starting one slot
        // behind r repeats the last byte count times.
        for (int k = 0; k < count; ++k) {
            const uint8_t b = FText[position];
            position = (position + 1) & (N - 1);
            FText[r] = b;
            r = (r + 1) & (N - 1);
            PutByte(b);
        }
    }
    Flush();
}

void TLzhCoder::LzhPack(const ReadCallback& read, const WriteCallback& write)
{
    if (!Begin(read, write))
        return;
    std::fill(FLeft.begin(), FLeft.end(), 0);
    std::fill(FRight.begin(), FRight.end(), 0);
    std::fill(FDad.begin(), FDad.end(), NIL);
    for (int i = N + 1; i < N + 257; ++i)
        FRight[i] = NIL;
    FMatchPosition = FMatchLength = FSteps = 0;

    // One flag byte plus eight items of at most two bytes make 17.
    uint8_t code[17] = {0};
    int codePos = 1;
    uint8_t mask = 1;
    // r is the start of the text to be coded and s the slot for the next input byte, F slots
    // further round the ring: (4078 + 18) & 4095 = 0.
    int s = 0;
    int r = N - F;
    int len = 0;
    for (int c; len < F && (c = GetByte()) >= 0; ++len)
        FText[r + len] = static_cast<uint8_t>(c);
    if (len == 0) {
        Flush();
        return;
    }
    // These strings start in the zeroed ring, so leading zeros in the input find a match at once.
    // r goes in last because each InsertNode overwrites the match fields.
    for (int i = 1; i <= F; ++i)
        InsertNode(r - i);
    InsertNode(r);
    while (len > 0) {
        // Near the end of the input a match can run on into old bytes behind the remaining text.
        if (FMatchLength > len)
            FMatchLength = len;
        // A match costs two bytes, so one of up to 2 saves nothing. This also keeps FMatchLength -
        // 3 within 0 to 15, which fits the nibble.
        if (FMatchLength <= 2) {
            FMatchLength = 1;
            code[0] |= mask;
            code[codePos++] = FText[r];
        } else {
            code[codePos++] = static_cast<uint8_t>(FMatchPosition);
            code[codePos++] = static_cast<uint8_t>(((FMatchPosition >> 8) << 4) | (FMatchLength - 3));
        }
        mask = static_cast<uint8_t>(mask << 1);
        if (mask == 0) {
            for (int i = 0; i < codePos; ++i)
                PutByte(code[i]);
            code[0] = 0;
            codePos = 1;
            mask = 1;
        }
        // Kept aside, because every InsertNode below sets FMatchLength anew.
        const int lastMatchLength = FMatchLength;
        int i = 0;
        // After the input has ended, GetByte asks the callback again on later turns, so it must
        // keep returning 0.
        for (int c; i < lastMatchLength && (c = GetByte()) >= 0; ++i) {
            // The node has to leave before its byte changes, as the tree is ordered by the old
            // text.
            DeleteNode(s);
            FText[s] = static_cast<uint8_t>(c);
            // The first F - 1 bytes are mirrored behind the ring, so InsertNode can read F bytes
            // from any slot without wrapping.
            if (s < F - 1)
                FText[s + N] = static_cast<uint8_t>(c);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            InsertNode(r);
        }
        // With the input used up, the window still slides over the rest of the match while len
        // shrinks to 0.
        while (i++ < lastMatchLength) {
            DeleteNode(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len)
                InsertNode(r);
        }
    }
    // The last group is written even without items: a lone flag byte 0.
    for (int i = 0; i < codePos; ++i)
        PutByte(code[i]);
    Flush();
}

// Finds the longest match for the 18 bytes at r and adds r to its tree.
void TLzhCoder::InsertNode(int r)
{
    const uint8_t* key = &FText[r];
    int p = N + 1 + key[0];
    // Makes the first step take the root's right link. The root already fixes the first byte, so
    // comparing starts at 1.
    int cmp = 1;
    FRight[r] = FLeft[r] = NIL;
    FMatchLength = 0;
    FSteps = 0;
    for (;;) {
        ++FSteps;
        int& child = cmp >= 0 ? FRight[p] : FLeft[p];
        if (child == NIL) {
            child = r;
            FDad[r] = p;
            break;
        }
        p = child;
        int i = 1;
        for (; i < F; ++i) {
            cmp = key[i] - FText[p + i];
            if (cmp != 0)
                break;
        }
        if (i > FMatchLength) {
            FMatchPosition = p;
            FMatchLength = i;
        }
        // Of two equal strings the newer stays, as it remains in the window longer. Links that are
        // NIL write to the spare slot FDad[N].
        if (i >= F) {
            // r takes the place of the equal node p, which leaves the tree.
            FDad[r] = FDad[p];
            FLeft[r] = FLeft[p];
            FRight[r] = FRight[p];
            FDad[FLeft[p]] = r;
            FDad[FRight[p]] = r;
            Replace(p, r);
            FDad[p] = NIL;
            break;
        }
    }
    // Only a long search pays for restructuring; it brings r to the top of its tree.
    if (FSteps >= 30)
        Splay(r);
}

// Points the parent of oldChild (FDad[oldChild]) at newChild instead.
void TLzhCoder::Replace(int oldChild, int newChild)
{
    const int parent = FDad[oldChild];
    if (FRight[parent] == oldChild)
        FRight[parent] = newChild;
    else
        FLeft[parent] = newChild;
}

void TLzhCoder::DeleteNode(int p)
{
    // Not in a tree, for instance because an equal string replaced it.
    if (FDad[p] == NIL)
        return;
    int q;
    if (FRight[p] == NIL) {
        q = FLeft[p];
    } else if (FLeft[p] == NIL) {
        q = FRight[p];
    } else {
        // With two children the place goes to the largest node of the left subtree, which keeps
        // the order. If that node lies deeper, its left subtree first moves up into its old place.
        q = FLeft[p];
        if (FRight[q] != NIL) {
            do
                q = FRight[q];
            while (FRight[q] != NIL);
            FRight[FDad[q]] = FLeft[q];
            FDad[FLeft[q]] = FDad[q];
            FLeft[q] = FLeft[p];
            FDad[FLeft[p]] = q;
        }
        FRight[q] = FRight[p];
        FDad[FRight[p]] = q;
    }
    FDad[q] = FDad[p];
    Replace(p, q);
    FDad[p] = NIL;
}

// Rotates x over its parent; x takes the parent's place under the grandparent
// (a root slot's right link when the grandparent is a root slot).
void TLzhCoder::Rotate(int x)
{
    const int p = FDad[x];
    const int g = FDad[p];
    // The subtree between x and p in order changes sides, so the sorting holds.
    if (FLeft[p] == x) {
        FLeft[p] = FRight[x];
        FDad[FRight[x]] = p;
        FRight[x] = p;
    } else {
        FRight[p] = FLeft[x];
        FDad[FLeft[x]] = p;
        FLeft[x] = p;
    }
    if (g > N || FRight[g] == p)
        FRight[g] = x;
    else
        FLeft[g] = x;
    FDad[p] = x;
    FDad[x] = g;
}

void TLzhCoder::Splay(int x)
{
    // x must be in a tree. Each turn lifts it by two levels, or by one when its parent is the top
    // node.
    for (;;) {
        const int p = FDad[x];
        if (p > N)
            return;
        const int g = FDad[p];
        if (g > N) {
            Rotate(x);
            return;
        }
        const bool sameSide = (FLeft[g] == p) == (FLeft[p] == x);
        if (sameSide) {
            // On a straight line the parent goes first; this is what shortens long chains.
            Rotate(p);
            Rotate(x);
        } else {
            Rotate(x);
            Rotate(x);
        }
    }
}
