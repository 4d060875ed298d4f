/*
 * Keeps texts in their stored index form and decodes them on demand. A text is a range either of
 * bytes in memory or of a file held open; the first look at its value reads a file's range into
 * memory, and the text then lets go of the file. Decoding goes through the value reader, and its
 * result is not kept.
 */
#include "mail/model/CIndexText.h"

#include "mail/model/CIndexValues.h"

#include <atomic>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Files held at once: each costs a handle of the process's few.
constexpr int kMostFilesHeld = 32;
std::atomic<int> FilesHeld{0};

bool IsTextTag(char tag)
{
    return tag == itShortText || tag == itLongText || tag == itUtf8Text || tag == itWideText;
}

} // namespace

QExplicitlySharedDataPointer<const TIndexFileValues> TIndexFileValues::Hold(int handle)
{
    if (handle < 0)
        return {};
    // The place is counted before the handle is made, so threads arriving together cannot pass the
    // limit. Both failures below give it back, and the destructor does so for a held file.
    if (++FilesHeld > kMostFilesHeld) {
        --FilesHeld;
        return {};
    }
    const int own = fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        --FilesHeld;
        return {};
    }
    return QExplicitlySharedDataPointer<const TIndexFileValues>(new TIndexFileValues(own));
}

TIndexFileValues::~TIndexFileValues()
{
    ::close(FHandle);
    --FilesHeld;
}

QByteArray TIndexFileValues::Read(qint64 start, qsizetype size) const
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype done = 0; done < size;) {
        // pread takes its own offset, so texts sharing the file do not move each other's position;
        // a short read goes round again for the rest.
        const ssize_t read = ::pread(FHandle, bytes.data() + done, size_t(size - done), off_t(start + done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return QByteArray();
        done += read;
    }
    if (size == 0 || !IsTextTag(bytes.front()))
        return QByteArray();
    TIndexValueReader r(bytes.constData(), bytes.size());
    try {
        r.SkipValue();
    } catch (const EIndexFormatError&) {
        return QByteArray();
    }
    // The value must fill its range exactly: bytes left over mean that size does not belong to
    // this value.
    return r.AtEnd() ? bytes : QByteArray();
}

TIndexText::TIndexText(const QString& text)
{
    if (text.isEmpty())
        return;
    // Tag, length and the characters: an ASCII text in one allocation.
    FBytes.reserve(text.size() + 5);
    AppendTextValue(FBytes, text);
    FSize = FBytes.size();
}

TIndexText::TIndexText(QByteArray index, qsizetype start, qsizetype size)
    : FBytes(std::move(index)), FStart(start), FSize(size)
{
}

TIndexText::TIndexText(QExplicitlySharedDataPointer<const TIndexFileValues> file, qsizetype start, qsizetype size)
    : FFile(std::move(file)), FStart(start), FSize(size)
{
}

void TIndexText::ReadFromFile() const
{
    FBytes = FFile->Read(FStart, FSize);
    FFile.reset();
    FStart = 0;
    FSize = FBytes.size();
}

TIndexText TIndexText::FromAscii(QByteArrayView ascii)
{
    TIndexText text;
    if (ascii.isEmpty())
        return text;
    text.FBytes.reserve(ascii.size() + 5);
    AppendAsciiValue(text.FBytes, ascii);
    text.FSize = text.FBytes.size();
    return text;
}

QString TIndexText::Text() const
{
    const QByteArrayView value = Value();
    if (value.isEmpty())
        return QString();
    TIndexValueReader r(value.data(), value.size());
    return r.ReadText();
}

bool TIndexText::isEmpty() const
{
    // An empty value is its tag and length alone: five bytes at most.
    return FSize <= 5 && Text().isEmpty();
}
