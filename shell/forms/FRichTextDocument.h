// The rich-text model in and out of a QTextDocument, so every editor (the
// composer's body, notes, diaries) loads and saves RTF the same way.
#pragma once
#include "foundation/CRichText.h"

class QTextCursor;
class QTextDocument;

// Inserts the paragraphs at the cursor; pictures become document resources.
void InsertRichText(QTextCursor& cursor, const TRichDocument& rich);
// Replaces the document's text with the model.
void SetRichText(QTextDocument* doc, const TRichDocument& rich);
// The document as a model: pictures as PNG or JPEG bytes, links, indents.
TRichDocument RichTextOf(const QTextDocument& doc);

// RTF straight in and out. Reading text that breaks off keeps what was read
// and answers false with the reason.
bool LoadRtf(QTextDocument* doc, const QByteArray& rtf, QString* error);
QByteArray SaveRtf(const QTextDocument& doc);
