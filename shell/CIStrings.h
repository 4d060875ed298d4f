// A holder of fixed lines that a window carries (the about box's thanks).
#pragma once
#include <QStringList>

class TIStrings {
public:
    // What a sorted list does with a line it holds already.
    enum class TDuplicates { Ignore, Accept, Error };

    const QStringList& Strings() const { return FStrings; }
    // Copies the lines; false when a duplicate was refused (the list is then unchanged).
    bool SetStrings(const QStringList& lines);
    // False when the duplicate rule refused the line.
    bool Add(const QString& line);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates rule) { FDuplicates = rule; }

private:
    QStringList FStrings;
    bool FSorted = false;
    TDuplicates FDuplicates = TDuplicates::Ignore;
};
