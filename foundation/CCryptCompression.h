// The cipher's compression modes as pipelines from a byte source to a byte
// sink, so files of any size pass through bounded buffers:
//   Z  - blocks of 1048576 bytes, each [LE32 length][LE32 compressed length]
//        and one zlib stream at level 9;
//   LZ - one continuous stream of the LZSS coder.
#pragma once
#include <QByteArray>
#include <functional>

enum class CompressType { none, Z, LZ };

namespace CryptCompression {

inline constexpr int kZBlockSize = 1048576;

// Reads up to max bytes into buffer; 0 at the end. Throws on failure.
using Source = std::function<qsizetype(char* buffer, qsizetype max)>;
// Takes the bytes; throws on failure.
using Sink = std::function<void(const char* data, qsizetype count)>;
using BlockDone = std::function<void()>;
// At least how many bytes the source still holds; lets a Z header that claims
// more be refused before its buffer is allocated.
using Remaining = std::function<qint64()>;

// With atLeastOneBlock, an empty input still gives one Z block of length 0 (the
// memory form); files give no block for an empty input.
void Compress(CompressType mode, const Source& source, const Sink& sink, bool atLeastOneBlock,
              const BlockDone& blockDone);
// Throws ECryptLibError "TCryptLib: ZLib decompression error" for a bad Z block
// (a header beyond the limits, or beyond remaining when given, is refused
// before anything is allocated).
void Expand(CompressType mode, const Source& source, const Sink& sink, const BlockDone& blockDone,
            const Remaining& remaining = nullptr);

} // namespace CryptCompression
