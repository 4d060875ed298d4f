// Statements on message variables: making, opening, saving and marking them,
// their bodies and attachments. Headers and recipients are in
// FParserHeaders.cpp.
#include "automation/CScriptArgs.h"
#include "automation/CScriptErrors.h"
#include "automation/CScriptText.h"
#include "automation/FParser.h"
#include "foundation/CDataPaths.h"
#include "foundation/CHtmlText.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CVariableSources.h"
#include "foundation/FTavoStream.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMailboxes.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFields.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "shell/IMailStore.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

using namespace ScriptArgs;
using namespace ScriptText;

namespace {

// Gives scripts their statements for creating, loading, saving, marking and editing messages held
// in variables. A statement checks its tokens, gets the message by reference from MessageOf and
// changes it in place; MarkChanged then records changes to %message. File trouble is mostly
// reported through SetError, so the script can run on, while wrong parameters go to the Need
// checks. Around loading and saving, BccToHeaders and HeadersToBcc move the blind recipients
// between the header lines and the BCC list, and the two calls must stay paired.
const char* const kFileExtensions[] = {".eml", ".tmp", ".msg", ".txt", ".text", ".htm", ".html", ".temp"};

QByteArray Quoted(const QString& path)
{
    return '"' + path.toUtf8() + '"';
}

// The suffix keeps its dot and is taken from the file name alone, so a dot in a folder name does
// not count: "a.b/Note.EML" gives ".eml" and "a.b/Note" gives an empty string.
QString LowerSuffix(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// SaveMessage uses this to tell a file from a mailbox name. Case does not matter, since the suffix
// is already lowercase and so is the table.
bool IsFileExtension(const QString& path)
{
    const QString suffix = LowerSuffix(path);
    for (const char* extension : kFileExtensions)
        if (suffix == QLatin1String(extension))
            return true;
    return false;
}

QByteArray StatusLetters(const TmsMessage& message)
{
    return GetHeaderField(message.Headers, QStringLiteral("Status")).toUtf8();
}

void SetStatusLetters(TmsMessage& message, const QByteArray& letters)
{
    // All old Status lines go first, so exactly one is left after the append.
    DeleteAllHeaderFields(message.Headers, QStringLiteral("Status"));
    message.Headers.append("Status: " + letters);
}

QByteArray StoredForm(TmsMessage& message)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The blind recipients are put into the headers just for the save, so the stored text carries
    // them, and are moved back afterwards for the message in memory.
    BccToHeaders(message);
    message.SaveToStream(buffer);
    HeadersToBcc(message);
    return buffer.data();
}

} // namespace

// --- Checks and lookups ---

void TFrmParser::NeedMessageCount(const QByteArrayList& tokens, int count, const char* name)
{
    // Gives "ReadBody needs 2 parameters", or the singular for a count of 1. The text stays in a
    // local because NeedCount takes a pointer into it.
    const QByteArray text = QByteArray(name) + (count == 1 ? QByteArray(" needs 1 parameter")
                                                           : " needs " + QByteArray::number(count) + " parameters");
    NeedCount(tokens, count, text.constData());
}

// Call this after the count check: it reads the token at the given position, and the ordinals go
// no further than 3. A sigil other than '%' gets the string variable wording.
void TFrmParser::NeedKind(const QByteArrayList& tokens, int position, char sigil, const char* name)
{
    static const char* const kOrdinals[] = {"", "First parameter for ", "Second parameter for ", "Third parameter for "};
    // Two tokens mean a single parameter, which needs no ordinal.
    const QByteArray lead = tokens.size() == 2 ? QByteArray("Parameter for ") : QByteArray(kOrdinals[position]);
    const QByteArray kind = sigil == '%' ? " has to be a message variable (%var)" : " has to be a string variable ($var)";
    const QByteArray text = lead + name + kind;
    NeedSigil(tokens.at(position), sigil, text.constData());
}

// The lookup goes through CreateMsg, so naming a message can also bring it into being;
// CreateMessage relies on this. The reference points at the message kept in Variables, so changes
// made through it last.
TmsMessage& TFrmParser::MessageOf(const QByteArray& token)
{
    return *Variables.Messages[size_t(CreateMsg(token))];
}

