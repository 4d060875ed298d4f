// Loading a message into the composer: the fields, the embedded pictures,
// the attachments, the body, signature and template, the recipients, and the
// quote pane showing the message answered.
#include "compose/CCompose.h"

#include "compose/CComposeText.h"
#include "compose/IBodyEditor.h"
#include "compose/IComposeHost.h"
#include "foundation/CCodePages.h"
#include "foundation/CHtmlBody.h"
#include "foundation/CHtmlText.h"
#include "foundation/CQuoting.h"
#include "foundation/FProcs.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageAnalysis.h"
#include "shell/IComposeServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool IsUtf8CodePage(int codePage) { return codePage == 65535 || codePage == 65001; }

// Appends the lines with CRLF endings as UTF-8. If the file cannot be opened the lines are dropped
// silently, so logging cannot stop a message from loading.
void AppendDebugLines(const QString& file, const QStringList& lines)
{
    QFile out(file);
    if (out.open(QIODevice::Append))
        out.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// The background value of a body tag as a file name.
QString BackgroundName(QString value)
{
    // Removes the 11 characters of the attribute name, then one quote at each end:
    // background="a.png" becomes a.png.
    if (value.startsWith(QLatin1String("background="), Qt::CaseInsensitive))
        value.remove(0, 11);
    value = value.trimmed();
    if (value.startsWith(u'"'))
        value.remove(0, 1);
    if (value.endsWith(u'"'))
        value.chop(1);
    return value;
}

} // namespace

