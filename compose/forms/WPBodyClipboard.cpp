// The body and the clipboard: a copy offers plain text (CR LF lines, no final
// line break), HTML and RTF; a plain paste takes text only, a styled paste
// HTML, else RTF through our reader, else a picture saved into the cache
// folder under "Image".
#include "compose/forms/WPBody.h"

#include "foundation/CRichText.h"
#include "foundation/CRtfReader.h"
#include "foundation/FProcs.h"
#include "shell/forms/FRichTextDocument.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// A copy is written under this type; RtfFromMime looks for it first and also accepts
// application/rtf.
const QString kRtfType = QStringLiteral("text/rtf");

// The final break is cut while breaks are still single characters, before they grow to CR LF. Two
// paragraphs "a" and "b" with a trailing break become "a\nb\n", then "a\nb", then "a\r\nb". Only
// one trailing break goes; further empty lines stay.
QString ClipboardPlainText(const QString& selected)
{
    QString text = selected;
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

QByteArray RtfFromMime(const QMimeData* source)
{
    for (const QString& type : {kRtfType, QStringLiteral("application/rtf")})
        if (source->hasFormat(type))
            return source->data(type);
    return {};
}

} // namespace

QMimeData* TWPBody::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    const QTextDocumentFragment fragment = textCursor().selection();
    data->setText(ClipboardPlainText(textCursor().selectedText()));
    data->setHtml(fragment.toHtml());
    // SaveRtf takes a document, so the fragment is put into a temporary one that holds just the
    // selection.
    QTextDocument copy;
    QTextCursor(&copy).insertFragment(fragment);
    data->setData(kRtfType, SaveRtf(copy));
    return data;
}

// Must accept the same kinds that insertFromMimeData handles, or Qt would refuse a paste that
// could succeed. FPicturesAccepted admits pictures even while FStyledPaste is off.
bool TWPBody::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText() || (FStyledPaste && (source->hasHtml() || !RtfFromMime(source).isEmpty()))
        || ((FStyledPaste || FPicturesAccepted) && source->hasImage());
}

// Tries the formats in a fixed order and stops at the first that works: HTML, RTF, picture, text.
void TWPBody::insertFromMimeData(const QMimeData* source)
{
    QTextCursor caret = textCursor();
    if (FStyledPaste && source->hasHtml()) {
        caret.insertHtml(source->html());
        return;
    }
    const QByteArray rtf = FStyledPaste ? RtfFromMime(source) : QByteArray();
    TRichDocument rich;
    QString error;
    // A reader that fails halfway still counts if it produced paragraphs; only a failure without
    // any falls through to the next format.
    if (!rtf.isEmpty() && (TRtfReader::Read(rtf, &rich, &error) || !rich.Paragraphs.isEmpty())) {
        InsertRichText(caret, rich);
        return;
    }
    // A picture that can't be saved or inserted does not end the paste; the text, if there is
    // some, is taken instead.
    if ((FStyledPaste || FPicturesAccepted) && source->hasImage() && PastePicture(source))
        return;
    // Dropping CR turns each CR LF into a single LF, so a line end makes one paragraph break.
    if (source->hasText())
        caret.insertText(source->text().remove(u'\r'));
}

// A JPEG stays a JPEG; any other picture is kept as a bitmap.
bool TWPBody::PastePicture(const QMimeData* source)
{
    if (PictureFolder.isEmpty() || !QDir().mkpath(PictureFolder))
        return false;
    const bool jpeg = source->hasFormat(QStringLiteral("image/jpeg"));
    const QString name = QStringLiteral("Image") + (jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
    const QString path = QDir(PictureFolder).filePath(MakeUniqueFileName(name, PictureFolder, true));
    bool saved = false;
    if (jpeg) {
        // The JPEG's bytes are written as they came, without encoding them again. NewOnly refuses
        // to overwrite an existing file, and the file closes at the end of this block, before
        // InsertImageFile needs it.
        QFile file(path);
        saved = file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            && file.write(source->data(QStringLiteral("image/jpeg"))) > 0;
    } else {
        // Data that holds no picture casts to a null image, whose save fails, so it ends in the
        // failure branch below.
        saved = qvariant_cast<QImage>(source->imageData()).save(path, "BMP");
    }
    if (!saved || !InsertImageFile(path)) {
        QFile::remove(path);
        return false;
    }
    if (OnPicturePasted)
        OnPicturePasted(path);
    return true;
}