void TFrmParser::MarkChanged(const QByteArray& token)
{
    // Only %message, in any case, sets the flag; changes to other message variables are not
    // recorded.
    if (SameText(token, "%message"))
        MessageChanged = true;
}

// A statement of one message parameter that changes it.
TmsMessage& TFrmParser::SingleMessage(const QByteArrayList& tokens, const char* name)
{
    NeedMessageCount(tokens, 1, name);
    NeedKind(tokens, 1, '%', name);
    return MessageOf(tokens.at(1));
}

// --- Making, opening and storing ---

void TFrmParser::CreateMessage(const QByteArrayList& tokens, int&)
{
    // The lookup does all the work, so the returned reference is not used.
    SingleMessage(tokens, "CreateMessage");
}

void TFrmParser::OpenMessage(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 2, "OpenMessage");
    NeedKind(tokens, 1, '%', "OpenMessage");
    TmsMessage& message = MessageOf(tokens.at(1));
    QString path;
    const bool usable = ConvertPath(GetValue(tokens.at(2)), path);
    // "Inbox" becomes "Inbox.mbx". An empty path stays empty and does not turn into a bare ".mbx".
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".mbx");
    QByteArrayList lines;
    QFile file(path);
    // The isFile test keeps folders out, which exist but hold no message text.
    if (usable && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
        lines = SplitLines(file.readAll());
    else
        SetError("1025", "File not found: " + Quoted(path));
    // A missing file does not end the statement: the message is still loaded, from empty text, and
    // counts as changed.
    MarkChanged(tokens.at(1));
    PrepMessage(lines);
    QByteArray text = lines.join("\r\n");
    // The buffer reads straight from the local text, which must live until loading is done.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    message.LoadFromStream(buffer);
    HeadersToBcc(message);
}

// Leading empty lines go (one stays), mailbox "From " lines of the header
// block go, and a body line beginning with "From " gets a blank before it.
void TFrmParser::PrepMessage(QByteArrayList& lines)
{
    while (lines.size() > 1 && lines.first().isEmpty())
        lines.removeFirst();
    // The header block ends at the first blank line. After a removal the index stays put, because
    // the next line has moved into its place.
    for (qsizetype i = 0; i < lines.size() && !TrimBlanks(lines.at(i)).isEmpty();) {
        if (lines.at(i).startsWith("From "))
            lines.removeAt(i);
        else
            ++i;
    }
    // In an mbox file a line starting with "From " opens a new message, so the blank keeps body
    // text from being taken for one.
    for (QByteArray& line : lines)
        if (line.startsWith("From "))
            line.prepend(' ');
}

void TFrmParser::SaveMessage(const QByteArrayList& tokens, int& line)
{
    NeedMessageCount(tokens, 2, "SaveMessage");
    NeedKind(tokens, 1, '%', "SaveMessage");
    const QString target = QString::fromUtf8(GetValue(tokens.at(2)));
    IMailStore* store = FHost.MailStore();
    const bool mailboxExists = store && store->FindMailbox(target);
    // An existing mailbox wins over the file ending: if a mailbox is called "notes.txt", the
    // message goes there and not to a file.
    if (!mailboxExists && IsFileExtension(target)) {
        SaveMessageToFile(tokens, line);
        return;
    }
    TmsMessage& message = MessageOf(tokens.at(1));
    QString path;
    // In this branch the path serves only the error text; the mailbox is found by name.
    ConvertPath(target.toUtf8(), path);
    if (LowerSuffix(path) != QLatin1String(".mbx"))
        path += QStringLiteral(".mbx");
    // "Work.mbx" means the mailbox "Work". A bare ".mbx" leaves an empty name, which the next test
    // refuses.
    const QString name = LowerSuffix(target) == QLatin1String(".mbx") ? target.chopped(4) : target;
    BccToHeaders(message);
    const bool stored = store && !name.isEmpty() && AddMessageToMailbox(store->LocalTree(), message, name, FromIncomingList, RunActive);
    if (!stored)
        SetError("1010", "Could not save to file: " + Quoted(path));
    // Runs after a failed save too, so the blind recipients return to their list either way.
    HeadersToBcc(message);
}

