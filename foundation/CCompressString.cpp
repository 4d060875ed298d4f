/*
 * Turns a text into one zlib stream by way of UTF-8 and back again, in memory and in one call each
 * way. Failure in either direction shows as an empty result, so a caller that expands cannot tell
 * it from a text that was empty.
 */
#include "foundation/CCompressString.h"

#include "foundation/CCodePages.h"

#include <zlib.h>

namespace {

constexpr qsizetype kMaxExpanded = 256 * 1024 * 1024;

} // namespace

QByteArray CompressString(const QString& Text)
{
    const QByteArray plain = Text.toUtf8();
    // The bound covers the worst case, so compress2 cannot run out of room; it then puts the true
    // length in size.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
                  static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION) != Z_OK)
        return QByteArray();
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

QString DecompressString(const QByteArray& Bytes)
{
    if (Bytes.isEmpty())
        return QString();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return QString();
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.constData()));
    zs.avail_in = static_cast<uInt>(Bytes.size());
    QByteArray out;
    char chunk[65536];
    int result = Z_OK;
    // A stream cut short ends the loop too: inflate reports an error once it can make no progress,
    // and the partial text is dropped.
    while (result == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof(chunk);
        result = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, static_cast<qsizetype>(sizeof(chunk) - zs.avail_out));
        // Checked after each chunk, so out passes the limit by at most 65536 bytes.
        if (out.size() > kMaxExpanded)
            result = Z_MEM_ERROR;
    }
    inflateEnd(&zs);
    // Texts of old versions were 8-bit text in the system code page.
    return result == Z_STREAM_END ? CodePages::DecodeUtf8OrSystem(out) : QString();
}