// Fills the composer from a message in a fixed order: inline pictures and attachments, body,
// account, signature, template, recipients, then display state. The message itself is changed on
// the way, because DecodeEncoded takes its inline parts out. False means the HTML body could not
// be loaded, and the steps after the body were skipped.
bool TComposeModel::OpenMessage(TmsMessage& message, TIndexItem* item, quint8 kind, TtwTemplate* templ,
                                bool insertSig, bool show)
{
    // Goes backwards so that removing an entry does not shift those still to be visited. Entries
    // with a Part go before AttachmentParts is cleared, since they point into it; plain file
    // entries stay.
    for (int i = ListAttach.size() - 1; i >= 0; --i)
        if (ListAttach[i].Part)
            ListAttach.removeAt(i);
    AttachmentParts.Clear();
    const bool original = kind == 1 || kind == 2 || kind == 3 || kind == 5;
    EncodingOriginalEnabled = EncodingOriginalEnabled || original;
    EncodingOriginal = original;
    CodePage = MessageCodePage = CodePages::CharsetOfCodePage(CodePages::CodePageOf(message.RealCharSet()));
    AnswerKind = kind;
    EditSubject = message.Subject;

    TtwAccounts* accounts = FServices.Accounts();
    const QString accountName = GetHeaderField(message.Headers, QStringLiteral("X-Account"));
    TtwAccount* account = accounts && !accountName.isEmpty() ? accounts->FindAccount(accountName) : nullptr;
    SourceSenderName = message.Sender.Name;
    SourceSenderAddress = message.Sender.Address;
    InReplyTo = GetHeaderField(message.Headers, QStringLiteral("In-Reply-To"));
    References = GetHeaderField(message.Headers, QStringLiteral("References"));
    RedirectFrom.Clear();
    if (item) {
        SourceItem = std::make_unique<TIndexItem>();
        SourceItem->Assign(*item);
        SourceMailbox = dynamic_cast<TtwMailbox*>(item->Mailbox);
    }
    // Copied before DecodeEncoded alters the message, so the raw view still gets the parts and the
    // original cid: links.
    if (EditMode == 3)
        SourceMessage.Assign(message);
    if (!SourceMessage.Body.isEmpty()) {
        // A pane without height cannot show the quote yet; PnlQuoteResize does it once there is
        // room.
        if (FHost.QuotePaneHeight() < 1)
            QuotePending = true;
        else
            DisplayForQuoting(SourceMessage);
    } else {
        FHost.HideQuotePane();
    }

    const bool isHtml = IsHtmlMessage(message);
    // Must run before the attachments are listed and the background is checked: it takes inline
    // pictures out of the message and fills InlineFiles.
    DecodeEncoded(message);
    for (const TAttachmentName& entry : GetAttachmentList(message)) {
        QString name = entry.Name;
        // A referenced file that is not at its recorded path is looked for by file name in the
        // attachments folder. If it is not there either, the recorded name is kept.
        if (!entry.Item && !QFileInfo::exists(name)) {
            const QString stored = QDir(FSettings.AttachFolder).filePath(QFileInfo(name).fileName());
            if (QFileInfo::exists(stored))
                name = stored;
        }
        TmsAttItem* part = nullptr;
        if (entry.Item) {
            part = CopyPart(*entry.Item);
            AttachmentParts.Add(part);
            // A part with a Content-ID can still be here when there is no temporary folder. It is
            // kept in AttachmentParts but not listed as an ordinary attachment.
            if (!part->ContentID.isEmpty())
                continue;
        }
        // The last field is filled only for a file whose original name differs from its name on
        // disk; FileEntryNames later passes that name on.
        ListAttach.append({name, part, entry.Item || entry.CameAs == QFileInfo(name).fileName() ? QString() : entry.CameAs});
    }
    CharSet = MessageCharSet = message.RealCharSet();
    SetCharSet();
    BackgroundFile.clear();

    QStringList lines = DecodeLines(message.Body, message.RealCharSet());
    if (isHtml) {
        // Only a picture the message carries may become the background: a
        // name of a local file in a received body is no file of ours.
        const QString background = BackgroundName(GetBodyBackground(lines));
        if (!background.isEmpty()) {
            // DecodeEncoded has already replaced cid: links by file paths, so a picture carried by
            // the message matches its path here.
            if (InlineFiles.contains(background))
                BackgroundFile = background;
            RemoveBodyBackground(lines);
        }
        // Takes out zero-size font styles, one per line, 14 characters each. The scan ends with
        // the line holding the body tag, so the styles further down are untouched.
        for (QString& line : lines) {
            const int at = int(line.indexOf(QLatin1String("font-size:0pt;"), 0, Qt::CaseInsensitive));
            if (at >= 0)
                line.remove(at, 14);
            if (line.contains(QLatin1String("<body"), Qt::CaseInsensitive))
                break;
        }
    }
    if (FSettings.DebugLog && !FSettings.DebugLogFile.isEmpty())
        AppendDebugLines(FSettings.DebugLogFile, lines);
    if (isHtml) {
        // On failure the message is marked saved, so the timer does not write a draft of a body
        // that never loaded.
        if (!FBody.HTMLToBody(lines, false)) {
            Saved = true;
            return false;
        }
    } else {
        FBody.ANSIToBody(lines);
    }
    if (!BackgroundFile.isEmpty() && QFileInfo::exists(BackgroundFile))
        FBody.BodyLoadBackground(BackgroundFile);
    if (FSettings.CursorBelow)
        FBody.BodySetCursorToEnd();
    else
        FBody.BodySetCursorToStart();

    if (account && AccountNames.contains(account->Name, Qt::CaseInsensitive))
        AccountsList = account->Name;
    AccountsListChange();
    EditReplyTo = GetHeaderField(message.Headers, QStringLiteral("Reply-To"));
    // The account's own reply address is only a fallback for a message without one, and kind 5
    // does not get it.
    if (EditReplyTo.isEmpty() && account && kind != 5 && !account->ReplyTo.isEmpty())
        EditReplyTo = account->ReplyTo;
    if (UseDefaultTextColour)
        FBody.BodySetTextColor(DefaultTextColour);

    if (insertSig) {
        if (SigPaneEnabled) {
            InsertSigIntoMemo(QString());
        } else {
            // InsertSig returns the caret position to use. It is applied last, so the two line
            // breaks added for kinds 3 and 5 do not decide where the cursor ends up.
            const int caret = InsertSig(QString(), true);
            if (kind == 3 || kind == 5) {
                FBody.BodyAddCRLF();
                FBody.BodyAddCRLF();
            }
            FBody.BodySetCursorPos(caret);
        }
    } else if (SigPaneEnabled) {
        IncludeSignature = false;
        SetSigMemoEnabled(false);
    }
    // The template's recipients come first; the message's are added to them.
    MemoTo.clear();
    MemoCc.clear();
    MemoBcc.clear();
    if (templ) {
        Saved = true;
        InsertTemplate(templ, original ? &SourceMessage : &message, false, false);
        if (UseDefaultTextColour)
            FBody.BodySetTextColor(DefaultTextColour);
    }

    FillRecipientMemo(message.Recipients, MemoTo);
    FillRecipientMemo(message.CC, MemoCc);
    FillRecipientMemo(message.BCC, MemoBcc);
    FHost.SetStatusPanel(7, QString::number(message.Recipients.Count()));
    FHost.SetStatusPanel(9, QString::number(message.CC.Count()));
    FHost.SetStatusPanel(11, QString::number(message.BCC.Count()));
    if (message.Recipients.Count() > 0)
        SetHeaderVisible(1, true);
    if (message.CC.Count() > 0)
        SetHeaderVisible(3, true);
    if (message.BCC.Count() > 0)
        SetHeaderVisible(4, true);
    const QString groups = GetHeaderField(message.Headers, QStringLiteral("Newsgroups")).trimmed();
    if (!groups.isEmpty())
        EditGroup = groups;
    ReturnReceipt = !message.ReturnReceipt;
    BtnRRClick();
    if (message.Priority != ptNormal)
        SetPriority(message.Priority);
    // In mode 3 the styled state follows the stored message both ways. In other modes an HTML
    // message turns it on, but a plain one leaves the present state as it is.
    if (EditMode == 3) {
        if (isHtml)
            EnableStyled();
        else
            DisableStyled();
    } else if (isHtml) {
        EnableStyled();
    }
    // Filling the editor is not an edit by the user, so the state is reset once the body and
    // fields are in. From here BodyChanged marks real changes.
    Saved = true;
    EditGroupChange();
    if (EditMode == 1) {
        if (MemoTo.trimmed().isEmpty())
            SetHeaderVisible(1, false);
        SetFormat(cfPlain);
    } else if (EditMode == 0) {
        ContactExit(MemoTo);
        ContactExit(MemoCc);
        ContactExit(MemoBcc);
    }
    if (show)
        FHost.ShowComposer();
    return true;
}

