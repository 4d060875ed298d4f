// Building the outgoing message from the composer: the recipients and simple
// header lines, then the whole message with its body, links, embedded
// pictures and parts.
#include "compose/CCompose.h"

#include "compose/CComposeText.h"
#include "compose/IBodyEditor.h"
#include "compose/IComposeHost.h"
#include "foundation/CHtmlBody.h"
#include "foundation/CHtmlText.h"
#include "foundation/FTavoCommon.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageHelpers.h"
#include "mail/model/CmsMailDate.h"
#include "shell/IClock.h"
#include "shell/IComposeServices.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Turns the composer's fields and body into MailMessage. PrepareMessage takes the text from the
// editor, adds signature and pictures, settles one charset and encodes the body with it;
// SaveToMessage then adds recipients and simple headers, reading that charset back from the
// message. Dates, threading and sender follow, since they depend on what SaveToMessage wrote. The
// file entries of ListAttach are not added here; SaveAsFile, for one, calls AttachEntriesTo
// afterwards.
bool HasHeader(const QByteArrayList& headers, const char* name)
{
    return !GetHeaderFields(headers, QString::fromLatin1(name)).isEmpty();
}

// "From " at a line's start would read as a mailbox separator.
void GuardFromLines(QStringList& lines)
{
    // The match is case-sensitive and needs the space, so "From: " and "from " stay as they are.
    // The added space remains in the outgoing text.
    for (QString& line : lines)
        if (line.startsWith(QLatin1String("From ")))
            line.prepend(u' ');
}

