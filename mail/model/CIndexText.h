// A text field of an index entry kept as its ".idb" value (tag, length,
// bytes) and decoded only when asked for. The entries of a loaded index share
// the bytes of the whole file, so opening a large mailbox converts none of
// these texts, and an entry saves back the very bytes it was read from.
#pragma once
#include <QByteArray>
#include <QString>

class TIndexText {
public:
    TIndexText() = default;
    // Fields are assigned texts as they were when they were QStrings.
    TIndexText(const QString& text); // NOLINT(google-explicit-constructor)
    // The value at [start, start + size) of index, which the text keeps alive.
    TIndexText(const QByteArray& index, qsizetype start, qsizetype size);
    // The text of ASCII bytes, as the QString of the same characters makes it.
    static TIndexText FromAscii(QByteArrayView ascii);

    QString Text() const;
    operator QString() const { return Text(); } // NOLINT(google-explicit-constructor)
    // The index value, written back unchanged.
    QByteArrayView Value() const { return QByteArrayView(FBytes).sliced(FStart, FSize); }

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
    QByteArray FBytes;
    qsizetype FStart = 0;
    qsizetype FSize = 0;
};
