/*
 * Answers questions about a parsed message and readies stored messages for leaving. Files kept
 * outside a message are recorded in its header lines: AddAttachmentHeaders writes them,
 * GetStoredAttachmentList and GetAttachmentList read them back, and LoadStoredAttachments swaps
 * them for real parts. PrepareLeavingMessage runs that swap before the header cleaning, which
 * would otherwise delete the references unread. Beside these stand small text routines; the
 * address-link captions are the only changeable state kept between calls.
 */
#include "mail/model/CMessageAnalysis.h"

#include "foundation/CCommandLink.h"
#include "foundation/CHtmlText.h"
#include "foundation/CWorkerThread.h"
#include "foundation/FProcs.h"
#include "foundation/FtwCommon.h"
#include "foundation/IAddressBooks.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CPrivateHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/model/CmsTextLines.h"

#include <QFileInfo>

namespace {

bool Contains(const QString& text, QLatin1StringView part) { return text.contains(part, Qt::CaseInsensitive); }

// One of the first five lines holds "<html" or "<!--".
bool LooksLikeHtml(const QByteArrayList& lines)
{
    const int count = std::min<int>(5, lines.size());
    for (int i = 0; i < count; ++i) {
        const QByteArray lower = lines[i].toLower();
        if (lower.contains("<html") || lower.contains("<!--"))
            return true;
    }
    return false;
}

QString FirstPartType(const TmsCustomMessage& message)
{
    // Without a first part the type is empty, so none of the callers' Contains tests match it.
    const TmsAttItem* first = message.Attachments().Items(0);
    return first ? first->ContentType : QString();
}

// Deletes every field of that name, as long as the first one left has a value.
void DeleteFilledFields(QByteArrayList& headers, const QString& name)
{
    while (!GetHeaderField(headers, name).isEmpty())
        DeleteHeaderField(headers, name);
}

QString Unquoted(QString text)
{
    text.remove(QLatin1Char('"'));
    return text;
}

// The extension of the name part, with its dot, lower-cased.
QString LowerExtension(const QString& fileName)
{
    // A dot counts only after the last separator of either kind: "x.y/readme" gives an empty
    // string, "x.y/Photo.JPG" gives ".jpg". With neither dot nor slash both are -1, which is empty
    // too.
    const qsizetype slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? fileName.mid(dot).toLower() : QString();
}

// The target is escaped here but the caption goes in as markup, since a caption may be an image
// tag. Callers escape plain text themselves.
QString Anchor(const QString& target, const QString& caption)
{
    return QStringLiteral("<a href=\"") + HtmlAttributeEscaped(target) + QStringLiteral("\">") + caption
           + QStringLiteral("</a>");
}

TAddressLinkCaptions& Captions()
{
    // Built on first use, so the default captions stand until SetAddressLinkCaptions replaces
    // them.
    static TAddressLinkCaptions captions;
    return captions;
}

} // namespace

// --- Message questions ---

bool IsHtmlMessage(TmsCustomMessage& message)
{
    // The declared types are asked first; the text itself is searched for HTML marks only when
    // they do not settle it.
    const QString bodyType = message.GetBodyContentType();
    if (Contains(bodyType, QLatin1StringView("text/html")))
        return true;
    if (!Contains(bodyType, QLatin1StringView("text/plain")) && Contains(message.ContentType(), QLatin1StringView("multipart"))
        && Contains(FirstPartType(message), QLatin1StringView("text/html")))
        return true;
    return LooksLikeHtml(message.Body);
}

bool HasAttachments(TmsCustomMessage& message)
{
    // A file kept outside the message is no part, so its header reference has to count as well.
    return message.Attachments().Count() > 0
           || !GetHeaderFields(message.Headers, QLatin1String(PrivateHeaders::kTavoAttachment)).isEmpty();
}

