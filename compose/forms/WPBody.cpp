/*
 * Lets the compose model drive a QTextEdit through plain calls. A text change goes through
 * WPBodyChange, which reports typing and restarts the quiet timer, and a caret move through
 * ShowCaretPlace; both reach the composer through callbacks that may be unset. Mail enters and
 * leaves as lines: HTMLToBody and BodyToHTML for styled text, ANSIToBody and BodyToANSI for plain.
 * BodyCharset has to be set before a body file is loaded or saved. loadResource decides which
 * picture sources are read at all.
 */
#include "compose/forms/WPBody.h"

#include "compose/CBodyLines.h"
#include "compose/forms/FBodyGutter.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CSpeller.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QUrl>
#include <QFile>
#include <QPixmap>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

namespace {
const int kTypingBurstMs = 5000;
}

TWPBody::TWPBody(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    TimerType = new QTimer(this);
    TimerType->setObjectName(QStringLiteral("TimerType"));
    TimerType->setSingleShot(true);
    TimerType->setInterval(kTypingBurstMs);
    connect(TimerType, &QTimer::timeout, this, [this] {
        if (OnTypingEnded)
            OnTypingEnded();
    });
    // Started here too, so OnTypingEnded, if bound by then, runs about five seconds after creation
    // even when nothing was typed.
    TimerType->start();
    connect(this, &QTextEdit::textChanged, this, &TWPBody::WPBodyChange);
    connect(this, &QTextEdit::cursorPositionChanged, this, &TWPBody::ShowCaretPlace);
}

// Runs on textChanged, so text put in by code, such as through HTMLToBody, counts as typing too.
void TWPBody::WPBodyChange()
{
    if (OnTyping)
        OnTyping();
    TimerType->start();
    if (OnStatus)
        OnStatus(5, QString::number(BodyGetTotalChars()));
}

void TWPBody::SetLineNumbers(bool on)
{
    if (on && !FGutter) {
        FGutter = new TBodyGutter(this);
        connect(document(), &QTextDocument::blockCountChanged, this, &TWPBody::PlaceGutter);
    }
    if (FGutter)
        FGutter->setVisible(on);
    PlaceGutter();
}

void TWPBody::PlaceGutter()
{
    // isVisibleTo answers true before the window itself is shown, where isVisible would give a
    // width of 0 and leave the text without its margin.
    const int width = FGutter && FGutter->isVisibleTo(this) ? FGutter->GutterWidth() : 0;
    setViewportMargins(width, 0, 0, 0);
    if (FGutter) {
        const QRect inside = contentsRect();
        FGutter->setGeometry(inside.left(), inside.top(), width, inside.height());
    }
}

void TWPBody::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    PlaceGutter();
}

// Lines and columns count from 1, as the status bar shows them.
void TWPBody::ShowCaretPlace()
{
    if (!OnStatus)
        return;
    OnStatus(1, QString::number(BodyGetLineNumber()));
    OnStatus(3, QString::number(BodyGetColNumber()));
}

// Defined here because the header only declares TSpeller and QPrinter, and unique_ptr needs the
// full types to delete them.
TWPBody::~TWPBody() = default;

void TWPBody::BodyAddPlainText(const QString& text)
{
    insertPlainText(text);
}

void TWPBody::BodyAddCRLF()
{
    textCursor().insertBlock();
}

void TWPBody::BodyClear()
{
    clear();
}

int TWPBody::BodyGetCursorPos()
{
    return textCursor().position();
}

void TWPBody::MoveCursorTo(int position)
{
    QTextCursor cursor = textCursor();
    // A stored position may be past a body that has since shrunk.
    const int last = document()->characterCount() - 1;
    // characterCount includes the final paragraph mark: a body of "abc" counts 4, so last is 3,
    // the place after the c, and a stored 10 lands there. An empty body gives 0.
    cursor.setPosition(std::clamp(position, 0, std::max(0, last)));
    setTextCursor(cursor);
}

void TWPBody::BodySetCursorPos(int position)
{
    MoveCursorTo(position);
}

void TWPBody::BodySetCursorToStart()
{
    moveCursor(QTextCursor::Start);
}

void TWPBody::BodySetCursorToEnd()
{
    moveCursor(QTextCursor::End);
}

int TWPBody::BodyGetVerticalScrollPosition()
{
    return verticalScrollBar()->value();
}

void TWPBody::BodySetVerticalScrollPosition(int position)
{
    verticalScrollBar()->setValue(position);
}

void TWPBody::BodyBeginUpdate()
{
    if (FUpdateDepth++ == 0)
        setUpdatesEnabled(false);
}

void TWPBody::BodyEndUpdate()
{
    // A surplus end is ignored; at a depth of -1 the next BodyBeginUpdate would not find 0 and
    // would leave painting on.
    if (FUpdateDepth == 0)
        return;
    if (--FUpdateDepth == 0)
        setUpdatesEnabled(true);
}

void TWPBody::BodySetTextColor(TColor color)
{
    int r = 0, g = 0, b = 0;
    SplitColor(ColorToRGB(color), r, g, b);
    setTextColor(QColor(r, g, b));
}

