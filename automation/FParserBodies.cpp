// Quoting, non-breaking spaces, address parts and comma-separated lines.
#include "automation/CScriptArgs.h"
#include "automation/CScriptText.h"
#include "automation/FParser.h"
#include "foundation/CQuoting.h"
#include "foundation/CVariableSources.h"
#include "foundation/FtwCommon.h"

#include <QStringList>

using namespace ScriptArgs;
using namespace ScriptText;

namespace {

// Splitting the bytes before decoding is sound because CR and LF never occur inside a multi-byte
// UTF-8 character.
QStringList TextLines(const QByteArray& text)
{
    QStringList lines;
    for (const QByteArray& line : Lines(text))
        lines.append(QString::fromUtf8(line));
    return lines;
}

// Every line gets a CR LF, the last one too: the lines a and b become "a\r\nb\r\n". An empty list
// gives an empty text.
QByteArray JoinTextLines(const QStringList& lines)
{
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + "\r\n";
    return text;
}

bool NeedsCsvQuotes(const QString& field)
{
    // Besides the comma and the quote, everything up to the space (0x20) asks for quotes, which
    // takes in tabs and other control characters. An empty field needs none.
    for (const QChar c : field)
        if (c.unicode() <= 0x20 || c == u',' || c == u'"')
            return true;
    return false;
}

} // namespace

// The program's quote settings are the defaults, and each parameter present replaces its own. The
// body is read from the variable named first and the quoted text goes back into it.
void TFrmParser::QuoteBody(const QByteArrayList& tokens, int&)
{
    NeedRange(tokens, 1, 4, "QuoteBody needs 1 to 4 parameters");
    const int v = Target(tokens, '$', "First parameter for QuoteBody has to be a string variable ($var)");
    const TQuoteSettings settings = VariableSources().QuoteSettings();
    QString prefix = settings.quoteChar;
    bool wrap = settings.quoteWrap;
    int width = settings.wrapAt;
    bool reflow = settings.reflow;
    if (tokens.size() > 2)
        prefix = QString::fromUtf8(GetValue(tokens.at(2)));
    if (tokens.size() > 3) {
        // A width given by the script also decides about wrapping, whatever the settings say: "72"
        // wraps at 72, while "0", a negative number or a text that is no number turns wrapping
        // off.
        width = IntegerOr(GetValue(tokens.at(3)), 0);
        wrap = width > 0;
    }
    if (tokens.size() > 4)
        reflow = StringToBool(GetValue(tokens.at(4)));
    QStringList lines = TextLines(Variables.VarValues.at(v));
    // A body without lines is left as it is.
    if (lines.isEmpty())
        return;
    QuoteLines(lines, prefix, reflow, wrap, width, 1);
    Variables.VarValues[v] = JoinTextLines(lines);
}

// Works in place like QuoteBody. The configured quote prefix is looked up only when the script
// gives none, and the text written back ends each line with CR LF.
void TFrmParser::UnquoteBody(const QByteArrayList& tokens, int&)
{
    NeedRange(tokens, 1, 2, "UnquoteBody needs 1 or 2 parameters");
    const int v = Target(tokens, '$', "First parameter for UnquoteBody has to be a string variable ($var)");
    const QString prefix = tokens.size() > 2 ? QString::fromUtf8(GetValue(tokens.at(2)))
                                             : VariableSources().QuoteSettings().quoteChar;
    QStringList lines = TextLines(Variables.VarValues.at(v));
    UnquoteLines(lines, prefix);
    Variables.VarValues[v] = JoinTextLines(lines);
}

// Values are UTF-8: the non-breaking space is the pair C2 A0, never a lone A0,
// which may be the second byte of another letter.
void TFrmParser::ReplaceNBSP(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "ReplaceNBSP needs 1 parameter");
    const int v = Target(tokens, '$', "Parameter for ReplaceNBSP has to be a string variable ($var)");
    // The letter à is C3 A0, so replacing single A0 bytes would cut it in half.
    Variables.VarValues[v].replace("\xC2\xA0", " ");
}

// The variable is both input and output, so the full address is gone afterwards. A script that
// wants the name and the e-mail address has to copy the value before the first of the two calls.
void TFrmParser::PExtractName(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "ExtractName needs 1 parameter");
    const int v = Target(tokens, '$', "Parameter for ExtractName has to be a string variable ($var)");
    QString text = QString::fromUtf8(Variables.VarValues.at(v));
    StripToDisplayName(text);
    Variables.VarValues[v] = text.toUtf8();
}

void TFrmParser::PExtractEmail(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "ExtractEmail needs 1 parameter");
    const int v = Target(tokens, '$', "Parameter for ExtractEmail has to be a string variable ($var)");
    QString text = QString::fromUtf8(Variables.VarValues.at(v));
    StripToEmailAddress(text);
    Variables.VarValues[v] = text.toUtf8();
}

// Each field becomes one line of the result, the form that WriteCSV takes as its input.
void TFrmParser::ReadCSV(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "ReadCSV needs 2 parameters");
    const int v = Target(tokens, '$', "First parameter for ReadCSV has to be a string variable ($var)");
    QStringList fields;
    CsvLineToStrings(fields, QString::fromUtf8(GetValue(tokens.at(2))));
    Variables.VarValues[v] = JoinTextLines(fields);
}

void TFrmParser::WriteCSV(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "WriteCSV needs 2 parameters");
    const int v = Target(tokens, '$', "First parameter for WriteCSV has to be a string variable ($var)");
    const QStringList fields = TextLines(GetValue(tokens.at(2)));
    // A single empty field is written as a pair of quotes, since joining it would give an empty
    // text that shows no field at all.
    if (fields.size() == 1 && fields.first().isEmpty()) {
        Variables.VarValues[v] = "\"\"";
        return;
    }
    QStringList written;
    // The loop copies each field because replace changes it in place. A quote inside is doubled
    // before the outer pair is added: the lines a and 5" b become a,"5"" b".
    for (QString field : fields)
        written.append(NeedsCsvQuotes(field) ? u'"' + field.replace(u'"', QLatin1String("\"\"")) + u'"' : field);
    Variables.VarValues[v] = written.join(u',').toUtf8();
}
