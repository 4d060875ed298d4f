/*
 * Builds the answer to a message, be it a reply, forward, redirect or forward as attachment, and
 * offers the helpers for its subject, flags, events and HTML framing. TResendBuild copies the
 * source into the answer, strips what belonged to the source, and gathers body text in Lines.
 * Header and footer lines are then framed around that text, and the result is encoded into the
 * message as HTML. Recipients, attachments, template and signature choice follow, since they
 * depend on the finished body or on each other.
 */
#include "mail/ui/CResendBuilder.h"

#include "mail/model/CMessageFiling.h"

#include "foundation/CCodePages.h"
#include "foundation/CHtmlBody.h"
#include "foundation/CHtmlText.h"
#include "foundation/CQuoting.h"
#include "foundation/FTavoCommon.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsHeaders.h"
#include "shell/CMainSettings.h"

#include <QBuffer>

namespace {

constexpr int kMaxSubject = 255;
constexpr int kSignatureWindow = 25;

bool IsReply(int kind) { return kind == akReply || kind == akReplyAll; }

// The code page a message's lines are in (-1: UTF-8), as the composer reads them.
int CodePageOfMessage(const TmsMessage& message)
{
    if (message.IsUtf8() || message.Utf8)
        return -1;
    const QString charset = message.RealCharSet();
    if (charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
        return -1;
    return CodePages::CharsetOfCodePage(CodePages::CodePageOf(charset));
}

QStringList DecodedLines(const QByteArrayList& lines, int codePage)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QByteArray& line : lines)
        out << CodePages::DecodeCodePageText(line, codePage);
    return out;
}

// The answer's lines in its charset; UTF-8 when the charset cannot hold them.
void SetBodyLines(TmsMessage& message, const QStringList& lines)
{
    const int codePage = CodePageOfMessage(message);
    QByteArrayList encoded;
    bool fits = true;
    for (const QString& line : lines) {
        QByteArray bytes = codePage == -1 ? line.toUtf8() : CodePages::WideToCodePage(line, codePage);
        // Decodes the bytes again and compares: a single line that does not survive the round trip
        // sends the whole body to UTF-8.
        if (codePage != -1 && CodePages::DecodeCodePageText(bytes, codePage) != line)
            fits = false;
        encoded << bytes;
    }
    if (!fits) {
        // The charset changes together with the bytes, so the label and the body always agree.
        message.SetRealCharSet(QStringLiteral("utf-8"));
        encoded.clear();
        for (const QString& line : lines)
            encoded << line.toUtf8();
    }
    message.Body = encoded;
}

// The source's display body as Unicode lines.
QStringList DisplayLines(TmsMessage& source, bool& isHtml)
{
    QByteArrayList raw;
    GetDisplayBody(source, raw, isHtml);
    return DecodedLines(raw, CodePageOfMessage(source));
}

QStringList SelectionLines(const QString& selection)
{
    QString text = selection;
    // CRLF goes first; otherwise its carriage return would turn into a second line break.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return text.split(u'\n');
}

bool HasListHeader(const TmsMessage& message)
{
    for (const char* name : {"List-Post", "List-Subscribe", "List-Unsubscribe", "Mailing-List"})
        if (!GetHeaderField(message.Headers, QLatin1String(name)).isEmpty())
            return true;
    return false;
}

// Which of the header and footer pairs a kind uses.
struct TFrameLines {
    bool HeaderOn = false;
    QStringList Header;
    bool FooterOn = false;
};

TFrameLines FrameLinesOf(const TMessageSettings& m, int kind)
{
    switch (kind) {
    case akForward: return {m.UseForwardHeader, m.ForwardHeader, m.UseFooterF};
    case akRedirect: return {m.UseBounceHeader, m.BounceHeader, m.UseFooterB};
    // Forwarding as an attachment follows the reply's switches but has no header text, so only the
    // footer can appear.
    case akForwardAtt: return {m.UseReplyHeader, {}, m.UseFooterR};
    default: return {m.UseReplyHeader, m.ReplyHeader, m.UseFooterR};
    }
}

