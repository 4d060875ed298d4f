/*
 * Moves bytes from a source to a sink, copied as they are, as framed zlib blocks or through the
 * LZH coder, with one buffer's worth in memory at a time. Compress and Expand only choose the
 * route; the helpers pull from the source until it ends and push each result on at once. Output
 * already given to the sink is not taken back when a later block fails, so a caller must discard
 * it when an exception arrives.
 */
#include "foundation/CCryptCompression.h"

#include "foundation/CCryptError.h"
#include "foundation/CLzh.h"

#include <QtEndian>

#include <cstring>
#include <zlib.h>

namespace CryptCompression {

namespace {

const QString kZError = QStringLiteral("TCryptLib: ZLib decompression error");

// Reads exactly count bytes unless the source ends first; returns how many.
qsizetype ReadFull(const Source& source, char* buffer, qsizetype count)
{
    qsizetype done = 0;
    while (done < count) {
        qsizetype n = source(buffer + done, count - done);
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

void CompressZ(const Source& source, const Sink& sink, bool atLeastOneBlock, const BlockDone& blockDone)
{
    QByteArray block(kZBlockSize, Qt::Uninitialized);
    // The 8 extra bytes hold the block's header, so header and stream reach the sink in one call.
    QByteArray packed(static_cast<qsizetype>(compressBound(kZBlockSize)) + 8, Qt::Uninitialized);
    bool any = false;
    for (;;) {
        const qsizetype n = ReadFull(source, block.data(), kZBlockSize);
        // An input of exactly 1048576 bytes gives one full block, then reads 0 here and stops
        // without an empty block after it.
        if (n == 0 && (any || !atLeastOneBlock))
            break;
        // Set anew for each block, because compress2 replaces the room available with the length
        // it used.
        uLongf size = compressBound(kZBlockSize);
        if (compress2(reinterpret_cast<Bytef*>(packed.data() + 8), &size,
                      reinterpret_cast<const Bytef*>(block.constData()), static_cast<uLong>(n),
                      Z_BEST_COMPRESSION) != Z_OK)
            throw ECryptLibError(QStringLiteral("TCryptLib: ZLib compression error"));
        qToLittleEndian<quint32>(static_cast<quint32>(n), packed.data());
        qToLittleEndian<quint32>(static_cast<quint32>(size), packed.data() + 4);
        sink(packed.constData(), 8 + static_cast<qsizetype>(size));
        any = true;
        if (blockDone)
            blockDone();
        // ReadFull comes back short only at the end of the source, so no further read is needed.
        if (n < kZBlockSize)
            break;
    }
}

void ExpandZ(const Source& source, const Sink& sink, const BlockDone& blockDone, const Remaining& remaining)
{
    // The largest compressed form a valid block can have.
    const quint32 maxPacked = static_cast<quint32>(compressBound(kZBlockSize));
    QByteArray packed;
    QByteArray block;
    for (;;) {
        char header[8];
        const qsizetype got = ReadFull(source, header, 8);
        // The end of the source is accepted only between blocks; a header or a body cut short is
        // an error.
        if (got == 0)
            return;
        if (got < 8)
            throw ECryptLibError(kZError);
        const quint32 length = qFromLittleEndian<quint32>(header);
        const quint32 packedLength = qFromLittleEndian<quint32>(header + 4);
        if (length > static_cast<quint32>(kZBlockSize) || packedLength > maxPacked
            || (remaining && packedLength > remaining()))
            throw ECryptLibError(kZError);
        packed.resize(packedLength);
        if (ReadFull(source, packed.data(), packedLength) != static_cast<qsizetype>(packedLength))
            throw ECryptLibError(kZError);
        // The spare byte exposes a stream longer than its header claims: with length 100, a stream
        // of 101 bytes fits but gives size 101 and is refused, and a longer one fails in
        // uncompress. It also leaves a block of length 0 some room to expand into.
        block.resize(static_cast<qsizetype>(length) + 1);
        uLongf size = length + 1;
        if (uncompress(reinterpret_cast<Bytef*>(block.data()), &size, reinterpret_cast<const Bytef*>(packed.constData()),
                       packedLength) != Z_OK
            || size != length)
            throw ECryptLibError(kZError);
        sink(block.constData(), static_cast<qsizetype>(length));
        if (blockDone)
            blockDone();
    }
}

void RunLz(bool pack, const Source& source, const Sink& sink)
{
    TLzhCoder coder;
    if (!coder.LzhInit())
        throw ECryptLibError(QStringLiteral("TCryptLib: LZH init error"));
    auto read = [&](uint8_t* buffer) {
        // The coder gets a full buffer until the source ends, then the shorter count, and 0 after
        // that.
        return static_cast<int>(ReadFull(source, reinterpret_cast<char*>(buffer), TLzhCoder::kBufferSize));
    };
    auto write = [&](const uint8_t* buffer, int count) {
        if (count > 0)
            sink(reinterpret_cast<const char*>(buffer), count);
    };
    if (pack)
        coder.LzhPack(read, write);
    else
        coder.LzhUnpack(read, write);
}

void Copy(const Source& source, const Sink& sink)
{
    QByteArray buffer(65536, Qt::Uninitialized);
    // A short read is passed on as it is; only 0 or a negative count ends the copy.
    for (qsizetype n; (n = source(buffer.data(), buffer.size())) > 0;)
        sink(buffer.constData(), n);
}

} // namespace

void Compress(CompressType mode, const Source& source, const Sink& sink, bool atLeastOneBlock,
              const BlockDone& blockDone)
{
    // atLeastOneBlock and blockDone matter to Z alone: the other two modes have no blocks and
    // never call blockDone.
    switch (mode) {
    case CompressType::none: Copy(source, sink); break;
    case CompressType::Z: CompressZ(source, sink, atLeastOneBlock, blockDone); break;
    case CompressType::LZ: RunLz(true, source, sink); break;
    }
}

void Expand(CompressType mode, const Source& source, const Sink& sink, const BlockDone& blockDone,
            const Remaining& remaining)
{
    switch (mode) {
    case CompressType::none: Copy(source, sink); break;
    case CompressType::Z: ExpandZ(source, sink, blockDone, remaining); break;
    case CompressType::LZ: RunLz(false, source, sink); break;
    }
}

} // namespace CryptCompression