void TWPBody::BodyLoadBackground(const QString& fileName)
{
    QPalette colors = viewport()->palette();
    const QPixmap picture(fileName);
    // A file that is missing or no picture brings back the application's own background, so an
    // empty name clears the old picture.
    colors.setBrush(QPalette::Base, picture.isNull() ? QApplication::palette().base() : QBrush(picture));
    viewport()->setPalette(colors);
}

// RTF and pictures this once; pictures stay pasteable afterwards.
void TWPBody::BodyPasteStyled()
{
    if (OnStyled)
        OnStyled();
    // paste() inserts before it returns, so the flag covers this one paste.
    FStyledPaste = true;
    paste();
    FStyledPaste = false;
    FPicturesAccepted = true;
}

QString TWPBody::BodyInsertImage()
{
    QFileDialog dialog(this, QStringLiteral("Insert Image"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("Image files (*.png *.jpg *.jpeg *.gif *.bmp)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString file = dialog.selectedFiles().first();
    return InsertImageFile(file) ? file : QString();
}

bool TWPBody::InsertImageFile(const QString& fileName)
{
    const QImage picture(fileName);
    if (picture.isNull())
        return false;
    // The bare path is the picture's name: the message build turns it into a content id.
    document()->addResource(QTextDocument::ImageResource, QUrl(fileName), picture);
    // The text stores just the name; it must match the resource registered above for the picture
    // to be found.
    textCursor().insertImage(fileName);
    return true;
}

bool TWPBody::BodyLoadFromFile(const QString& fileName, bool html)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = DecodeBodyText(file.readAll(), BodyCharset);
    if (html)
        setHtml(text);
    else
        setPlainText(text);
    return true;
}

bool TWPBody::BodySaveToFile(const QString& fileName, bool html)
{
    return ReplaceFile(fileName, EncodeBodyText(html ? toHtml() : toPlainText(), BodyCharset, html));
}

QVariant TWPBody::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource || name.scheme() == QLatin1String("qrc"))
        return QTextEdit::loadResource(type, name);
    // A file URL is cut to its path, so both forms of one source match the same list entry; with
    // FPictureFiles unset, no file passes.
    const QString path = name.isLocalFile() ? name.toLocalFile() : name.toString();
    if (path.startsWith(QLatin1String(":/")) || (FPictureFiles && FPictureFiles().contains(path)))
        return QTextEdit::loadResource(type, name);
    // Any other source (a received body's local path, the network) is never
    // read: a grey box stands in and the source is written back as it was.
    QImage placeholder(16, 16, QImage::Format_RGB32);
    placeholder.fill(Qt::lightGray);
    return placeholder;
}

bool TWPBody::HTMLToBody(const QStringList& lines, bool insert)
{
    const QString html = HtmlLinesForEditor(lines).join(QLatin1Char('\n'));
    // An insert replaces the selection at the caret; otherwise the whole document goes, with its
    // undo history.
    if (insert)
        textCursor().insertHtml(html);
    else
        setHtml(html);
    return true;
}

bool TWPBody::BodyToHTML(QStringList& lines)
{
    // The document's last paragraph shares its line with the closing tags;
    // the message build drops the closing lines, so they get lines of their own.
    QString html = toHtml();
    const qsizetype end = html.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    // Skipping 7 characters passes over the closing body tag itself, which the literal has put
    // back on its own line.
    if (end >= 0)
        html = html.left(end) + QStringLiteral("\n</body>\n") + html.mid(end + 7).trimmed();
    const QFont font = document()->defaultFont();
    const QColor text = palette().color(QPalette::Text);
    const TBodyDefaultFont defaults{font.family(), qRound(font.pointSizeF()), MakeColor(text.red(), text.green(), text.blue())};
    lines = HtmlLinesFromEditor(html.split(QLatin1Char('\n')), defaults);
    return true;
}

// The column count in force, or 0 when the text wraps at the window; both plain-text directions
// pass it to their line helpers.
int TWPBody::FixedLineLength() const
{
    return lineWrapMode() == QTextEdit::FixedColumnWidth ? lineWrapColumnOrWidth() : 0;
}

// Goes in at the caret without clearing, so a caller that wants to replace the body calls
// BodyClear first.
void TWPBody::ANSIToBody(const QStringList& lines)
{
    insertPlainText(PlainLinesForEditor(lines, FixedLineLength()).join(QLatin1Char('\n')));
}

void TWPBody::BodyToANSI(QStringList& lines)
{
    // QTextEdit writes U+2028 for a line break inside a paragraph and U+FFFC
    // for a picture, which plain text has no form for; with a fixed line
    // length the lines are counted in characters, as sent.
    lines.clear();
    const QString text = toPlainText().replace(QChar(0x2028), QLatin1Char('\n')).remove(QChar::ObjectReplacementCharacter);
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        lines << WrapParagraph(QString(paragraph).replace(QChar(0xA0), QLatin1Char(' ')), FixedLineLength());
}

// One line for each paragraph, unwrapped: U+2028 and U+FFFC stay in the text, unlike in
// BodyToANSI, and an empty body gives one empty line.
void TWPBody::BodyToANSIRaw(QStringList& lines)
{
    lines.clear();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
}