// Header or footer lines for an HTML body.
QStringList HtmlParagraphs(const QStringList& lines, const QString& style)
{
    QStringList out;
    for (const QString& line : lines)
        out << (line.isEmpty() ? QStringLiteral("<p>&nbsp;</p>")
                               : QStringLiteral("<p style=\"%1\">%2</p>").arg(style, HtmlEscaped(line)));
    return out;
}

QString BaseFontTag(const TResendContext& c)
{
    const TDefaultsSettings& d = c.Settings->Defaults;
    const QString face = d.FontBody ? d.MainFont : c.MessageFontName;
    const TColor colour = d.FontBody ? d.MainCol : 0;
    return QStringLiteral("<basefont face=\"%1\" color=\"#%2\">").arg(HtmlAttributeEscaped(face), ColorToHtmlHex(colour));
}

// Plain answer lines as the HTML the composer opens.
QStringList PlainToHtml(const QStringList& lines, const QString& prefix, const TResendContext& c)
{
    const TProgramSettings& p = c.Settings->Program;
    QStringList html;
    if (p.ColourQuoted) {
        TQuoteColors colours = DefaultQuoteColors(c.ComposerTextColour);
        // The configured colours start at slot 1, leaving slot 0 as DefaultQuoteColors set it. The
        // loop ends with the shorter list.
        for (int i = 0; i < int(p.ColQuote.size()) && i + 1 < int(colours.size()); ++i)
            colours[i + 1] = p.ColQuote[i];
        ColorQuotedHtml(lines, html, prefix, p.ItalicizeQuoted, colours);
    } else {
        const QString colour = ColorToHtmlHex(c.ComposerTextColour);
        for (const QString& line : lines) {
            QString escaped = HtmlEscaped(line);
            // Trailing spaces are dropped before the empty test, so a line of spaces also becomes
            // a non-breaking space.
            while (escaped.endsWith(u' '))
                escaped.chop(1);
            if (escaped.isEmpty())
                escaped = QStringLiteral("&nbsp;");
            html << QStringLiteral("<div><font color=\"#%1\">%2</font></div>").arg(colour, escaped);
        }
    }
    // With no lines there is no first entry to prepend to, so the empty list goes back without any
    // page around it.
    if (html.isEmpty())
        return html;
    if (c.Settings->Message.CursorBelow)
        html << QStringLiteral("<br /><br />");
    else
        html.first().prepend(QStringLiteral("<br />"));
    // Prepended after the line break above, so the head and body tags still come before it.
    html.first().prepend(QStringLiteral("<html><head>") + BaseFontTag(c) + QStringLiteral("</head><body>"));
    html << QStringLiteral("</body></html>");
    return html;
}

void AddAddress(TmsAddressList& list, const QString& text)
{
    list.AddAddress(GetEmailAddress(text), GetDisplayName(text));
}

void AddAll(TmsAddressList& to, const TmsAddressList& from)
{
    for (int i = 0; i < from.Count(); ++i)
        to.AddAddress(from[i]->Address, from[i]->Name);
}

// Removes the entries from first on whose address is the account's own.
void RemoveOwnAddress(TmsAddressList& list, int first, const QString& own)
{
    // Runs backwards so that a deletion does not shift entries still to be checked.
    for (int i = list.Count() - 1; i >= first; --i)
        if (list[i]->Address.trimmed().compare(own, Qt::CaseInsensitive) == 0)
            list.Delete(i);
}