// Without append mode the file is replaced whole, so a failed write keeps the
// old one; with it the message is added at the end.
void TFrmParser::SaveMessageToFile(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 2, "SaveMessageToFile");
    NeedKind(tokens, 1, '%', "SaveMessageToFile");
    TmsMessage& message = MessageOf(tokens.at(1));
    QString path;
    const bool usable = ConvertPath(GetValue(tokens.at(2)), path);
    const QByteArray data = StoredForm(message);
    qint64 oldSize = 0;
    qint64 added = 0;
    const bool saved = usable && (AppendMode ? AppendStreamToFile(data, path, oldSize, added) : ReplaceFile(path, data));
    if (!saved)
        SetError("1010", "Could not save to file: " + Quoted(path));
}

// A copy goes to a new compose window through a file in the temporary folder;
// the run does not wait for the window.
void TFrmParser::EditMessage(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "EditMessage needs only 1 parameter");
    NeedKind(tokens, 1, '%', "EditMessage");
    // Working on a copy keeps the script's own message out of the conversion to file form.
    TmsMessage copy;
    copy.Assign(MessageOf(tokens.at(1)));
    // The counter goes up with each call, giving "script-edit-1.eml", then "script-edit-2.eml", so
    // a later edit does not overwrite the file an earlier window was given.
    const QString file = FHost.Folders().Temp + QStringLiteral("script-edit-%1.eml").arg(++FEditCount);
    if (ReplaceFile(file, StoredForm(copy)))
        FHost.EditMessageFile(file);
}

// --- Status, marks and tags ---

void TFrmParser::DeleteMessage(const QByteArrayList& tokens, int&)
{
    TmsMessage& message = SingleMessage(tokens, "DeleteMessage");
    QByteArray letters = StatusLetters(message);
    // Taking out both cases before adding one keeps a repeated delete from piling up letters:
    // "RdO" becomes "ROD".
    letters.replace('d', "").replace('D', "");
    SetStatusLetters(message, letters + 'D');
    MarkChanged(tokens.at(1));
}

void TFrmParser::EncryptMessage(const QByteArrayList& tokens, int&)
{
    TmsMessage& message = SingleMessage(tokens, "EncryptMessage");
    const QByteArray letters = StatusLetters(message);
    // A message that already has the letter keeps its letters as they are: "XR" stays "XR", and
    // "R" becomes "RX".
    SetStatusLetters(message, letters.contains('x') || letters.contains('X') ? letters : letters + 'X');
    MarkChanged(tokens.at(1));
}

void TFrmParser::MarkMessage(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 2, "MarkMessage");
    NeedKind(tokens, 1, '%', "MarkMessage");
    TmsMessage& message = MessageOf(tokens.at(1));
    // Text that is no integer counts as 0, and numbers are held within 0 to 8: 12 becomes 8 and -3
    // becomes 0.
    const int mark = qBound(0, IntegerOr(GetValue(tokens.at(2)), 0), 8);
    DeleteHeaderField(message.Headers, QStringLiteral("X-Mark"));
    DeleteHeaderField(message.Headers, QStringLiteral("X-Mark"));
    // Mark 0 is stored as no X-Mark line at all, so it clears an earlier mark.
    if (mark > 0)
        message.Headers.append("X-Mark: " + QByteArray::number(mark));
    MarkChanged(tokens.at(1));
}

void TFrmParser::TagMessage(const QByteArrayList& tokens, int&)
{
    // The tag is a field of the message object and not a header line; -1 sets it and 0 clears it.
    SingleMessage(tokens, "TagMessage").Tag = -1;
    MarkChanged(tokens.at(1));
}

void TFrmParser::UntagMessage(const QByteArrayList& tokens, int&)
{
    SingleMessage(tokens, "UntagMessage").Tag = 0;
    MarkChanged(tokens.at(1));
}

// --- Bodies ---

void TFrmParser::ClearBody(const QByteArrayList& tokens, int&)
{
    SingleMessage(tokens, "ClearBody").Body.clear();
    MarkChanged(tokens.at(1));
}

