/*
 * Converts folder paths between two spellings by rewriting the string in place: decoding turns
 * each suffix into a bracket pair, and encoding undoes this by plain text replacement.
 */
#include "mail/model/CSystemFolderNames.h"

namespace {
const QString kSuffix = QStringLiteral(".tavosys");
}

void DecodeSystemFolderName(QString& path)
{
    for (;;) {
        const int e = path.indexOf(kSuffix, 0, Qt::CaseInsensitive);
        if (e < 0)
            return;
        // For "Mail\In.tavosys" the suffix is at 7 and the backslash at 4, which gives
        // "Mail\<In>".
        const int b = path.indexOf(u'\\');
        const int s = path.indexOf(u'/');
        path.replace(e, kSuffix.size(), u'>');
        if (b >= 0 && b < e)
            path.insert(b + 1, u'<');
        else if (s >= 0 && s < e)
            path.insert(s + 1, u'<');
        else
            path.insert(0, u'<');
    }
}

void EncodeSystemFolderName(QString& path)
{
    path.remove(u'<');
    path.replace(u'>', kSuffix);
}