// The reply's, forward's or redirect's template; kind 4 takes none.
QString AnswerTemplate(const TResendRequest& r, const TResendContext& c, const TmsMessage& answer, int kind)
{
    // Without a TemplateExists callback, any non-empty name is taken as existing.
    const auto exists = [&c](const QString& name) {
        return !name.isEmpty() && (!c.TemplateExists || c.TemplateExists(name));
    };
    if (exists(r.TemplateName))
        return r.TemplateName;
    if (kind == akForwardAtt)
        return {};
    // A contact's template applies only when the answer goes to exactly one person, so the
    // recipients must already be filled in. If it names no existing template, the account's is
    // tried next.
    if (answer.Recipients.Count() == 1 && answer.CC.Count() == 0 && answer.BCC.Count() == 0 && c.ContactTemplate) {
        const QString name = c.ContactTemplate(answer.Recipients[0]->Address, kind);
        if (exists(name))
            return name;
    }
    if (!c.Account)
        return {};
    const QString name = IsReply(kind) ? c.Account->TemplateR
                         : kind == akForward ? c.Account->TemplateF
                         : kind == akRedirect ? c.Account->TemplateB
                                              : QString();
    return exists(name) ? name : QString();
}

// The source as the one message/rfc822 part of the answer.
void AttachSource(TmsMessage& answer, const TmsMessage& source)
{
    answer.Attachments().Clear();
    AttachLeavingMessage(answer, source);
}

} // namespace

void AttachLeavingMessage(TmsMessage& answer, const TmsMessage& source)
{
    TmsMessage copy;
    // PrepareLeavingMessage works on a copy, which leaves the const source as it was.
    copy.Assign(source);
    PrepareLeavingMessage(copy, GetAttachmentsFolder());
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    copy.SaveToStream(stream);
    // Saving leaves the position at the end of the buffer; it is rewound so the attachment is read
    // from the start.
    stream.seek(0);
    const int index = answer.Attachments().AddStream(stream, QLatin1String(kAttachedMessageName));
    answer.Attachments()[index]->ContentType = QStringLiteral("message/rfc822");
}

namespace {

// One run for one answer. It keeps references to the request, context and answer, which must
// outlive it, and dereferences Source and Settings at once, so neither may be null.
class TResendBuild {
public:
    TResendBuild(const TResendRequest& r, const TResendContext& c, TResendAnswer& a)
        : R(r), C(c), A(a), M(c.Settings->Message), Source(*r.Source)
    {
    }
    void Run();

private:
    void StartCopy();
    void Options();
    void QuotedBody();
    void OtherBody();
    void Subjects();
    void FrameBody();
    void Recipients();
    void DropAttachments(TmsMessage& m) const;
    void Finish();

