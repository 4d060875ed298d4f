// A piece of a text that shares the text's buffer instead of copying it.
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