// The signature pane in styled text: the opening font tags, then each escaped
// line with a line break.
QStringList SignatureHtml(const QStringList& memo, const TSignatureFont& font, bool fontSet)
{
    QString open;
    if (fontSet) {
        // TColor keeps red in the low byte and HTML wants it first, so the bytes are written
        // lowest first: 0xFF8000 becomes "#0080FF".
        const QString colour = font.Color == 0 ? QStringLiteral("#000000")
                                               : u'#' + QStringLiteral("%1%2%3")
                                                            .arg(font.Color & 0xFF, 2, 16, QLatin1Char('0'))
                                                            .arg((font.Color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                                                            .arg((font.Color >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                                                            .toUpper();
        open = QStringLiteral("<font face=\"%1\" size=\"%2\" color=\"%3\">")
                   .arg(font.Name)
                   .arg(PointsToHtmlSize(font.Size, font.FontSizeBias))
                   .arg(colour);
    }
    // Style is a bit set, so 5 gives bold and underlined. It applies even when no font was set.
    if (font.Style & 1)
        open += QStringLiteral("<b>");
    if (font.Style & 2)
        open += QStringLiteral("<i>");
    if (font.Style & 4)
        open += QStringLiteral("<u>");
    QStringList escaped = memo;
    HtmlEscapeLines(escaped);
    // The tags opened here stay open over the lines that follow, so the signature has to be the
    // last content before the closing body tag.
    QStringList out{open};
    for (const QString& line : escaped)
        out << line + QStringLiteral("<br>");
    return out;
}

// The thread so far and the message answered, each identifier once: the
// answer's own References may already end with it.
QString ReferencesWith(const QString& references, const QString& id)
{
    // With "a b" so far, answering b leaves "a b" and answering c gives "a b c". An empty
    // identifier adds nothing, and repeated spaces collapse.
    QStringList ids = references.split(u' ', Qt::SkipEmptyParts);
    if (!id.isEmpty() && !ids.contains(id))
        ids << id;
    return ids.join(u' ');
}

} // namespace

// Adds to what the message already holds and clears nothing, so callers pass a new or emptied one.
// Set its charset beforehand, or the header lines are encoded in the program's default.
void TComposeModel::SaveToMessage(TmsMessage& message, bool resolve)
{
    // Resolving changes the fields themselves, not just this message, so the user sees the result
    // in the composer.
    if (resolve) {
        ContactExit(MemoTo);
        ContactExit(MemoCc);
        ContactExit(MemoBcc);
    }
    const QString charset = message.RealCharSet().isEmpty() ? FSettings.CharSet : message.RealCharSet();
    for (const QString& entry : ResolvedEntries(MemoTo))
        AddAddressToList(message.Recipients, entry);
    message.Subject = OneLineText(EditSubject);
    if (!EditReplyTo.trimmed().isEmpty() && AnswerKind != 5)
        AddHeaderLine(message.Headers, QStringLiteral("Reply-To"), EditReplyTo.trimmed(), charset);
    // A name holding a colon is skipped along with its value, because the colon ends a header's
    // name.
    const QString custom = OneLineText(EditCustHead).trimmed();
    if (!custom.isEmpty() && !custom.contains(u':'))
        AddHeaderLine(message.Headers, custom, EditCustData, charset);
    if (EditMode == 1)
        AddHeaderLine(message.Headers, QStringLiteral("Newsgroups"), EditGroup, charset);
    message.ReturnReceipt = ReturnReceipt;
    message.Priority = Priority;
    if (!MemoCc.trimmed().isEmpty())
        for (const QString& entry : ResolvedEntries(MemoCc))
            AddAddressToList(message.CC, entry);
    if (!MemoBcc.trimmed().isEmpty()) {
        const QStringList entries = ResolvedEntries(MemoBcc);
        // Bcc addresses travel in X-Bcc lines of at most five, apart from the visible recipient
        // lists: twelve entries give lines of five, five and two.
        for (int i = 0; i < entries.size(); i += 5)
            AddHeaderLine(message.Headers, QStringLiteral("X-Bcc"), CommaText(entries.mid(i, 5)), charset);
    }
    AddHeaderLine(message.Headers, QStringLiteral("X-Account"), GetCurrentAccountName(), charset);
}

// Builds into MailMessage, replacing the previous build. False means an empty "To" or a failed
// HTML export. On success a composer hidden here stays hidden, so showing it again is up to the
// caller; only the failure path does it.
bool TComposeModel::PrepareMessage(bool forDraft, bool hide, bool resolve)
{
    // Tested before anything is cleared or hidden, so a refusal leaves the last built message
    // intact. Drafts and the other modes may have no "To"; in mode 0 a Cc or Bcc alone is not
    // enough.
    if (!forDraft && EditMode == 0 && MemoTo.trimmed().isEmpty()) {
        FHost.ShowBalloon(QStringLiteral("\"To\" field is empty.\r\nPlease enter an email address"), 2);
        return false;
    }
    if (resolve) {
        ContactExit(MemoTo);
        ContactExit(MemoCc);
        ContactExit(MemoBcc);
    }
    TmsMessage& m = MailMessage;
    m.Clear();
    m.DoQP = !QPDisabled;
    if (m.DoQP)
        m.QPHeaders = FSettings.QPHeaders;
    // Remembers whether this call did the hiding, so that a failure does not bring up a composer
    // that was already out of sight.
    const bool hidden = hide && FHost.ComposerVisible();
    if (hidden)
        FHost.HideComposer();
    // FormCloseQuery refuses to close while this is set, so each way out below has to reset it,
    // either through fail or at the end.
    Preparing = true;
    FServices.UpdateStatusMessage(6, QStringLiteral("Preparing the message..."));
    // A build that stops brings the hidden composer back with its message.
    auto fail = [this, hidden] {
        Preparing = false;
        FServices.UpdateStatusMessage(6, QString());
        if (hidden)
            FHost.ShowComposer();
        return false;
    };

    const bool modeMail = EditMode <= 2;
    const bool plain = Format == cfPlain || Format == cfBoth;
    const bool styled = Format == cfStyled || Format == cfBoth;
    QStringList plainLines, htmlLines;
    if (plain) {
        if (forDraft)
            FBody.BodyToANSIRaw(plainLines);
        else
            FBody.BodyToANSI(plainLines);
        if (SigPaneEnabled && IncludeSignature)
            plainLines << MemoSig;
        GuardFromLines(plainLines);
    }
    if (styled) {
        if (!FBody.BodyToHTML(htmlLines))
            return fail();
        // The closing tags are taken off, last one first, so that the signature lands inside the
        // body; they are put back once it is in. If both share the last line, this first test
        // removes them together.
        if (!htmlLines.isEmpty() && htmlLines.last().contains(QLatin1String("</html>"), Qt::CaseInsensitive))
            htmlLines.removeLast();
        if (!htmlLines.isEmpty() && htmlLines.last().contains(QLatin1String("</body>"), Qt::CaseInsensitive))
            htmlLines.removeLast();
        if (SigPaneEnabled && IncludeSignature && !MemoSig.isEmpty())
            htmlLines << SignatureHtml(MemoSig, SigFont, SignatureFontSet);
    }
    // With neither body nor signature the list stays empty, and no lone closing tags are added.
    if (!htmlLines.isEmpty()) {
        GuardFromLines(htmlLines);
        htmlLines << QStringLiteral("</body></html>");
        htmlLines = MakeLinks(htmlLines.join(QStringLiteral("\r\n"))).split(QStringLiteral("\r\n"));
    }
    TmsAttList embedded;
    // The picture parts wait in their own list and are attached at the very end, after the
    // alternative text and the kept parts.
    if (styled)
        EmbedInlineFiles(htmlLines, InlineFiles, embedded);

    // The text in the composer's charset, UTF-8 when it does not fit.
    QString charset = CharSet.isEmpty() ? FSettings.CharSet : CharSet;
    htmlLines = HtmlLinesForCharset(htmlLines, charset);
    // Body, HTML and subject are tested together because they share one charset: a Greek subject
    // over a Latin-1 body moves the whole message to UTF-8.
    if (!FitsCharset(plainLines + htmlLines + QStringList{EditSubject}, charset))
        charset = QStringLiteral("utf-8");
    // Has to follow the test above, so that the HTML declares the charset finally chosen and not
    // the one first tried.
    htmlLines = HtmlDeclaringCharset(htmlLines, charset);
    m.SetRealCharSet(charset);

    // Mode 3 starts from the source's headers. The two deleted lines are ones SaveToMessage writes
    // from the fields; left in, they would appear twice, and an emptied Reply-To would survive.
    if (EditMode == 3) {
        m.Sender.Assign(SourceMessage.Sender);
        m.Headers = SourceMessage.Headers;
        DeleteAllHeaderFields(m.Headers, QStringLiteral("X-Account"));
        DeleteAllHeaderFields(m.Headers, QStringLiteral("Reply-To"));
    }
    SetStatusValue(m.Headers, QStringLiteral("R"));
    if (Format == cfStyled) {
        m.Body = EncodeLines(htmlLines, charset);
        m.SetBodyContentType(QStringLiteral("text/html"));
        m.SetContentType(QStringLiteral("text/html"));
    } else {
        m.Body = EncodeLines(plainLines, charset);
        m.SetBodyContentType(QStringLiteral("text/plain"));
    }
    // With both formats the plain text is the body and the HTML goes along as the first
    // attachment. Turning quoted-printable off makes that part base64.
    if (Format == cfBoth) {
        auto* alt = new TmsAttItem;
        alt->Data = EncodeLines(htmlLines, charset).join("\r\n");
        alt->SetFileName(QStringLiteral("_alt.htm"));
        alt->ContentType = QStringLiteral("text/html");
        alt->ContentParams = QStringLiteral("charset=\"%1\"").arg(charset);
        alt->Encoding = m.GetDoQP() ? aeQuotedPrintable : aeBase64;
        m.Attachments().Add(alt);
    }
    if (modeMail) {
        AddHeaderLine(m.Headers, QStringLiteral("X-Mailer"), FSettings.XMailer, charset);
        TtwAccounts* accounts = FServices.Accounts();
        const QString url = accounts ? GetAccountUrl(*accounts, GetCurrentAccountName()) : QString();
        if (!url.isEmpty())
            AddHeaderLine(m.Headers, QStringLiteral("X-URL"), url, charset);
    }
    // Runs after the charset is set and the source's headers are copied, and before the Subject
    // line below, which uses the subject stored here.
    SaveToMessage(m, resolve);
    if (modeMail) {
        const QString sourceDate = GetHeaderField(SourceMessage.Headers, QStringLiteral("Date"));
        if (AnswerKind == 5 && !sourceDate.isEmpty())
            AddHeaderLine(m.Headers, QStringLiteral("Date"), sourceDate, charset);
        // A Date already present wins, be it the source's for kind 5 or one typed as the custom
        // header. Message-ID follows the same rule.
        if (!HasHeader(m.Headers, "Date"))
            AddHeaderLine(m.Headers, QStringLiteral("Date"), FormatMailDate(GetLocalZoneText(), FServices.Clock().Now()),
                          charset);
        if (!HasHeader(m.Headers, "Message-ID"))
            AddHeaderLine(m.Headers, QStringLiteral("Message-ID"), NewMessageId(), charset);
        if (!InReplyTo.isEmpty())
            AddHeaderLine(m.Headers, QStringLiteral("In-Reply-To"), InReplyTo, charset);
    }
    if (AnswerKind == 1 || AnswerKind == 3 || AnswerKind == 4 || AnswerKind == 5) {
        const QString sourceId = CleanMessageId(GetHeaderField(SourceMessage.Headers, QStringLiteral("Message-Id")));
        // The line just written from InReplyTo gives way to the answered message's identifier, so
        // InReplyTo counts only when nothing is being answered.
        DeleteHeaderField(m.Headers, QStringLiteral("In-Reply-To"));
        AddHeaderLine(m.Headers, QStringLiteral("In-Reply-To"), sourceId, charset);
        // A reply threads in every mode; other answers only as news articles.
        const QString references = ReferencesWith(References, sourceId);
        if ((EditMode == 1 || AnswerKind == 1) && !references.isEmpty())
            AddHeaderLine(m.Headers, QStringLiteral("References"), references, charset);
    }
    if (modeMail) {
        if (TtwAccount* account = GetCurrentAccount()) {
            // The sender's address is taken from RedirectFrom first, then from the From field, and
            // from the account when that field is blank.
            if (!RedirectFrom.Address.isEmpty()) {
                m.Sender.Assign(RedirectFrom);
            } else {
                m.Sender.Name = OneLineText(account->FullName).remove(u'"');
                m.Sender.Address = OneLineText(EditFrom).trimmed();
                if (m.Sender.Address.isEmpty())
                    m.Sender.Address = account->Email;
            }
        }
        AddHeaderLine(m.Headers, QStringLiteral("From"),
                      QStringLiteral("%1 <%2>").arg(m.Sender.Name, m.Sender.Address), charset);
        AddHeaderLine(m.Headers, QStringLiteral("Subject"), m.Subject, charset);
    } else {
        RemoveAttachmentHeaders(m);
    }
    // Copies go into the message, because the next build clears it while the composer still needs
    // its own parts.
    for (int i = 0; i < AttachmentParts.Count(); ++i)
        m.Attachments().Add(CopyPart(*AttachmentParts.Items(i)));
    for (int i = 0; i < embedded.Count(); ++i)
        m.Attachments().Add(CopyPart(*embedded.Items(i)));
    Preparing = false;
    FServices.UpdateStatusMessage(6, QString());
    return true;
}
