// The editor's smaller operations by their names: fonts and styles of the
// caret and of the text without its own, alignment, the caret's place, the
// selection, the clipboard, printing and pictures.
#include "compose/forms/WPBody.h"

#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>

namespace {

// ColorToRGB runs first so that SplitColor gets plain red, green and blue parts.
QColor ToQColor(TColor color)
{
    int r = 0, g = 0, b = 0;
    SplitColor(ColorToRGB(color), r, g, b);
    return QColor(r, g, b);
}

TColor FromQColor(const QColor& color)
{
    return MakeColor(color.red(), color.green(), color.blue());
}

// Style bits: 1 bold, 2 italic, 4 underline; bold and underlined gives 5. ApplyStyle reads the
// same bits.
int StyleOf(const QFont& font)
{
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0);
}

// Other bits of the style are ignored.
void ApplyStyle(QFont& font, int style)
{
    // A missing bit switches its style off, so the number describes the whole style and not an
    // addition to it.
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
}

} // namespace

// The text stands 6 pixels off the left edge.
void TWPBody::BodyInitialize()
{
    document()->setDocumentMargin(6);
}

// The colour lives in the viewport's palette, and BodyGetBackColor reads it there. The text colour
// is kept in the widget's own palette instead.
void TWPBody::BodySetBackColor(TColor color)
{
    QPalette colors = viewport()->palette();
    colors.setColor(QPalette::Base, ToQColor(color));
    viewport()->setPalette(colors);
}

TColor TWPBody::BodyGetBackColor() const
{
    return FromQColor(viewport()->palette().color(QPalette::Base));
}

// Affects text without a colour of its own; BodyGetTextColor falls back to this same palette
// entry.
void TWPBody::BodySetDefaultTextColor(TColor color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Text, ToQColor(color));
    setPalette(colors);
}

void TWPBody::BodySetDefaultTextSize(int points)
{
    QFont font = document()->defaultFont();
    // QFont takes only sizes above zero, so 0 or less becomes 1. The font is a copy, hence the
    // call that hands it back to the document.
    font.setPointSize(qMax(1, points));
    document()->setDefaultFont(font);
}

void TWPBody::BodySetDefaultTextFont(const QString& name)
{
    QFont font = document()->defaultFont();
    font.setFamily(name);
    document()->setDefaultFont(font);
}

void TWPBody::BodySetDefaultTextStyle(int style)
{
    QFont font = document()->defaultFont();
    ApplyStyle(font, style);
    document()->setDefaultFont(font);
}

TColor TWPBody::BodyGetDefaultTextColor() const
{
    return FromQColor(palette().color(QPalette::Text));
}

int TWPBody::BodyGetDefaultTextSize() const
{
    // Sizes may be fractional: 10.5 is reported as 11. A font sized in pixels has no point size
    // and gives -1.
    return qRound(document()->defaultFont().pointSizeF());
}

QString TWPBody::BodyGetDefaultTextFont() const
{
    return document()->defaultFont().family();
}

int TWPBody::BodyGetDefaultTextStyle() const
{
    return StyleOf(document()->defaultFont());
}

void TWPBody::BodySetTextFont(const QString& name)
{
    setFontFamily(name);
}

void TWPBody::BodySetTextSize(int points)
{
    setFontPointSize(qMax(1, points));
}

// Merging changes just weight, slant and underline and leaves font, size and colour alone. It
// works on the selection, or without one on what is typed next.
void TWPBody::BodySetTextStyle(int style)
{
    QTextCharFormat format;
    format.setFontWeight(style & 1 ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style & 2);
    format.setFontUnderline(style & 4);
    mergeCurrentCharFormat(format);
}

QString TWPBody::BodyGetTextFont() const
{
    return currentCharFormat().font().family();
}

int TWPBody::BodyGetTextSize() const
{
    return qRound(currentCharFormat().font().pointSizeF());
}

TColor TWPBody::BodyGetTextColor() const
{
    const QTextCharFormat format = currentCharFormat();
    // Text without a foreground of its own shows in the palette's colour, so that is the colour
    // reported.
    return FromQColor(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                        : palette().color(QPalette::Text));
}

int TWPBody::BodyGetTextStyle() const
{
    return StyleOf(currentCharFormat().font());
}

void TWPBody::BodySetAlignmentLeft()
{
    // AlignAbsolute keeps this the left side in right-to-left paragraphs too, where Qt would
    // otherwise mirror it.
    setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
}

void TWPBody::BodySetAlignmentCenter()
{
    setAlignment(Qt::AlignHCenter);
}

void TWPBody::BodySetAlignmentRight()
{
    setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
}