    const TResendRequest& R;
    const TResendContext& C;
    TResendAnswer& A;
    const TMessageSettings& M;
    TmsMessage& Source;
    // Never akReplyAll once Run has started: that kind is folded into akReply, and A.ToAll carries
    // the difference.
    int Kind = akReply;
    bool Quote = true;
    bool QuoteSelection = false;
    // The body while it is being built, as HTML or plain text according to BodyHtml. It reaches
    // the message only in FrameBody.
    QStringList Lines;
    bool BodyHtml = false;
    // Where a reply goes: the Reply-To entries, or the sender if there are none. StartCopy leaves
    // at least one entry.
    QStringList Replies;
};

// The order matters. StartCopy replaces the whole message, so it precedes anything that writes to
// it, such as attaching the source. Recipients searches the encoded body for picture references
// and so follows FrameBody, and Finish picks a template by the recipients.
void TResendBuild::Run()
{
    Kind = R.Kind == akReplyAll ? akReply : R.Kind;
    A.Kind = Kind;
    A.ToAll = R.ToAll || R.Kind == akReplyAll;
    Options();
    StartCopy();
    if ((Kind == akReply || (Kind == akForward && M.QuoteForwards)) && ((Quote && M.UseQuoteChar) || QuoteSelection))
        QuotedBody();
    else
        OtherBody();
    Subjects();
    FrameBody();
    Recipients();
    Finish();
}

void TResendBuild::Options()
{
    // Quoting can be switched off only for replies; for the other kinds Quote stays true and the
    // body is kept.
    Quote = Kind == akReply ? M.QuoteReplies : true;
    QuoteSelection = R.FromWindow && M.QuoteSel && !R.Selection.isEmpty();
    A.QuotePrefix = M.UseQuoteChar ? M.QuoteChar : QString();
}

void TResendBuild::StartCopy()
{
    TmsMessage& m = A.Message;
    // Brings over everything, attachments and headers included, so whatever must not carry over is
    // removed below.
    m.Assign(Source);
    // Forwarded as an attachment, the source's stored files travel inside it,
    // among its own parts, not beside it.
    if (Kind == akForwardAtt)
        RemoveAttachmentHeaders(m);
    m.Body.clear();
    m.Recipients.Clear();
    m.CC.Clear();
    m.BCC.Clear();
    DeleteAllHeaderFields(m.Headers, QStringLiteral("Reply-To"));
    m.Priority = ptNormal;
    m.ReturnReceipt = false;
    QStringList replyTo;
    // Read from Source, because the answer's own Reply-To fields have just been deleted.
    GetHeaderFieldValues(Source.Headers, QStringLiteral("Reply-To"), replyTo, true);
    const bool list = HasListHeader(Source);
    for (const QString& entry : std::as_const(replyTo)) {
        if (entry.trimmed().isEmpty())
            continue;
        QString name = GetDisplayName(entry);
        const QString address = GetEmailAddress(entry);
        // A display name that only repeats the address counts as no name.
        if (name.trimmed().compare(address.trimmed(), Qt::CaseInsensitive) == 0)
            name.clear();
        // A bare Reply-To address is given the sender's name, except in list mail, where that
        // address may be the list's rather than the sender's.
        if (name.isEmpty() && !list)
            name = Source.Sender.Name;
        Replies << FormatMailAddress(name, address);
    }
    if (Replies.isEmpty())
        Replies << FormatMailAddress(Source.Sender.Name, Source.Sender.Address);
    // The source's identity and its place in a thread belong to the source;
    // a reply points at it, a forward or redirect starts afresh.
    const QString id = CleanMessageId(GetHeaderField(Source.Headers, QStringLiteral("Message-ID")));
    DeleteAllHeaderFields(m.Headers, QStringLiteral("Message-ID"));
    DeleteAllHeaderFields(m.Headers, QStringLiteral("In-Reply-To"));
    DeleteAllHeaderFields(m.Headers, QStringLiteral("References"));
    if (IsReply(Kind) && !id.isEmpty()) {
        A.InReplyTo = id;
        // Unfolded to single spaces, then extended by the source's id: references "a b" and id "c"
        // give "a b c". With no earlier references, trimming leaves just the id.
        A.References = GetHeaderField(Source.Headers, QStringLiteral("References")).simplified();
        SetHeaderField(m.Headers, QStringLiteral("In-Reply-To"), id);
        SetHeaderField(m.Headers, QStringLiteral("References"), QString(A.References + u' ' + id).trimmed());
    }
}

void TResendBuild::QuotedBody()
{
    bool html = false;
    // A selection is quoted exactly as marked, with no HTML conversion and no signature stripping.
    if (QuoteSelection) {
        Lines = SelectionLines(R.Selection);
    } else {
        Lines = DisplayLines(Source, html);
        if (html)
            HtmlToPlainLines(Lines);
        if (C.Settings->Program.StripSigdash)
            StripSignature(Lines);
    }
    QuoteLines(Lines, A.QuotePrefix, M.Reflow, M.QuoteWrap, M.WrapAt, 1);
    // Quoted text is plain even when the source was HTML; FrameBody turns it into HTML again.
    BodyHtml = false;
}

void TResendBuild::OtherBody()
{
    if (Kind == akForwardAtt) {
        // For a bundle, the parts copied by StartCopy stay in place instead of being replaced by
        // the source as one part.
        if (!R.SourceIsBundle)
            AttachSource(A.Message, Source);
        BodyHtml = false;
        return;
    }
    // A reply that gets here with the quote character on has quoting off and no selection, so its
    // Lines stay empty and FrameBody clears the body.
    if (Kind == akRedirect || Kind == akForward || !M.UseQuoteChar)
        Lines = DisplayLines(Source, BodyHtml);
    // Reached with a selection by a redirect, or by a forward with QuoteForwards off: the
    // selection then replaces the whole body, unquoted. A selection of blanks only leaves the full
    // body.
    if (QuoteSelection && !R.Selection.trimmed().isEmpty()) {
        Lines = SelectionLines(R.Selection);
        BodyHtml = false;
    }
}

void TResendBuild::Subjects()
{
    TmsMessage& m = A.Message;
    m.Subject = ResendSubject(m.Subject, Kind);
    // Unless the answer is an article, the newsgroups copied from the source must not go out with
    // it.
    if (!R.AsArticle)
        DeleteAllHeaderFields(m.Headers, QStringLiteral("Newsgroups"));
}

void TResendBuild::FrameBody()
{
    TmsMessage& m = A.Message;
    // Set for plain sources too, because PlainToHtml converts their lines before they are stored.
    m.SetContentType(QStringLiteral("text/html"));
    m.SetBodyContentType(QStringLiteral("text/html"));
    const TFrameLines frame = FrameLinesOf(M, Kind);
    const QString style = QuoteFontStyle(C);
    // Added after quoting, so the header lines get no quote prefix. In an HTML body they must go
    // inside the body tag; in a plain one they simply come first.
    if (frame.HeaderOn && Quote && !frame.Header.isEmpty()) {
        if (BodyHtml)
            InsertHeaderLines(Lines, HtmlParagraphs(frame.Header, style));
        else
            Lines = frame.Header + Lines;
    }
    if (frame.FooterOn && Quote) {
        if (BodyHtml)
            AppendHtmlFooter(Lines, HtmlParagraphs(M.FooterL, style));
        else
            Lines << M.FooterL;
    }
    if (!Quote) {
        m.Body.clear();
        return;
    }
    SetBodyLines(m, BodyHtml ? Lines : PlainToHtml(Lines, A.QuotePrefix, C));
}

void TResendBuild::Recipients()
{
    TmsMessage& m = A.Message;
    if (Kind == akReply) {
        if (A.ToAll) {
            // Reply addresses go in before the source's recipients, so the first entry is one of
            // them.
            for (const QString& entry : std::as_const(Replies))
                AddAddress(m.Recipients, entry);
            AddAll(m.Recipients, Source.Recipients);
            AddAll(m.CC, Source.CC);
            const QString own = C.Account ? C.Account->Email.trimmed() : QString();
            if (!own.isEmpty()) {
                // Starts at 1 so the first recipient stays even if it is the user's own address,
                // as when answering one's own mail; otherwise the list could end up empty.
                RemoveOwnAddress(m.Recipients, 1, own);
                RemoveOwnAddress(m.CC, 0, own);
            }
        } else if (!R.AsArticle) {
            for (const QString& entry : std::as_const(Replies))
                AddAddress(m.Recipients, entry);
        }
    }
    // Added after the own address was removed, so it is kept even when it is that address.
    if (!R.ExtraAddress.trimmed().isEmpty())
        AddAddress(m.Recipients, R.ExtraAddress);
    if (IsReply(Kind)) {
        DropAttachments(m);
        RemoveAttachmentHeaders(m);
    }
}

// A reply loses the attachments; the pictures its HTML body still shows stay
// as its own parts, or the reply would point at parts it does not have.
void TResendBuild::DropAttachments(TmsMessage& m) const
{
    // Both sides are lowered so that case does not matter in the search. For a plain body the text
    // is left empty, so no reference is found and every part goes.
    const QByteArray body = BodyHtml ? m.Body.join('\n').toLower() : QByteArray();
    TmsAttList& parts = m.Attachments();
    for (int i = parts.Count() - 1; i >= 0; --i) {
        const QString id = parts.Items(i)->ContentID;
        const QByteArray reference = "cid:" + id.toUtf8().toLower();
        if (id.isEmpty() || !body.contains(reference))
            parts.Delete(i);
    }
}

void TResendBuild::Finish()
{
    A.TemplateName = AnswerTemplate(R, C, A.Message, Kind);
    A.InstantText = R.InstantText;
    // Puts two line breaks ahead of the instant text when the cursor setting is below the quote.
    if (!A.InstantText.isEmpty() && M.CursorBelow)
        A.InstantText.prepend(QStringLiteral("\r\n\r\n"));
    const TDefaultsSettings& d = C.Settings->Defaults;
    // With DefSig on, the last used choice decides; otherwise the fixed default does.
    A.InsertSig = d.DefSig ? d.SigLast : d.DefSigOn;
    if (Kind == akRedirect || (!R.InstantText.isEmpty() && C.Settings->Program.DisableInstantReplySig))
        A.InsertSig = false;
    // An answer that already carries instant text is not shown for editing.
    A.Show = R.InstantText.isEmpty();
}

} // namespace