// Shows the text as a plain body when there is no parsed message. The source is dropped, so
// MenuSaveLocalClick has nothing to write back to and the stored message stays as it was.
void TComposeModel::OpenUnparsable(const QByteArray& text)
{
    FBody.BodyClear();
    FBody.ANSIToBody(CodePages::DecodeUtf8OrSystem(text).remove(u'\r').split(u'\n'));
    SourceItem.reset();
    SourceMailbox = nullptr;
    DisableStyled();
    Saved = true;
}

// Moves each part with a Content-ID from the message to InlineParts, writes its data to the
// temporary folder and points the body's cid: links at the written files.
void TComposeModel::DecodeEncoded(TmsMessage& message)
{
    ClearInlineFiles();
    TmsAttList& parts = message.Attachments();
    // The index advances only when a part stays, because Delete moves the next part into the same
    // position.
    for (int i = 0; i < parts.Count();) {
        TmsAttItem* part = parts.Items(i);
        if (part->ContentID.isEmpty() || FSettings.TempFolder.isEmpty()) {
            ++i;
            continue;
        }
        // Only the last component of the sender's file name is used, so a path in it cannot choose
        // the folder. A name that cleans to nothing or to a single underscore becomes "image".
        QString name = CleanedFileName(QFileInfo(part->FileName).fileName());
        if (name.isEmpty() || name == QLatin1String("_"))
            name = QStringLiteral("image");
        const QString path = WriteNewFile(FSettings.TempFolder, name, part->Data);
        // If the file could not be written no mapping is added and the link in the body stays as
        // it was, but the part still moves to InlineParts.
        if (!path.isEmpty()) {
            FTempFiles << path;
            InlineFiles << path;
            InlineMap << part->ContentID + u'=' + path;
        }
        InlineParts.Add(CopyPart(*part));
        parts.Delete(i);
    }
    for (QByteArray& line : message.Body) {
        for (const QString& pair : std::as_const(InlineMap)) {
            // Both sides are lowered for the search only, which keeps their length, so the
            // position also fits the original line. With Pic1 mapped to /tmp/a.png, src="cid:PIC1"
            // becomes src="/tmp/a.png".
            const QByteArray id = "cid:" + pair.section(u'=', 0, 0).toUtf8().toLower();
            const qsizetype at = line.toLower().indexOf(id);
            if (at >= 0)
                line.replace(at, id.size(), pair.section(u'=', 1).toUtf8());
        }
    }
}

