/*
 * Scans RTF text once from left to right and gathers the HTML embedded in it. Read dispatches on
 * braces, backslashes and plain characters, and each group works on its own copy of the state,
 * which the closing brace takes back. Visible bytes collect in Bytes until Flush converts them,
 * while text that is already Unicode goes straight to Html after a flush, so the output keeps its
 * order.
 */
#include "ingestor/CRtfHtml.h"

#include "foundation/CCodePages.h"

#include <QList>

namespace {

// The settings that a group inherits when it opens and that revert when it closes.
struct TGroupState {
    bool Skip = false;     // a destination that carries no HTML
    bool RtfOnly = false;  // inside "\htmlrtf"
    int UnicodeSkip = 1;   // "\ucN"
};

// Destinations whose text is not part of the HTML.
bool IsSkippedDestination(const QByteArray& word)
{
    static const QByteArrayList kSkipped = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "listtable",
                                            "listoverridetable", "header", "footer"};
    return kSkipped.contains(word);
}

class TRtfHtmlReader {
public:
    // The bytes are held by reference, so they must outlive the reader.
    explicit TRtfHtmlReader(const QByteArray& rtf) : Rtf(rtf) {}
    QString Read();

private:
    void ControlWord();
    void OpenGroup();
    void Put(char c);
    void PutText(const QString& text);
    void Flush();
    bool Visible() const { return !State.Skip && !State.RtfOnly; }
    QByteArray Word(int& number, bool& hasNumber);

    const QByteArray& Rtf;
    qsizetype At = 0;
    TGroupState State;
    QList<TGroupState> Stack;
    int CodePage = 1252;
    int PendingSkip = 0; // characters still to drop after "\uN"
    QByteArray Bytes;    // code-page bytes not yet converted
    QString Html;
};

// Reads letters and an optional signed number, leaving At behind the word. When there are no
// digits, number keeps the caller's value and hasNumber is false.
QByteArray TRtfHtmlReader::Word(int& number, bool& hasNumber)
{
    QByteArray word;
    while (At < Rtf.size() && std::isalpha(static_cast<unsigned char>(Rtf.at(At))))
        word += Rtf.at(At++);
    hasNumber = false;
    const qsizetype start = At;
    if (At < Rtf.size() && Rtf.at(At) == '-')
        ++At;
    while (At < Rtf.size() && std::isdigit(static_cast<unsigned char>(Rtf.at(At))))
        ++At;
    // A minus sign without digits is not a number, so At goes back and the sign is read as text.
    if (At > start && Rtf.at(At - 1) != '-') {
        number = Rtf.mid(start, At - start).toInt();
        hasNumber = true;
    } else {
        At = start;
    }
    // One blank ends a control word and belongs to it.
    if (At < Rtf.size() && Rtf.at(At) == ' ')
        ++At;
    return word;
}

// Converting bytes in runs keeps a multi-byte character whole when its bytes come from separate
// escapes.
void TRtfHtmlReader::Flush()
{
    if (!Bytes.isEmpty())
        Html += CodePages::CodePageToWide(Bytes, CodePage);
    Bytes.clear();
}

void TRtfHtmlReader::Put(char c)
{
    // A fallback character counts as dropped even where text is hidden.
    if (PendingSkip > 0) {
        --PendingSkip;
        return;
    }
    if (Visible())
        Bytes += c;
}

void TRtfHtmlReader::PutText(const QString& text)
{
    if (!Visible())
        return;
    Flush();
    Html += text;
}

void TRtfHtmlReader::OpenGroup()
{
    Stack << State;
    PendingSkip = 0;
    // "{\*\word": an optional destination; only the HTML tags are kept.
    if (Rtf.mid(At, 2) == "\\*") {
        At += 2;
        while (At < Rtf.size() && (Rtf.at(At) == ' ' || Rtf.at(At) == '\r' || Rtf.at(At) == '\n'))
            ++At;
        if (At < Rtf.size() && Rtf.at(At) == '\\') {
            ++At;
            int number = 0;
            bool hasNumber = false;
            const QByteArray word = Word(number, hasNumber);
            // A tag group may stand inside an "\htmlrtf" run and must still be seen there. Skip is
            // left alone, so a tag inside a skipped destination stays hidden.
            if (word == "htmltag")
                State.RtfOnly = false;
            else
                State.Skip = true;
        }
    }
}

void TRtfHtmlReader::ControlWord()
{
    if (At >= Rtf.size())
        return;
    const char c = Rtf.at(At);
    if (c == '\\' || c == '{' || c == '}') {
        ++At;
        Put(c);
        return;
    }
    if (c == '\'') {
        bool ok = false;
        const int byte = Rtf.mid(At + 1, 2).toInt(&ok, 16);
        // Passes the apostrophe and two hex digits: "\'e9" adds the byte 0xE9. At may go past the
        // end, which the loops test for.
        At += 3;
        if (ok)
            Put(char(byte));
        return;
    }
    if (!std::isalpha(static_cast<unsigned char>(c))) {
        ++At;
        if (c == '~')
            PutText(QStringLiteral("\u00A0"));
        else if (c == '\r' || c == '\n')
            PutText(QStringLiteral("\r\n"));
        return;
    }
    int number = 0;
    bool hasNumber = false;
    const QByteArray word = Word(number, hasNumber);
    // "\htmlrtf" and "\htmlrtf1" start a hidden run and "\htmlrtf0" ends it.
    if (word == "htmlrtf")
        State.RtfOnly = !hasNumber || number != 0;
    else if (word == "ansicpg" && hasNumber)
        CodePage = number;
    else if (word == "par" || word == "line")
        PutText(QStringLiteral("\r\n"));
    else if (word == "tab")
        PutText(QStringLiteral("\t"));
    else if (word == "uc" && hasNumber)
        State.UnicodeSkip = number;
    else if (word == "u" && hasNumber) {
        PutText(QString(QChar(char16_t(number < 0 ? number + 65536 : number))));
        PendingSkip = State.UnicodeSkip;
    } else if (IsSkippedDestination(word))
        State.Skip = true;
}

QString TRtfHtmlReader::Read()
{
    if (!Rtf.startsWith("{\\rtf") || !Rtf.left(1024).contains("\\fromhtml1"))
        return {};
    while (At < Rtf.size()) {
        const char c = Rtf.at(At++);
        if (c == '{') {
            OpenGroup();
        } else if (c == '}') {
            Flush();
            // A surplus closing brace leaves the state as it is.
            if (!Stack.isEmpty())
                State = Stack.takeLast();
            PendingSkip = 0;
        } else if (c == '\\') {
            // At is already past the backslash here.
            ControlWord();
        } else if (c != '\r' && c != '\n' && c != '\0') {
            // Raw line breaks in RTF are not text; breaks in the output come from control words
            // and escapes.
            Put(c);
        }
    }
    Flush();
    return Html;
}

} // namespace

QString ExtractHtmlFromRtf(const QByteArray& rtf) { return TRtfHtmlReader(rtf).Read(); }