TEventTrigger ResendEventBefore(int kind, bool toAll)
{
    // toAll matters only for a plain reply; the other kinds are settled by kind alone.
    switch (kind) {
    case akReplyAll: return TEventTrigger::OnReplyAll;
    case akForward: return TEventTrigger::OnForward;
    case akForwardAtt: return TEventTrigger::OnForwardAtt;
    case akRedirect: return TEventTrigger::OnBounce;
    default: return toAll ? TEventTrigger::OnReplyAll : TEventTrigger::OnReply;
    }
}

TEventTrigger ResendEventAfter(int kind, bool toAll)
{
    // Goes through ResendEventBefore, so both events of an answer come from the same choice of
    // kind.
    switch (ResendEventBefore(kind, toAll)) {
    case TEventTrigger::OnReplyAll: return TEventTrigger::OnReplyAllEdit;
    case TEventTrigger::OnForward: return TEventTrigger::OnForwardEdit;
    case TEventTrigger::OnForwardAtt: return TEventTrigger::OnForwardAttEdit;
    case TEventTrigger::OnBounce: return TEventTrigger::OnBounceEdit;
    default: return TEventTrigger::OnReplyEdit;
    }
}

QChar ResendListLetter(int kind)
{
    // A kind that is neither reply nor redirect counts as a forward, the same rule as in
    // ResendFlagBit.
    return IsReply(kind) ? u'W' : kind == akRedirect ? u'B' : u'F';
}