void TFrmParser::AppendBody(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 2, "AppendBody");
    // Despite the statement's name, the target is a string variable. The text reaches a message
    // only through a statement such as AssignBody.
    NeedKind(tokens, 1, '$', "AppendBody");
    const int v = CreateVar(tokens.at(1));
    const QByteArray text = GetValue(tokens.at(2));
    // Empty text adds one line break, which lets a script append a blank line.
    Variables.VarValues[v] += text.isEmpty() ? QByteArray("\r\n") : JoinLines(Lines(text));
}

// The signature of the run's account, its variables expanded for that
// account; a run without an account has no signature to add.
void TFrmParser::AppendSignature(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 1, "AppendSignature needs only 1 parameter");
    NeedKind(tokens, 1, '%', "AppendSignature");
    TmsMessage& message = MessageOf(tokens.at(1));
    const QString path = RunAccount ? FHost.Folders().Signatures + RunAccount->Sig + QStringLiteral(".txt") : QString();
    QFile file(path);
    // This return also covers a run without an account, whose path is empty; the code below uses
    // RunAccount without testing it again.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        SetError("1025", "Signature file not found");
        return;
    }
    QStringList source;
    for (const QByteArray& line : DecodeScriptFile(file.readAll()))
        source.append(QString::fromUtf8(line));
    QStringList expanded;
    ExpandAccountVariables(RunAccount->Name, expanded, source, false, VariableSources());
    for (const QString& line : std::as_const(expanded))
        message.Body.append(line.toUtf8());
    MarkChanged(tokens.at(1));
}

void TFrmParser::AssignBody(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 2, "AssignBody");
    NeedKind(tokens, 1, '%', "AssignBody");
    // Replaces the whole body; nothing of the old one is kept.
    MessageOf(tokens.at(1)).Body = Lines(GetValue(tokens.at(2)));
    MarkChanged(tokens.at(1));
}

void TFrmParser::AssignStyledBody(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 2, "AssignStyledBody");
    NeedKind(tokens, 1, '%', "AssignStyledBody");
    TmsMessage& message = MessageOf(tokens.at(1));
    message.Body = Lines(GetValue(tokens.at(2)));
    // Both types are set so that the message and its body agree on HTML. ReadBody looks at the
    // message's content type to decide whether to convert.
    message.SetContentType(QStringLiteral("text/html"));
    message.SetBodyContentType(QStringLiteral("text/html"));
    MarkChanged(tokens.at(1));
}

void TFrmParser::ReadBody(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 2, "ReadBody");
    NeedKind(tokens, 1, '$', "ReadBody");
    NeedKind(tokens, 2, '%', "ReadBody");
    const int v = CreateVar(tokens.at(1));
    TmsMessage& message = MessageOf(tokens.at(2));
    // The conversion to plain text works on this copy, so reading does not alter the message.
    QByteArrayList lines = message.Body;
    // A substring test, because the type may carry parameters, as in "text/html; charset=utf-8".
    if (message.ContentType().toLower().contains(QLatin1String("text/html")))
        HtmlToPlainLines(lines, message.IsUtf8() || message.Utf8);
    Variables.VarValues[v] = JoinLines(lines);
}

void TFrmParser::ReadRawBody(const QByteArrayList& tokens, int&)
{
    NeedMessageCount(tokens, 2, "ReadRawBody");
    NeedKind(tokens, 1, '$', "ReadRawBody");
    NeedKind(tokens, 2, '%', "ReadRawBody");
    const int v = CreateVar(tokens.at(1));
    // Unlike ReadBody, this hands over HTML source unconverted.
    Variables.VarValues[v] = JoinLines(MessageOf(tokens.at(2)).Body);
}

void TFrmParser::ReplaceCVT(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 3, "ReplaceCVT needs 3 parameters");
    NeedSigil(tokens.at(1), '$', "First parameter for ReplaceCVT has to be a string variable ($var)");
    NeedSigil(tokens.at(2), '%', "Second parameter for ReplaceCVT has to be a message variable (%message)");
    const int v = CreateVar(tokens.at(1));
    TmsMessage& message = MessageOf(tokens.at(2));
    const bool asHtml = StringToBool(GetValue(tokens.at(3)));
    QStringList source;
    // The variable is both template and result: its text is read here and overwritten at the end.
    for (const QByteArray& line : Lines(Variables.VarValues.at(v)))
        source.append(QString::fromUtf8(line));
    QStringList expanded;
    ExpandMessageVariables(&message, expanded, source, asHtml);
    QByteArray text;
    // Every line gets a line break, the last one included.
    for (const QString& line : std::as_const(expanded))
        text += line.toUtf8() + "\r\n";
    Variables.VarValues[v] = text;
}

