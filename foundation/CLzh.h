// The LZSS coder behind the cipher's LZ mode: a 4096-byte window, matches of 3
// to 18 bytes as 12-bit position and 4-bit length, eight items per flag byte,
// binary search trees over the window kept shallow by splaying. No header, no
// checksum; the data end where the bytes end.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

class TLzhCoder {
public:
    static constexpr int kBufferSize = 262144;

    // Fills buffer with up to kBufferSize bytes; 0 ends the input.
    using ReadCallback = std::function<int(uint8_t* buffer)>;
    // Takes count bytes; called whenever the output buffer is full and once at
    // the end with the rest (possibly nothing). May throw to abandon the run.
    using WriteCallback = std::function<void(const uint8_t* buffer, int count)>;

    // Allocates the buffers and the work area; false when that fails.
    bool LzhInit();
    void LzhPack(const ReadCallback& read, const WriteCallback& write);
    void LzhUnpack(const ReadCallback& read, const WriteCallback& write);
    void LzhDone();

private:
    static constexpr int N = 4096;   // window
    static constexpr int F = 18;     // longest match
    static constexpr int NIL = N;

    bool Begin(const ReadCallback& read, const WriteCallback& write);
    int GetByte();
    void PutByte(uint8_t c);
    void Flush();
    void InsertNode(int r);
    void DeleteNode(int p);
    void Splay(int x);
    void Rotate(int x);
    void Replace(int oldChild, int newChild);

    std::vector<uint8_t> FIn, FOut;
    std::vector<uint8_t> FText;      // ring plus F - 1 mirror bytes
    std::vector<int32_t> FLeft, FRight, FDad;
    int FInPos = 0, FInCount = 0, FOutPos = 0;
    int FMatchPosition = 0, FMatchLength = 0, FSteps = 0;
    const ReadCallback* FRead = nullptr;
    const WriteCallback* FWrite = nullptr;
};