quint8 ResendFlagBit(int kind)
{
    return IsReply(kind) ? ifReplied : kind == akRedirect ? ifRedirected : ifForwarded;
}

QString ResendSubject(const QString& subject, int kind)
{
    QString s = subject;
    if (IsReply(kind)) {
        if (s.trimmed().isEmpty()) {
            s = QStringLiteral("Re: Your mail");
        } else if (s.startsWith(QLatin1String("RE["), Qt::CaseInsensitive)) {
            // Up to five characters after "Re[", cut back to their leading digits.
            QString digits = s.mid(3, 5);
            // Stops at the last digit, which need not belong to the number: in "Re[2]: 5 x" the
            // piece "2]: 5" stays whole, and the count below cuts it to "2".
            while (!digits.isEmpty() && !digits.back().isDigit())
                digits.chop(1);
            int digitCount = 0;
            while (digitCount < digits.size() && digits[digitCount].isDigit())
                ++digitCount;
            digits.truncate(digitCount);
            const int n = digits.toInt();
            // "Re[2]: Hi" gives n = 2 and becomes "Re[3]: Hi". Without a number, or with zero,
            // "Re: " is put in front of the subject as it stands.
            s = n != 0 ? QStringLiteral("Re[%1").arg(n + 1) + s.mid(3 + digits.size()) : QStringLiteral("Re: ") + s;
        } else if (!s.startsWith(QLatin1String("RE:"), Qt::CaseInsensitive)) {
            s.prepend(QStringLiteral("Re: "));
        }
    } else if (kind == akForward || kind == akForwardAtt) {
        const QString trimmed = s.trimmed();
        if (trimmed.isEmpty())
            s = QStringLiteral("Forwarded message");
        else if (!trimmed.startsWith(QLatin1String("FWD:"), Qt::CaseInsensitive))
            s = QStringLiteral("Fwd: ") + trimmed;
    }
    // The cut applies to redirects as well, whose subject is otherwise unchanged.
    return s.left(kMaxSubject);
}

