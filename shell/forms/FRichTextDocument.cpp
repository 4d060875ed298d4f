/*
 * Converts between the rich-text model and a QTextDocument, one block for each paragraph and one
 * formatted stretch for each run. On the way in, LoadRtf parses to a model and SetRichText clears
 * the document before InsertRichText fills it. On the way out, RichTextOf walks the blocks and
 * SaveRtf writes the result. The two directions mirror each other, so a property added to one
 * needs its counterpart in the other or it is lost on a load and save.
 */
#include "shell/forms/FRichTextDocument.h"

#include "foundation/CRtfReader.h"
#include "foundation/CRtfWriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// Document units are pixels at 96 dots an inch: 15 twips each.
constexpr double kTwipsPerPixel = 15.0;

// Indents are divided by 15, so 720 twips become a left margin of 48 pixels. ParagraphOf
// multiplies back.
QTextBlockFormat BlockFormatOf(const TRichParagraph& p)
{
    // Indexed by the numeric value of p.Align, so the order here must follow that of TRichAlign.
    static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    QTextBlockFormat f;
    f.setAlignment(kAlign[int(p.Align)]);
    f.setLeftMargin(p.LeftIndent / kTwipsPerPixel);
    f.setRightMargin(p.RightIndent / kTwipsPerPixel);
    f.setTextIndent(p.FirstIndent / kTwipsPerPixel);
    return f;
}

// Takes 0xRRGGBB and sets the top byte to opaque: 0x3366CC becomes 0xFF3366CC. BrushColor masks
// that byte off again.
QColor ColorOf(quint32 rgb)
{
    return QColor(QRgb(0xFF000000 | rgb));
}

QTextCharFormat CharFormatOf(const TRichRun& run)
{
    QTextCharFormat f;
    // Font name, size and colours are set only when the run has them; otherwise the document's own
    // defaults show through.
    if (!run.FontName.isEmpty())
        f.setFontFamilies({run.FontName});
    // Half points keep sizes such as 10.5, which is stored as 21.
    if (run.HalfPoints > 0)
        f.setFontPointSize(run.HalfPoints / 2.0);
    f.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(run.Italic);
    f.setFontUnderline(run.Underline);
    f.setFontStrikeOut(run.Strike);
    if (run.Color)
        f.setForeground(ColorOf(*run.Color));
    if (run.Background)
        f.setBackground(ColorOf(*run.Background));
    if (!run.Link.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(run.Link);
    }
    return f;
}

// Needs run.Picture to be set. The resource name comes from a hash of the bytes, so the same
// picture inserted twice shares one resource.
void InsertPicture(QTextCursor& cursor, const TRichRun& run)
{
    const TRichPicture& picture = *run.Picture;
    const QByteArray hash = QCryptographicHash::hash(picture.Data, QCryptographicHash::Sha1).toHex().left(16);
    const QString name = QStringLiteral("rtf-picture:%1.%2").arg(QLatin1String(hash), QLatin1String(picture.Format));
    // The file bytes are stored undecoded, which lets PictureOf hand back a PNG or JPEG without
    // encoding it again.
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture.Data);
    QTextImageFormat f;
    f.merge(CharFormatOf(run));
    f.setName(name);
    // Without both sizes the picture shows at its natural size. Its width and height then read
    // back as 0, so a save and reload keeps it that way.
    if (picture.WidthTwips > 0 && picture.HeightTwips > 0) {
        f.setWidth(picture.WidthTwips / kTwipsPerPixel);
        f.setHeight(picture.HeightTwips / kTwipsPerPixel);
    }
    cursor.insertImage(f);
}

// Anything not centred, justified or right-aligned counts as left, including an alignment that was
// never set.
TRichAlign AlignOf(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return TRichAlign::Center;
    if (a & Qt::AlignJustify)
        return TRichAlign::Justify;
    if (a & (Qt::AlignRight | Qt::AlignTrailing))
        return TRichAlign::Right;
    return TRichAlign::Left;
}

// Keeps "no colour set" apart from black: a missing property or an empty brush gives nothing, so
// no colour is written into the run.
std::optional<quint32> BrushColor(const QTextCharFormat& f, int property)
{
    if (!f.hasProperty(property) || f.brushProperty(property).style() == Qt::NoBrush)
        return std::nullopt;
    return quint32(f.brushProperty(property).color().rgb() & 0xFFFFFF);
}