void TWPBody::BodySetAlignmentFull()
{
    setAlignment(Qt::AlignJustify);
}

// A positive length wraps at that many columns; 0 or less goes back to wrapping at the widget's
// width.
void TWPBody::BodySetMaxLineLength(int length)
{
    if (length > 0) {
        setLineWrapMode(QTextEdit::FixedColumnWidth);
        setLineWrapColumnOrWidth(length);
    } else {
        setLineWrapMode(QTextEdit::WidgetWidth);
    }
}

void TWPBody::BodySetCursorWidth(int pixels)
{
    // A width of 0 would make the caret invisible.
    setCursorWidth(qMax(1, pixels));
}

// Counts from 1 within the line on screen, not the paragraph. With the caret at 25 in a block and
// its wrapped line starting at 20, the column is 25 - 20 + 1 = 6. Without a valid line, it counts
// from the block's start.
int TWPBody::BodyGetColNumber() const
{
    const QTextCursor caret = textCursor();
    const QTextLayout* layout = caret.block().layout();
    const int inBlock = caret.positionInBlock();
    const QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
    return inBlock - (line.isValid() ? line.textStart() : 0) + 1;
}

// Counts lines as wrapped on screen, so the result changes with the wrap width.
int TWPBody::BodyGetLineNumber() const
{
    const QTextCursor caret = textCursor();
    int lines = 0;
    // A block not laid out yet has no lines and is counted as one. After blocks of 3 and 1 lines,
    // a caret in the second line of the next block gives 4 + 1 + 1 = 6, as lineNumber starts at 0.
    for (QTextBlock block = document()->begin(); block != caret.block(); block = block.next())
        lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    const QTextLayout* layout = caret.block().layout();
    const QTextLine line = layout ? layout->lineForTextPosition(caret.positionInBlock()) : QTextLine();
    return lines + (line.isValid() ? line.lineNumber() : 0) + 1;
}

int TWPBody::BodyGetParaNumber() const
{
    return textCursor().blockNumber() + 1;
}

int TWPBody::BodyGetTotalChars() const
{
    // Qt counts the closing paragraph separator as well, so an empty document has 1 character and
    // yields 0 here.
    return document()->characterCount() - 1;
}

int TWPBody::BodyGetSelStart() const
{
    return textCursor().selectionStart();
}

int TWPBody::BodyGetSelLength() const
{
    return textCursor().selectionEnd() - textCursor().selectionStart();
}

QString TWPBody::BodyGetSelText() const
{
    // Paragraphs are separated by line feeds here, unlike selectedText(), which gives U+2029.
    return textCursor().selection().toPlainText();
}

void TWPBody::BodyClearSelection()
{
    // textCursor() returns a copy, but the removal happens in the shared document, so the widget
    // shows it. Without a selection it does nothing.
    textCursor().removeSelectedText();
}

void TWPBody::BodySelectAll()
{
    selectAll();
}

void TWPBody::BodyUndo()
{
    undo();
}

void TWPBody::BodyRedo()
{
    redo();
}

void TWPBody::BodyCutToClipboard()
{
    // QTextEdit fetches the data from createMimeDataFromSelection, so cut and copy offer the same
    // formats.
    cut();
}

void TWPBody::BodyCopyToClipboard()
{
    copy();
}

void TWPBody::BodyPasteFromClipboard()
{
    // Arrives in insertFromMimeData, where FStyledPaste decides whether HTML and RTF are
    // considered.
    paste();
}

void TWPBody::BodyPasteDefault(bool plainMessage)
{
    if (plainMessage)
        BodyPasteFromClipboard();
    else
        BodyPasteStyled();
}

// Made at first use and then kept, so choices from page setup hold for later prints. The body owns
// the printer; callers must not delete it.
QPrinter* TWPBody::Printer()
{
    if (!FPrinter) {
        FPrinter = std::make_unique<QPrinter>();
        FPrinter->setDocName(QStringLiteral("Email message"));
    }
    return FPrinter.get();
}

void TWPBody::BodyPrint()
{
    QPrintDialog dialog(Printer(), this);
    if (dialog.exec() == QDialog::Accepted)
        print(Printer());
}

void TWPBody::BodyPageSetup()
{
    QPageSetupDialog dialog(Printer(), this);
    // The result needs no check: on acceptance the dialog writes the settings into the kept
    // printer itself.
    dialog.exec();
}

void TWPBody::BodyLoadImage(const QString& fileName)
{
    // A missing file, or one that can't be inserted, is passed over silently, and OnPicturePasted
    // is not called.
    if (!QFileInfo(fileName).isFile() || !InsertImageFile(fileName))
        return;
    if (OnPicturePasted)
        OnPicturePasted(fileName);
}