// Appends to what the memo already holds, such as a template's recipients. Entries are separated
// by a comma and a line break, so A and B give "A," on one line and "B" on the next.
void TComposeModel::FillRecipientMemo(const TmsAddressList& list, QString& memo)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TmsMailAddress& address = *list.Items(i);
        if (!memo.isEmpty())
            memo += u',';
        QString name = address.Name;
        // A comma or angle bracket inside a name would read as a separator or an address, so a
        // name like Sales, East is put in quotes.
        if (name.contains(u',') || name.contains(u'<') || name.contains(u'>'))
            name = u'"' + name + u'"';
        const QString line = !name.isEmpty() && !address.Address.isEmpty()
                                 ? name + QStringLiteral(" <") + address.Address + u'>'
                                 : (name.isEmpty() ? address.Address : name);
        memo += (memo.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
    ContactExit(memo);
}

void TComposeModel::DisplayForQuoting(TmsMessage& message)
{
    QStringList lines = DecodeLines(message.Body, message.RealCharSet());
    if (IsHtmlMessage(message))
        HtmlToPlainLines(lines, QString());
    QStringList html;
    ColorQuotedHtml(lines, html, QuotePrefix, false, FSettings.QuoteColors);
    // ColorQuotedHtml may return nothing; the charset line is added only when there is content to
    // describe.
    if (IsUtf8CodePage(CodePage) && !html.isEmpty())
        html.prepend(QStringLiteral("<meta content=\"text/html;charset=UTF-8\" http-equiv=\"Content-Type\">"));
    FHost.ShowQuoteHtml(html);
}

void TComposeModel::PnlQuoteResize()
{
    // The flag is cleared first, so the quote is built once and further resizing does not rebuild
    // it.
    if (FHost.QuotePaneHeight() > 0 && QuotePending) {
        QuotePending = false;
        DisplayForQuoting(SourceMessage);
    }
}

// Puts text selected in the quote pane into the body, quoted and coloured as the settings say. A
// selection of nothing but blanks inserts nothing.
void TComposeModel::InsertQuoteSelection(const QString& selection, TColor windowTextColour)
{
    int from = 0, to = int(selection.size());
    // Codes below 33 are the space and the control characters, line breaks included, so blank
    // lines around the selection go too.
    while (from < to && selection.at(from).unicode() < 33)
        ++from;
    while (to > from && selection.at(to - 1).unicode() < 33)
        --to;
    if (from == to)
        return;
    QString text = selection.mid(from, to - from);
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    if (FSettings.InsertQuoted) {
        QuoteLines(lines, QuotePrefix, FSettings.Reflow, FSettings.QuoteWrap, FSettings.WrapAt, 1);
        // The empty first line keeps the quote apart from the text in front of it.
        if (!lines.isEmpty())
            lines.prepend(QString());
    }
    const QString fontTag = QStringLiteral("<font color=\"#%1\">").arg(ColorToHtmlHex(windowTextColour));
    QStringList html;
    if (FSettings.ColourQuoted) {
        ColorQuotedHtml(lines, html, QuotePrefix, false, FSettings.QuoteColors);
    } else {
        HtmlEscapeLines(lines);
        for (const QString& line : std::as_const(lines))
            html << fontTag + line + QStringLiteral("</font><br>");
    }
    if (html.isEmpty())
        return;
    // The position is read before the insertion and put back after it, so the user carries on from
    // where the cursor was.
    const int caret = FBody.BodyGetCursorPos();
    html[0] = QStringLiteral("<html><body>") + fontTag + html[0];
    html << QStringLiteral("</body></html>");
    FBody.HTMLToBody(html, true);
    FBody.BodySetCursorPos(caret);
}