TRichRun RunOf(const QTextCharFormat& f)
{
    TRichRun run;
    const QStringList families = f.fontFamilies().toStringList();
    // Only the first family is kept; value(0) gives an empty name when there is none.
    run.FontName = families.value(0);
    // An unset size reads as 0, which CharFormatOf takes as "no size given".
    run.HalfPoints = qRound(f.fontPointSize() * 2);
    // Weights heavier than bold also count as bold, and come back as plain bold.
    run.Bold = f.fontWeight() >= QFont::Bold;
    run.Italic = f.fontItalic();
    run.Underline = f.fontUnderline();
    run.Strike = f.fontStrikeOut();
    run.Color = BrushColor(f, QTextFormat::ForegroundBrush);
    run.Background = BrushColor(f, QTextFormat::BackgroundBrush);
    if (f.isAnchor())
        run.Link = f.anchorHref();
    return run;
}

// The picture's file bytes: kept as they came when PNG or JPEG, else the
// shown image written as PNG. Nothing when the document cannot show it.
std::optional<TRichPicture> PictureOf(const QTextDocument& doc, const QTextImageFormat& f)
{
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    TRichPicture picture;
    if (resource.userType() == QMetaType::QByteArray) {
        picture.Data = resource.toByteArray();
        // The format is judged by the leading bytes, not by the suffix in the resource name.
        picture.Format = picture.Data.startsWith("\x89PNG") ? "png" : picture.Data.startsWith("\xFF\xD8") ? "jpeg" : "";
    }
    if (picture.Format.isEmpty()) {
        // Reached for pixmaps, images and bytes in another format. Bytes are decoded below; what
        // still gives no image answers nothing, and ParagraphOf drops that run.
        QImage image = resource.userType() == QMetaType::QPixmap ? resource.value<QPixmap>().toImage() : resource.value<QImage>();
        if (image.isNull() && resource.userType() == QMetaType::QByteArray)
            image.loadFromData(resource.toByteArray());
        if (image.isNull())
            return std::nullopt;
        QBuffer buffer(&picture.Data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        picture.Format = "png";
    }
    picture.WidthTwips = qRound(f.width() * kTwipsPerPixel);
    picture.HeightTwips = qRound(f.height() * kTwipsPerPixel);
    return picture;
}

TRichParagraph ParagraphOf(const QTextDocument& doc, const QTextBlock& block)
{
    const QTextBlockFormat bf = block.blockFormat();
    TRichParagraph p;
    p.Align = AlignOf(bf.alignment());
    // Indent levels are folded into the margin, since the model has a single left indent. A margin
    // of 20 with one level of 40 gives 60 pixels, or 900 twips.
    p.LeftIndent = qRound((bf.leftMargin() + bf.indent() * doc.indentWidth()) * kTwipsPerPixel);
    p.RightIndent = qRound(bf.rightMargin() * kTwipsPerPixel);
    p.FirstIndent = qRound(bf.textIndent() * kTwipsPerPixel);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        TRichRun run = RunOf(fragment.charFormat());
        if (fragment.charFormat().isImageFormat()) {
            run.Picture = PictureOf(doc, fragment.charFormat().toImageFormat());
            if (!run.Picture)
                continue;
        } else {
            run.Text = fragment.text();
        }
        p.Append(run);
    }
    return p;
}

} // namespace

void InsertRichText(QTextCursor& cursor, const TRichDocument& rich)
{
    // Groups the whole insertion into one undo step.
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < rich.Paragraphs.size(); ++i) {
        const TRichParagraph& p = rich.Paragraphs[i];
        // The first paragraph reuses the cursor's block and reformats it, so three paragraphs add
        // two blocks. The empty character format stops the previous run's look from carrying over
        // into a new block.
        if (i > 0)
            cursor.insertBlock(BlockFormatOf(p), QTextCharFormat());
        else
            cursor.setBlockFormat(BlockFormatOf(p));
        for (const TRichRun& run : p.Runs) {
            if (run.Picture)
                InsertPicture(cursor, run);
            else
                cursor.insertText(run.Text, CharFormatOf(run));
        }
    }
    cursor.endEditBlock();
}

void SetRichText(QTextDocument* doc, const TRichDocument& rich)
{
    // A cleared document still has one empty block, which becomes the first paragraph.
    doc->clear();
    QTextCursor cursor(doc);
    InsertRichText(cursor, rich);
}

TRichDocument RichTextOf(const QTextDocument& doc)
{
    TRichDocument rich;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        rich.Paragraphs << ParagraphOf(doc, block);
    return rich;
}

bool LoadRtf(QTextDocument* doc, const QByteArray& rtf, QString* error)
{
    TRichDocument rich;
    const bool ok = TRtfReader::Read(rtf, &rich, error);
    // Done even when reading failed, so the document's former text is gone whatever the answer.
    SetRichText(doc, rich);
    return ok;
}

QByteArray SaveRtf(const QTextDocument& doc)
{
    return TRtfWriter::Write(RichTextOf(doc));
}