void StripSignature(QStringList& lines)
{
    const int last = int(lines.size()) - 1;
    // Looks from the end through at most the last 25 lines, so in a body of 40 lines only indexes
    // 39 down to 15 are tried. A delimiter further up is left alone, which protects long text that
    // follows one. The match is exact, including the trailing space.
    for (int i = last; i >= 0 && i > last - kSignatureWindow; --i)
        if (lines[i] == QLatin1String("-- ")) {
            lines.erase(lines.begin() + i, lines.end());
            return;
        }
}

void InsertHeaderLines(QStringList& body, const QStringList& header)
{
    int at = -1;
    for (int i = 0; i < body.size(); ++i)
        if (body[i].contains(QLatin1String("<body"))) {
            at = i;
            break;
        }
    if (at < 0) {
        body = header + body;
        return;
    }
    const int tag = int(body[at].indexOf(QLatin1String("<body")));
    // Splits off whatever precedes the tag, so that the tag starts its line; the fixed index used
    // below depends on that.
    if (tag > 0) {
        body.insert(at + 1, body[at].mid(tag));
        body[at].truncate(tag);
        ++at;
    }
    int insertAt = at + 1;
    const int close = int(body[at].indexOf(u'>'));
    // Up to three characters after the tag are tolerated, and the header then goes below that
    // line. "<body>Hello" has five, so it becomes "<bzdy>Hello", a tag browsers ignore, under a
    // new "<body>" line.
    if (close >= 0 && body[at].size() - close - 1 > 3) {
        // Text follows the tag on its line: that tag is defused and a bare
        // body tag opens the header lines instead.
        body[at][2] = u'z';
        body.insert(at, QStringLiteral("<body>"));
        insertAt = at + 1;
    }
    // With at most one line left after the insertion point, the header goes in front of the whole
    // page instead.
    if (insertAt >= body.size() - 1) {
        body = header + body;
        return;
    }
    for (int i = 0; i < header.size(); ++i)
        body.insert(insertAt + i, header[i]);
}

void AppendHtmlFooter(QStringList& body, const QStringList& footer)
{
    for (int i = int(body.size()) - 1; i >= 0; --i) {
        QString& line = body[i];
        const int html = int(line.indexOf(QLatin1String("</html"), 0, Qt::CaseInsensitive));
        // Spoils the old closing tags, "</html>" to "</htzl>" and "</body>" to "</bozy>", so the
        // page does not end before the footer. The search runs from the end and stops at the last
        // closing body tag; new closing tags follow the footer.
        if (html >= 0)
            line[html + 4] = u'z';
        const int end = int(line.indexOf(QLatin1String("</body"), 0, Qt::CaseInsensitive));
        if (end >= 0) {
            line[end + 4] = u'z';
            break;
        }
    }
    body << footer << QStringLiteral("</body></html>");
}

QString QuoteFontStyle(const TResendContext& c)
{
    const TDefaultsSettings& d = c.Settings->Defaults;
    // Chooses face and colour by the same rule as BaseFontTag, so header and footer lines match
    // the body's base font.
    const QString face = d.FontBody ? d.MainFont : c.MessageFontName;
    const int size = d.FontBody ? d.MainSize_3 : c.MessageFontSize;
    const TColor colour = d.FontBody ? d.MainCol : 0;
    return QStringLiteral("font-family: '%1'; font-size: %2pt; font-color: %3;")
        .arg(face, QString::number(size), ColorToHtmlHex(colour));
}

void BuildResendAnswer(const TResendRequest& request, const TResendContext& context, TResendAnswer& answer)
{
    // Pass a fresh answer: InReplyTo and References are written only for a reply whose source has
    // an id, so a reused object would keep old values.
    TResendBuild(request, context, answer).Run();
}
