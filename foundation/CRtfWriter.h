// Writes a rich-text model as RTF that the reader reads back to the same
// model and that other programs open: fonts and colours in tables, runs in
// groups, links as HYPERLINK fields, pictures as hex \pict groups.
#pragma once
#include "foundation/CRichText.h"

class TRtfWriter {
public:
    static QByteArray Write(const TRichDocument& doc);
};