bool HasFileAttachments(TmsCustomMessage& message)
{
    const TmsAttList& parts = message.Attachments();
    if (parts.Count() == 0)
        return HasAttachments(message);
    // The single part of an alternative message is another form of its body, not a file.
    if (parts.Count() == 1 && Contains(message.ContentType(), QLatin1StringView("alternative")))
        return false;
    for (int i = 0; i < parts.Count(); ++i) {
        const TmsAttItem* part = parts.Items(i);
        // A Content-ID marks a part the body can embed, such as a picture. One part without it
        // that is no alternative body settles the answer.
        if (part->ContentID.isEmpty() && !Contains(part->ContentType, QLatin1StringView("alternative")))
            return true;
    }
    return false;
}

void GetDisplayBody(TmsCustomMessage& message, QByteArrayList& lines, bool& isHtml)
{
    isHtml = Contains(message.GetBodyContentType(), QLatin1StringView("text/html"));
    lines = message.Body;
    const QString type = message.ContentType();
    const QString firstType = FirstPartType(message);
    // The first part stands in for the body here. The test for "text" in its type also proves that
    // there is a first part, so Items(0) can be followed below.
    if (Contains(type, QLatin1StringView("multipart/alternative")) && !Contains(type, QLatin1StringView("multipart/mixed"))
        && Contains(firstType, QLatin1StringView("text"))) {
        lines = SplitTextLines(message.Attachments().Items(0)->Data);
        if (Contains(firstType, QLatin1StringView("text/html")))
            isHtml = true;
    }
    // Runs last so that it looks at the lines really shown, whether from the body or the part.
    // Text declared plain still counts as HTML when "<html" or "<!--" stands in its first five
    // lines.
    if (!isHtml)
        isHtml = LooksLikeHtml(lines);
}

// --- Stored-attachment references ---

