// A text field of an index entry kept as its ".idb" value (tag, length,
// bytes) and decoded only when asked for. The entries of a loaded index share
// the bytes of the whole file, so opening a large mailbox converts none of
// these texts, and an entry saves back the very bytes it was read from.
#pragma once
#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>

// An index file whose text values are read only when asked for. The file
// stays open, so an index saved over it since (a save replaces the file)
// still reads as it was; a value that no longer reads as a text is empty.
class TIndexFileValues : public QSharedData {
public:
    // The file open as handle, held through a handle of its own; none when
    // many files are held already (handles are few) or it cannot be held.
    static QExplicitlySharedDataPointer<const TIndexFileValues> Hold(int handle);
    TIndexFileValues(const TIndexFileValues&) = delete;
    TIndexFileValues& operator=(const TIndexFileValues&) = delete;
    ~TIndexFileValues();

    // The text value at [start, start + size) of the file; empty when it is
    // not one whole text value.
    QByteArray Read(qint64 start, qsizetype size) const;

private:
    explicit TIndexFileValues(int handle) : FHandle(handle) {}

    int FHandle;
};

class TIndexText {
public:
    TIndexText() = default;
    // Fields are assigned texts as they were when they were QStrings.
    TIndexText(const QString& text); // NOLINT(google-explicit-constructor)
    // The value at [start, start + size) of index, which the text keeps alive.
    TIndexText(QByteArray index, qsizetype start, qsizetype size);
    // The value at [start, start + size) of file, read when first asked for.
    TIndexText(QExplicitlySharedDataPointer<const TIndexFileValues> file, qsizetype start, qsizetype size);
    // The text of ASCII bytes, as the QString of the same characters makes it.
    static TIndexText FromAscii(QByteArrayView ascii);

    QString Text() const;
    operator QString() const { return Text(); } // NOLINT(google-explicit-constructor)
    // The index value, written back unchanged.
    QByteArrayView Value() const
    {
        if (FFile)
            ReadFromFile();
        return QByteArrayView(FBytes).sliced(FStart, FSize);
    }

    // Read as the QString this field was.
    bool isEmpty() const;
    qsizetype size() const { return Text().size(); }
    bool contains(const QString& part) const { return Text().contains(part); }
    bool endsWith(const QString& end) const { return Text().endsWith(end); }
    QString trimmed() const { return Text().trimmed(); }

    friend bool operator==(const TIndexText& a, const TIndexText& b)
    {
        return a.Value() == b.Value() || a.Text() == b.Text();
    }
    friend bool operator==(const TIndexText& a, const QString& b) { return a.Text() == b; }
    friend bool operator==(const TIndexText& a, const char* b) { return a.Text() == QString::fromUtf8(b); }

private:
    void ReadFromFile() const;

    // A text left in a file takes its bytes the first time it is read.
    mutable QByteArray FBytes;
    mutable QExplicitlySharedDataPointer<const TIndexFileValues> FFile;
    mutable qsizetype FStart = 0;
    mutable qsizetype FSize = 0;
};
