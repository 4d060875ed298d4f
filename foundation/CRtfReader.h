// Reads the RTF subset the editors exchange: code page and font table with
// character sets, colour table, character and paragraph formatting, \uN with
// \ucN, \'hh in the font's code page, HYPERLINK fields and PNG or JPEG
// pictures. Unknown words and \* groups are skipped.
#pragma once
#include "foundation/CRichText.h"

class TRtfReader {
public:
    // Fills doc with what the text holds. False, with the reason in error,
    // when the text is no rich text or breaks off; doc then keeps what was
    // read up to that point.
    static bool Read(const QByteArray& rtf, TRichDocument* doc, QString* error);
};
