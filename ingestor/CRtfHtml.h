// The HTML that an RTF body carries when it was made from HTML ("\fromhtml1").
#pragma once
#include <QByteArray>
#include <QString>

// The "\*\htmltag" groups and the plain text outside "\htmlrtf" runs, with
// escapes and "\'hh" read in the document's code page; empty for RTF that
// carries no HTML.
QString ExtractHtmlFromRtf(const QByteArray& rtf);
