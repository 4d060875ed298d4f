// The typed-value stream of ".idb" index files: one tag byte, then its payload,
// integers little-endian. Writing goes through a 64 KB buffer.
#pragma once
#include "foundation/CDateTime.h"
#include "mail/model/CIndexText.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <atomic>
#include <stdexcept>
#include <utility>

class QIODevice;

enum TIndexTag : quint8 {
    itEndOfList = 0, itBeginList = 1, itInt8 = 2, itInt16 = 3, itInt32 = 4, itExtended = 5,
    itShortText = 6, itIdent = 7, itFalse = 8, itTrue = 9, itBinary = 10, itSet = 11,
    itLongText = 12, itNil = 13, itCollection = 14, itSingle = 15, itCurrency = 16,
    itDate = 17, itWideText = 18, itInt64 = 19, itUtf8Text = 20,
};

// A value that is missing, cut short or of the wrong kind.
class EIndexFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIndexValueWriter {
public:
    explicit TIndexValueWriter(QIODevice& device);
    // Values kept in memory alone, for TakeBytes.
    TIndexValueWriter() = default;
    ~TIndexValueWriter();

    void WriteListBegin() { WriteTag(itBeginList); }
    void WriteListEnd() { WriteTag(itEndOfList); }
    void WriteInteger(qint32 value);
    void WriteBoolean(bool value) { WriteTag(value ? itTrue : itFalse); }
    void WriteDate(TDateTime value);
    void WriteText(const QString& value);
    void WriteText(const TIndexText& value);
    // The text value of ASCII bytes, as WriteText writes the same characters.
    void WriteAscii(QByteArrayView ascii);
    // Room for about bytes more, made at once (in huge pages when large)
    // rather than doubled again and again as a writer without a device fills.
    void Reserve(qsizetype bytes);
    // Sends the buffer to the device; false once any write failed.
    bool Flush();
    bool Ok() const { return FOk; }
    // What a writer without a device holds.
    QByteArray TakeBytes() { return std::exchange(FBuffer, QByteArray()); }

private:
    void WriteTag(TIndexTag tag) { FBuffer.append(char(tag)); FlushIfFull(); }
    void WriteRaw(const void* data, qsizetype size);
    void FlushIfFull();

    QIODevice* FDevice = nullptr;
    QByteArray FBuffer;
    bool FOk = true;
};

// The text value of the index form: tag, length and bytes.
void AppendTextValue(QByteArray& out, const QString& text);
// The same of a text known to be ASCII, from its bytes.
void AppendAsciiValue(QByteArray& out, QByteArrayView ascii);

// Room for the texts of one large index, shared by the threads decoding it:
// each takes a chunk at a time, so the texts lie side by side in huge pages
// (a fault per 2 MB instead of per 4 KB) and go back to the system in one
// piece with the last of them. Sized for the most the index can hold; only
// the chunks taken are ever filled.
class TIndexTextArena {
public:
    explicit TIndexTextArena(qsizetype indexBytes);
    TIndexTextArena(const TIndexTextArena&) = delete;
    TIndexTextArena& operator=(const TIndexTextArena&) = delete;

    // The next chunk [first, end) of the characters or of the bytes, the
    // whole room held in block; false when none is left. Any thread.
    bool TakeChars(QString::DataPointer& block, qsizetype& first, qsizetype& end);
    bool TakeBytes(QByteArray& block, qsizetype& first, qsizetype& end);

private:
    QString::DataPointer FChars;
    QByteArray FBytes;
    std::atomic<qsizetype> FCharsTaken = 0;
    std::atomic<qsizetype> FBytesTaken = 0;
};

// The references to a block that the texts made in it hold, added to its
// count many at a time: threads sharing an arena would otherwise meet on
// that count at every text. The spare ones go back before the block is let go.
class TBlockReferences {
public:
    void Take(QArrayData* block);
    void GiveBack(QArrayData* block);

private:
    int FSpare = 0;
};

