// Pieces of a text that share the text's buffer instead of copying it.
#pragma once
#include <QString>
#include <QStringView>

namespace SharedText {
QString NonEmptyPart(const QString& whole, QStringView part);
}

// part as a QString. When part lies inside whole's own buffer the result
// shares that buffer (no allocation) and keeps it alive as long as the result
// lives; a change to either side copies first, as for any shared QString.
// Otherwise (a literal, raw data, text elsewhere) part is copied. An empty or
// null part gives an empty or null text, without a call: most fields of a
// book line are empty.
inline QString SharedPart(const QString& whole, QStringView part)
{
    if (!part.isEmpty())
        return SharedText::NonEmptyPart(whole, part);
    static const QString empty = QStringLiteral("");
    return part.isNull() ? QString() : empty;
}

// The parts of one text as SharedPart makes them, their shares of its buffer
// taken from the buffer's count a batch at a time: a book of thousands of
// entries shares its one text some sixteen times an entry, and a count
// step of its own for each is an atomic instruction that stalls the loads
// around it. Spare shares go back when the object goes.
class TSharedParts {
public:
    explicit TSharedParts(const QString& whole) : FWhole(whole) {}
    ~TSharedParts();
    TSharedParts(const TSharedParts&) = delete;
    TSharedParts& operator=(const TSharedParts&) = delete;

    const QString& Whole() const { return FWhole; }
    // As SharedPart(Whole(), part).
    QString Part(QStringView part) { return part.isEmpty() ? SharedPart(FWhole, part) : NonEmptyPart(part); }

private:
    QString NonEmptyPart(QStringView part);
    void GiveBackSpares();

    const QString& FWhole;
    QTypedArrayData<char16_t>* FData = nullptr;
    int FSpares = 0;
};

// Texts emptied before the entries holding them go, their shares of a buffer
// given back a run at a time: the same count is stepped for every field of
// a whole book at its close. What was the last share frees its buffer.
class TSharedRelease {
public:
    TSharedRelease() = default;
    ~TSharedRelease() { GiveBack(); }
    TSharedRelease(const TSharedRelease&) = delete;
    TSharedRelease& operator=(const TSharedRelease&) = delete;

    // Leaves text null.
    void Drop(QString& text)
    {
        QString::DataPointer& data = text.data_ptr();
        if (data.d) {
            if (data.d != FData)
                Switch(data.d);
            ++FCount;
        }
        // The share is counted here now: the text no longer holds it.
        data.d = nullptr;
        data.ptr = nullptr;
        data.size = 0;
    }

private:
    // Gives back what was counted, to count shares of data from now on.
    void Switch(QTypedArrayData<char16_t>* data);
    void GiveBack();

    QTypedArrayData<char16_t>* FData = nullptr;
    int FCount = 0;
};