// --- Attachments ---

void TFrmParser::ReadAttached(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "ReadAttached needs 2 parameters");
    NeedSigil(tokens.at(1), '$', "First parameter for ReadAttached has to be a string variable ($var)");
    NeedSigil(tokens.at(2), '%', "Second parameter for ReadAttached has to be a message variable (%var)");
    const int v = CreateVar(tokens.at(1));
    QByteArrayList names;
    // An entry with an Item is reduced to its file name; one without keeps its name in full,
    // folder included.
    for (const TAttachmentName& entry : GetAttachmentList(MessageOf(tokens.at(2))))
        names.append((entry.Item ? QFileInfo(entry.Name).fileName() : entry.Name).toUtf8());
    Variables.VarValues[v] = JoinLines(names);
}

void TFrmParser::PAttachFile(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "AttachFile needs 2 parameters");
    NeedSigil(tokens.at(1), '%', "First parameter for AttachFile has to be a message variable (%var)");
    TmsMessage& message = MessageOf(tokens.at(1));
    QString path;
    // The path is checked before adding, so a missing file gives 1025, while one that exists but
    // cannot be added gives 1020 below.
    if (!ConvertPath(GetValue(tokens.at(2)), path) || !QFileInfo(path).isFile()) {
        SetError("1025", "File not found: " + Quoted(path));
        return;
    }
    try {
        message.Attachments().AddFile(path);
    } catch (const EInOutError&) {
        SetError("1020", "Could not open file: " + Quoted(path));
    }
}

void TFrmParser::PDeleteAttached(const QByteArrayList& tokens, int&)
{
    NeedCount(tokens, 2, "DeleteAttached needs 2 parameters");
    NeedSigil(tokens.at(1), '%', "First parameter for DeleteAttached has to be a message variable (%var)");
    TmsMessage& message = MessageOf(tokens.at(1));
    const QString name = QString::fromUtf8(GetValue(tokens.at(2))).trimmed().toLower();
    const bool hasFolder = name.contains(u'/') || name.contains(u'\\');
    // A bare name is taken to lie in the attachment folder; a name with a slash or backslash is
    // compared as the script wrote it.
    const QString full = hasFolder ? name : DataPaths::ResolveDataFile(FHost.Folders().Attach + name).toLower();
    const auto matches = [&](const QString& entry) {
        const QString lowered = entry.trimmed().toLower();
        // An entry matches by its full text, by its file name alone or by its resolved path, so
        // "report.pdf" also finds "c/docs/Report.pdf".
        return lowered == name || QFileInfo(lowered).fileName() == name
               || DataPaths::ResolveDataFile(entry.trimmed()).toLower() == full;
    };
    bool storedMatched = false;
    for (const TAttachmentName& entry : GetAttachmentList(message)) {
        if (!matches(entry.Name))
            continue;
        // Attachments with an Item are deleted at once, with the index looked up each time because
        // earlier deletions shift positions. The others are listed in headers, which are rebuilt
        // below.
        if (entry.Item)
            message.Attachments().Delete(message.Attachments().IndexOf(entry.Item));
        else
            storedMatched = true;
    }
    // Without a match among the header entries, the headers need no rewriting.
    if (!storedMatched)
        return;
    QStringList kept;
    QHash<QString, QString> cameAs;
    // The entries to keep must be collected before the headers are removed, since they could not
    // be read from them afterwards.
    for (const TAttachmentName& stored : GetAttachmentList(message))
        if (!stored.Item && !matches(stored.Name)) {
            kept.append(stored.Name);
            cameAs.insert(QFileInfo(stored.Name).fileName(), stored.CameAs);
        }
    RemoveAttachmentHeaders(message);
    // Puts the remaining entries back, along with the CameAs text collected under each file name.
    AddAttachmentHeaders(message, kept, cameAs);
}