// Room for the texts read from many records, saving an allocation per text:
// ASCII texts become QStrings sharing blocks of characters (each holding a
// reference to its block, which goes with its last text), and stored values
// share blocks of bytes. One reader's, not shared between threads; its
// blocks are chunks of the arena when it is given one, while the arena lasts.
class TIndexTextBlocks {
public:
    TIndexTextBlocks() = default;
    explicit TIndexTextBlocks(TIndexTextArena* arena) : FArena(arena) {}
    TIndexTextBlocks(const TIndexTextBlocks&) = delete;
    TIndexTextBlocks& operator=(const TIndexTextBlocks&) = delete;
    ~TIndexTextBlocks();

    QString Latin1(const char* text, qsizetype size);
    // Any text moved into the blocks; an empty one, or one too large to
    // share a block, stays as it is.
    void Keep(QString& text);
    void Keep(TIndexText& text);
    TIndexText Stored(const char* value, qsizetype size);
    // Stored values are left in file, whose bytes are read from start on:
    // they are read from it when asked for, not copied.
    void LeaveStoredIn(QExplicitlySharedDataPointer<const TIndexFileValues> file, const char* start);

private:
    void NextChars(qsizetype size);
    void NextBytes(qsizetype size);

    TIndexTextArena* FArena = nullptr;
    QExplicitlySharedDataPointer<const TIndexFileValues> FFile;
    const char* FFileStart = nullptr;
    QString::DataPointer FChars;
    qsizetype FCharsUsed = 0;
    qsizetype FCharsEnd = 0;
    TBlockReferences FCharReferences;
    QByteArray FBytes;
    qsizetype FBytesUsed = 0;
    qsizetype FBytesEnd = 0;
    TBlockReferences FByteReferences;
};

// Parses in place over the bytes of a whole index (or one record of it) in
// memory: no system call, allocation or copy per value, and a hostile length
// allocates nothing. Texts go to blocks when given.
class TIndexValueReader {
public:
    TIndexValueReader(const char* data, qsizetype size, TIndexTextBlocks* blocks = nullptr)
        : FCur(data), FEnd(data + size), FBlocks(blocks)
    {
    }

    // The next tag without taking it; -1 at the end of the bytes.
    int NextTag() const { return FCur < FEnd ? quint8(*FCur) : -1; }
    bool AtEnd() const { return FCur >= FEnd; }
    // Where the next value starts.
    const char* Position() const { return FCur; }
    void ReadListBegin() { Expect(itBeginList); }
    void ReadListEnd() { Expect(itEndOfList); }
    qint32 ReadInteger();
    bool ReadBoolean();
    TDateTime ReadDate();
    QString ReadText();
    // The same, answering a copy of likely (no new text) when the stored text
    // equals it: entries repeat their account, recipient and size texts.
    QString ReadText(const QString& likely);
    // A text read only to be looked at: never put in the shared blocks,
    // where its room would stay taken as long as the block lives.
    QString ReadPassingText();
    // A text left as its stored value.
    TIndexText ReadStoredText();
    // Takes one value of any kind, lists with their content.
    void SkipValue() { SkipValue(0); }

private:
    void SkipValue(int depth);
    void Expect(TIndexTag tag)
    {
        if (ReadByte() != tag)
            throw EIndexFormatError("unexpected value in index");
    }
    quint8 ReadByte() { return quint8(*Take(1)); }
    const char* Take(qint64 count)
    {
        if (count < 0 || count > FEnd - FCur)
            throw EIndexFormatError("index ends inside a value");
        const char* at = FCur;
        FCur += count;
        return at;
    }
    template <typename T> T ReadLE() { return qFromLittleEndian<T>(Take(sizeof(T))); }
    QString ReadByteText(qint64 count, const QString& likely);

    const char* FCur;
    const char* FEnd;
    TIndexTextBlocks* FBlocks;
};
