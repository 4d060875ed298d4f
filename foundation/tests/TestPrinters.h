// Readable gtest output for Qt text types.
#pragma once
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <ostream>

// gtest finds these overloads through the argument's type, so they stand in the global namespace
// like the Qt types.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// Long byte strings are shown by their length and ends only.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    // A string of 200 bytes prints as its length, the first 40 bytes, dots and the last 40.
    if (bytes.size() <= 120)
        *os << '"' << bytes.toStdString() << '"';
    else
        *os << bytes.size() << " bytes \"" << bytes.left(40).toStdString() << "..." << bytes.right(40).toStdString()
            << '"';
}
inline void PrintTo(const QByteArrayList& list, std::ostream* os)
{
    *os << list.size() << " lines {";
    // Stops after 8 lines; the count printed before them is still the full one.
    for (qsizetype i = 0; i < list.size() && i < 8; ++i) {
        *os << (i ? ", " : " ");
        PrintTo(list[i], os);
    }
    *os << (list.size() > 8 ? ", ... }" : " }");
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "[\"" << list.join(QStringLiteral("\", \"")).toStdString() << "\"]";
}