void AddAttachmentHeaders(TmsCustomMessage& message, const QStringList& paths, const QHash<QString, QString>& cameAs)
{
    for (const QString& path : paths) {
        // GetStoredAttachmentList takes these quotes off again.
        const QString value = path.contains(QLatin1Char(',')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
        message.Headers.append(QByteArray(PrivateHeaders::kTavoAttachment) + ": " + value.toUtf8());
    }
    // Kept apart from the paths, so readers that know only those read on.
    for (const QString& path : paths) {
        const QString kept = QFileInfo(path).fileName();
        // Written only when the two names differ. A path ending in "chart1.png" that came as
        // "chart.png" gives the value "chart1.png/chart.png", which GetAttachmentList splits at
        // the slash.
        if (const auto name = cameAs.constFind(kept); name != cameAs.cend() && *name != kept)
            message.Headers.append(QByteArray(PrivateHeaders::kTavoAttachmentName) + ": " + (kept + u'/' + *name).toUtf8());
    }
}

void RemoveAttachmentHeaders(TmsCustomMessage& message)
{
    // Both kinds go together, as a name line means nothing without its path. Whoever still needs
    // the references must read them first.
    DeleteFilledFields(message.Headers, QLatin1String(PrivateHeaders::kTavoAttachment));
    DeleteFilledFields(message.Headers, QLatin1String(PrivateHeaders::kTavoAttachmentName));
}

QStringList GetStoredAttachmentList(const TmsCustomMessage& message)
{
    QStringList values;
    GetHeaderFieldValues(message.Headers, QLatin1String(PrivateHeaders::kTavoAttachment), values, false);
    QStringList paths;
    // Unquoted drops every quotation mark, not just an outer pair, so a path with one in its name
    // does not come back unchanged.
    for (const QString& value : values)
        paths.append(Unquoted(value).trimmed());
    return paths;
}

QList<TAttachmentName> GetAttachmentList(const TmsCustomMessage& message)
{
    // A file name holds no "/": the kept name ends at the first.
    QHash<QString, QString> cameAs;
    for (const QString& value : GetHeaderFields(message.Headers, QLatin1String(PrivateHeaders::kTavoAttachmentName))) {
        const qsizetype slash = value.indexOf(u'/');
        // Both sides of the slash must hold something; a line like "/chart.png" or "chart1.png/"
        // is passed over.
        if (slash > 0 && slash + 1 < value.size())
            cameAs.insert(value.left(slash).trimmed(), value.mid(slash + 1).trimmed());
    }
    QList<TAttachmentName> names;
    for (const QString& path : GetStoredAttachmentList(message)) {
        const QString kept = QFileInfo(path).fileName();
        // A file without a name line came with the name it is kept under.
        names.append({path, nullptr, cameAs.value(kept, kept)});
    }
    const TmsAttList& parts = message.Attachments();
    for (int i = 0; i < parts.Count(); ++i)
        names.append({parts.Items(i)->FileName, parts.Items(i), {}});
    return names;
}

bool IsInsideAttachmentFolder(const QString& path, const QString& attachmentsFolder)
{
    // A relative path would be resolved against the current directory, so it is refused outright.
    if (!QFileInfo(path).isAbsolute())
        return false;
    const QString folder = QFileInfo(attachmentsFolder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for something that does not exist, which also refuses. The added
    // "/" keeps a neighbour out: with the folder "/data/att", the file "/data/att-old/a.png" does
    // not match.
    return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

QStringList LoadStoredAttachments(TmsCustomMessage& message, const QString& attachmentsFolder)
{
    const QStringList paths = GetStoredAttachmentList(message);
    // A file kept under another name ("chart1.png") goes out under the name it came with.
    QHash<QString, QString> cameAs;
    // Keyed by full path here, unlike the name lines, because the loop below looks files up by
    // path. Entries with an Item are parts the message already has.
    for (const TAttachmentName& stored : GetAttachmentList(message))
        if (!stored.Item)
            cameAs.insert(stored.Name, stored.CameAs);
    // Both lists are read by now. The references go even for files skipped below, so the returned
    // list is what still tells of those.
    RemoveAttachmentHeaders(message);
    // Adding parts changes the computed type; the body keeps the one it had.
    const QString type = message.ContentType();
    // Has to be fixed before the first AddFile, while ContentType still describes the message
    // without the new parts.
    if (Contains(type, QLatin1StringView("text")))
        message.BodyContentType = type;
    QStringList skipped;
    for (const QString& path : paths) {
        // Comes before the folder check, which would also refuse a missing file and log it as
        // lying outside.
        if (!QFileInfo::exists(path)) {
            skipped.append(path);
            continue;
        }
        if (!IsInsideAttachmentFolder(path, attachmentsFolder)) {
            qWarning("Stored attachment outside the attachments folder not attached: %s", qUtf8Printable(path));
            skipped.append(path);
            continue;
        }
        try {
            // Adds the resolved path, the same one the folder check compared.
            message.Attachments().AddFile(QFileInfo(path).canonicalFilePath());
            const QString name = cameAs.value(path);
            // The part just added is taken to be the last of the list; it gets the name the file
            // came with.
            if (!name.isEmpty() && name != QFileInfo(path).fileName())
                message.Attachments().Items(message.Attachments().Count() - 1)->FileName = name;
        } catch (const std::exception& e) {
            // One file that cannot be added does not stop the others; it joins the skipped ones.
            qWarning("Stored attachment not attached: %s", e.what());
            skipped.append(path);
        }
    }
    return skipped;
}

// --- Before a message leaves ---

void StripInternalHeaders(TmsCustomMessage& message)
{
    // Bcc names recipients the others must not see. A new private header that must not leave
    // belongs in this list, or in the one of StripLocalPathHeaders when it names a local path.
    static const char* const kNames[] = {
        "X-SMTP", "X-NNTP", PrivateHeaders::kAccount, PrivateHeaders::kStatus, PrivateHeaders::kTavoStatus,
        PrivateHeaders::kTavoUID, PrivateHeaders::kTavoAnnotation, PrivateHeaders::kTavoScoreDetail,
        PrivateHeaders::kTavoScored, "Bcc", "X-Bcc", "X-Sig-Local", "X-Attachments", PrivateHeaders::kTavoPgpClearSign,
        PrivateHeaders::kTavoPgpEncrypt, PrivateHeaders::kTavoPgpKey,
        // When the message arrived here.
        PrivateHeaders::kDeliveryDate,
    };
    for (const char* name : kNames)
        DeleteFilledFields(message.Headers, QLatin1String(name));
    // Deletes the attachment references too, so stored files must have become parts before this.
    StripLocalPathHeaders(message);
}

void StripLocalPathHeaders(TmsCustomMessage& message)
{
    // Where stored files and style sheets are kept, where an import came from.
    static const char* const kNames[] = {
        PrivateHeaders::kTavoAttachment, PrivateHeaders::kTavoAttachmentName, PrivateHeaders::kTavoImportFrom,
        PrivateHeaders::kTavoDisplayCss, PrivateHeaders::kTavoDisplayControlStrip,
    };
    for (const char* name : kNames)
        DeleteFilledFields(message.Headers, QLatin1String(name));
}

bool HasLocalPathHeaders(const QByteArrayList& headers)
{
    // Lower-cased once and compared as prefixes without a colon, so the entry for the attachment
    // header finds longer names that begin with it as well.
    static const QByteArray kNames[] = {
        QByteArray(PrivateHeaders::kTavoAttachment).toLower(), QByteArray(PrivateHeaders::kTavoImportFrom).toLower(),
        QByteArray(PrivateHeaders::kTavoDisplayCss).toLower(), QByteArray(PrivateHeaders::kTavoDisplayControlStrip).toLower(),
    };
    for (const QByteArray& line : headers) {
        // Only the start of a line is copied and lower-cased, which keeps long lines cheap. A name
        // in the list must fit into these 64 bytes to be found.
        const QByteArray lower = line.left(64).toLower();
        for (const QByteArray& name : kNames)
            if (lower.startsWith(name))
                return true;
    }
    return false;
}

QStringList PrepareLeavingMessage(TmsCustomMessage& message, const QString& attachmentsFolder)
{
    // Must stay ahead of the stripping, which removes the headers that name the files.
    const QStringList skipped = LoadStoredAttachments(message, attachmentsFolder);
    StripInternalHeaders(message);
    return skipped;
}

// --- Other routines ---

bool IsViewableFile(const QString& fileName)
{
    // Entries need their dot and lower case, as LowerExtension returns that form.
    static const QStringList kViewable = {
        QStringLiteral(".gif"), QStringLiteral(".png"),  QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
        QStringLiteral(".bmp"), QStringLiteral(".txt"),  QStringLiteral(".htm"), QStringLiteral(".html"),
        QStringLiteral(".vcf"), QStringLiteral(".eml"),  QStringLiteral(".text"), QStringLiteral(".css"),
        QStringLiteral(".tav"), QStringLiteral(".p"),    QStringLiteral(".pl"),  QStringLiteral(".c"),
        QStringLiteral(".cpp"), QStringLiteral(".ezm"),  QStringLiteral(".php"), QStringLiteral(".rb"),
        QStringLiteral(".py"),  QStringLiteral(".sh"),   QStringLiteral(".h"),
    };
    const QString extension = LowerExtension(fileName);
    return !extension.isEmpty() && kViewable.contains(extension);
}

QString MessagePartFileName(const TmsCustomMessage& message, const QString& suffix)
{
    QString name = CleanedFileName(GetHeaderField(message.Headers, QStringLiteral("Message-ID")) + suffix);
    // Removes the first dot until it stands within the last five characters, so an extension of up
    // to four letters keeps its own. "12.34host.com.html" becomes "1234host.com.html", then
    // "1234hostcom.html", whose dot at 11 equals 16 - 5 and stays.
    for (qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0 && dot < name.size() - 5;
         dot = name.indexOf(QLatin1Char('.')))
        name.remove(dot, 1);
    if (name.size() > 100)
        name = name.left(50) + name.right(51);
    return name;
}

QString StripSubjectPrefix(const QString& subject)
{
    if (subject.startsWith(QLatin1String("(fwd)"), Qt::CaseInsensitive)
        || subject.startsWith(QLatin1String("[fwd]"), Qt::CaseInsensitive))
        return subject.mid(5).trimmed();
    const qsizetype colon = subject.indexOf(QLatin1Char(':'));
    // The words before the colon are not checked, just its position, so prefixes of other
    // languages go as well. One prefix is taken per call: "Re: Fwd: Lunch" gives "Fwd: Lunch".
    if (colon >= 0 && colon < 7)
        return subject.mid(colon + 1).trimmed();
    return subject.trimmed();
}

QString ExtractWordCharacters(const QString& text, bool skipTags)
{
    const qsizetype end = std::min<qsizetype>(text.size(), 65536);
    QString words;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (skipTags && c == QLatin1Char('<')) {
            const bool comment = QStringView(text).mid(i + 1, 3) == QLatin1String("!--");
            // The search for the end starts inside the opening mark, so "<!-->" closes itself. A
            // tag or comment that never closes ends the scan, and the text after it is left out.
            const qsizetype close = comment ? text.indexOf(QLatin1String("-->"), i + 2) : text.indexOf(QLatin1Char('>'), i + 1);
            if (close < 0)
                break;
            // Puts i on the closing ">", and the loop's own step moves past it. "Hello
            // <b>World</b> 1" yields "HelloWorld1".
            i = comment ? close + 2 : close;
            continue;
        }
        // Looks at single UTF-16 units, so characters stored as surrogate pairs are left out.
        if (c.isLetterOrNumber())
            words += c;
    }
    return words;
}

void SetAddressLinkCaptions(const TAddressLinkCaptions& captions) { Captions() = captions; }

const TAddressLinkCaptions& AddressLinkCaptions() { return Captions(); }

QString FormatAddressHtml(const TmsMailAddress& address)
{
    QString name = address.Name;
    // These characters delimit names and addresses, so they are taken from the name before it is
    // joined with the address.
    for (const QChar c : {QLatin1Char('"'), QLatin1Char('\''), QLatin1Char('<'), QLatin1Char('>')})
        name.remove(c);
    QString full = FormatMailAddress(name, address.Address);
    // A comma would separate two recipients in a mailto link.
    full.remove(QLatin1Char(',')).remove(QLatin1Char('"'));
    const TAddressLinkCaptions& captions = Captions();
    // A sender without an address (a feed's title): its name alone, with no
    // empty brackets and no links that would add nobody.
    if (address.Address.trimmed().isEmpty())
        return HtmlEscaped(name);

    QString html = HtmlEscaped(name) + QStringLiteral(" &lt;")
                   + Anchor(QStringLiteral("mailto:") + full, HtmlEscaped(address.Address)) + QStringLiteral("&gt;");
    IAddressBooks* books = AddressBooks();
    // Without address books, or for a contact without an ID, this stays empty and the sender is
    // offered for adding. A known contact gets the View link alone.
    const QString id = books && books->HasContactAddress(address.Address) ? books->ContactUniqueId(address.Address) : QString();
    if (!id.isEmpty()) {
        html += QLatin1Char(' ')
                + Anchor(MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("address/view/#") + id), captions.View);
    } else {
        // The captions go into these anchors unescaped, so whoever sets them must supply valid
        // HTML.
        html += QLatin1Char(' ')
                + Anchor(MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("address/add///") + full), captions.Add);
        html += QLatin1Char(' ')
                + Anchor(MakeCommandLink(QStringLiteral("tavocommand:"), QStringLiteral("address/report/") + full),
                         captions.AddTo);
    }
    return html;
}

bool PromptServerPassword(const QString& account, const QString& user, const QString& server, QString& password,
                          TWorkerThread* worker)
{
    const QString caption = QStringLiteral("%1, %2@%3").arg(account, user, server);
    bool confirmed = false;
    // Works on this function's variables by reference, so it must have finished before the
    // function returns.
    auto ask = [&] { confirmed = UiPrompts().AskPassword(caption, QStringLiteral("Enter your POP password:"), password); };
    // Synchronize comes first in the test because confirmed gets its value while it runs. A
    // canceled worker and a dismissed prompt both give false.
    if (worker)
        return worker->Synchronize(ask) && confirmed;
    ask();
    return confirmed;
}
