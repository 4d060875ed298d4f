/*
 * Holds the decisions and texts of the message window as free functions that keep no state between
 * calls. FirstPageOf picks the page to show ahead of the message and NoticePageHtml draws it; for
 * an enciphered message, DecipherBody then tries the password and UpdateDecipheredItem brings the
 * list entry up to date. The others turn a message or a list entry into attachment rows, header
 * bar texts and colours, a browser page, calendar entries and followup links. Results are returned
 * by value, except where a caller's object is filled or changed through a reference.
 */
#include "mail/ui/CMessageWindowRules.h"

#include "foundation/CCommandLink.h"
#include "foundation/CCryptLib.h"
#include "foundation/CHtmlText.h"
#include "foundation/FProcs.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CmsCharsets.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageCipher.h"
#include "mail/model/CmsMessage.h"
#include "shell/CSettingsSections.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Number of characters at the front of an enciphered body that DecipherBody gives to the password
// check.
constexpr int kPasswordCheckLength = 32;

} // namespace

bool IsEmptyMessage(const TmsCustomMessage& message)
{
    return message.Headers.isEmpty() && message.Body.isEmpty();
}

// The header is lowercased first, so the match ignores case and accepts either word anywhere in
// the value.
bool IsEncipheredMessage(const TmsCustomMessage& message)
{
    const QString by = GetHeaderField(message.Headers, QStringLiteral("X-Encrypted-By")).toLower();
    return by.contains(QLatin1String("tavo")) || by.contains(QLatin1String("sorla"));
}

// Counts bytes, not characters. Two lines of 10 and 5 bytes give 15 + 2 = 17, as only the breaks
// between lines are added; a single line adds none.
int BodyLength(const TmsCustomMessage& message)
{
    qsizetype length = 0;
    for (const QByteArray& line : message.Body)
        length += line.size();
    // Each line ends with a line break in the text the window shows.
    length += message.Body.size() > 1 ? 2 * (message.Body.size() - 1) : 0;
    // The sum is kept in the wider type and capped, so a huge body gives INT_MAX instead of
    // wrapping to a negative length.
    return int(qMin<qsizetype>(length, INT_MAX));
}

// The order of the tests decides. A message not yet downloaded shows its download state even if it
// is also enciphered, and an enciphered one asks for its password however long it is or whatever
// is attached.
TFirstPage FirstPageOf(const TmsCustomMessage& message)
{
    if (IsEmptyMessage(message))
        return TFirstPage::Empty;
    if (GetHeaderField(message.Headers, QStringLiteral("X-Tavo-Downloaded")) == QLatin1String("0"))
        return GetHeaderField(message.Headers, QStringLiteral("X-Tavo-Download-Busy")) == QLatin1String("1")
                   ? TFirstPage::Busy
                   : TFirstPage::Downloading;
    if (IsEncipheredMessage(message))
        return TFirstPage::Enciphered;
    // A body of exactly kQuickBodyLength without attachments still counts as quick and gets no
    // first page.
    if (BodyLength(message) > kQuickBodyLength || message.Attachments().Count() > 0)
        return TFirstPage::Opening;
    return TFirstPage::None;
}

// Busy and None have no text of their own and give an empty string.
QString FirstPageText(TFirstPage page)
{
    switch (page) {
    case TFirstPage::Empty: return kNoMessageSelected;
    case TFirstPage::Downloading: return kMessageDownloading;
    case TFirstPage::Opening: return kOpeningMessage;
    case TFirstPage::Enciphered: return QStringLiteral("This message has been encrypted.");
    case TFirstPage::Busy:
    case TFirstPage::None: break;
    }
    return {};
}

// The enciphered page has its own wording with a command link for entering the password, and
// doesn't use FirstPageText. Opening is shown in the normal text colour, the remaining pages in
// grey.
QString NoticePageHtml(TFirstPage page)
{
    QString paragraph;
    if (page == TFirstPage::Enciphered) {
        // Our own lock picture stands where the old program drew a symbol font's letter.
        paragraph = QStringLiteral("<svg width=\"40\" height=\"48\" viewBox=\"0 0 40 48\">"
                                   "<path d=\"M10 22 V14 a10 10 0 0 1 20 0 V22\" fill=\"none\" stroke=\"#606060\""
                                   " stroke-width=\"5\"/><rect x=\"2\" y=\"21\" width=\"36\" height=\"26\" rx=\"4\""
                                   " fill=\"#c8a040\"/><circle cx=\"20\" cy=\"32\" r=\"4\" fill=\"#604010\"/>"
                                   "<rect x=\"18\" y=\"33\" width=\"4\" height=\"9\" fill=\"#604010\"/></svg><br><br>"
                                   "<font size=\"+1\">This message has been encrypted.<br>"
                                   "To read it, please <a href=\"")
                    + MakeCommandLink(QStringLiteral("tavodecrypt:"), QStringLiteral("message"))
                    + QStringLiteral("\">enter the password</a>.</font>");
    } else if (page == TFirstPage::Opening) {
        paragraph = FirstPageText(page);
    } else {
        paragraph = QStringLiteral("<font color=\"#808080\">") + FirstPageText(page) + QStringLiteral("</font>");
    }
    return QStringLiteral("<html><body><p align=\"center\">") + paragraph + QStringLiteral("</p></body></html>");
}

// Goes by what follows the last dot, in any case: "A.TAV" is kept and "a.tav.txt" is dropped. The
// order of the names stays.
QStringList ListScriptsOnly(const QStringList& names)
{
    QStringList scripts;
    for (const QString& name : names)
        if (QFileInfo(name).suffix().compare(QLatin1String("tav"), Qt::CaseInsensitive) == 0)
            scripts << name;
    return scripts;
}

// The text is opened first, and only when that fails does the password check run, to tell a
// damaged body from a wrong password. An empty password counts as wrong without any attempt.
TDecipher DecipherBody(const QByteArrayList& cipherBody, const QString& password, QByteArray& text)
{
    const QByteArray body = cipherBody.join("\n");
    if (password.isEmpty())
        return TDecipher::WrongPassword;
    if (OpenEncipheredForm(body, password, text))
        return TDecipher::Opened;
    // An error thrown by the check counts as not verified, so the caller gets WrongPassword and no
    // exception of this type.
    bool verified = false;
    try {
        TCryptLib crypt;
        verified = crypt.VerifyPassword(QString::fromLatin1(body.left(kPasswordCheckLength)), password);
    } catch (const ECryptLibError&) {
        verified = false;
    }
    return verified ? TDecipher::Damaged : TDecipher::WrongPassword;
}

// A whole message with its own headers; the empty line after Content-Type parts them from the HTML
// body.
QByteArray DecryptionErrorMessage()
{
    return "From: Tavo <tavo>\r\nContent-Type: text/html\r\n\r\n"
           "<html><body><p align=\"center\"><font size=\"+2\">Decryption Error</font><br><br>"
           "<font size=\"+1\">Error occurred while decoding the message.<br>Message appears damaged.<br></font>"
           "</p></body></html>\r\n";
}

// Fills in the list entry once its message can be read. An entry whose sender holds more than
// angle brackets and blanks is left alone, so details already there aren't overwritten.
void UpdateDecipheredItem(TIndexItem& item, const TmsMessage& message)
{
    // The enciphered form's sender is empty: the list shows it as "<>".
    if (!QString(item.From).remove(u'<').remove(u'>').trimmed().isEmpty())
        return;
    // Without recipients the entry keeps the To it had; otherwise the first recipient replaces it.
    QString to = item.To;
    if (message.Recipients.Count() > 0) {
        const TmsMailAddress& first = *message.Recipients.Items(0);
        to = QStringLiteral("%1 <%2>").arg(first.Name, first.Address);
    }
    // Whole kilobytes plus one, so the size never shows as 0: 500 bytes give 1, and 2048 give 3.
    const QString sizeText = QString::number(BodyLength(message) / 1024 + 1);
    bool ok = false;
    // Only the first character is read, so "1 (Highest)" gives 1. A missing or non-numeric value
    // becomes 3.
    int priority = GetHeaderField(message.Headers, QStringLiteral("X-Priority")).trimmed().left(1).toInt(&ok);
    if (!ok)
        priority = 3;
    // Five levels fold into three: 1 and 2 become 1, 4 and 5 become 5, and any other digit becomes
    // 3.
    priority = priority == 1 || priority == 2 ? 1 : priority == 4 || priority == 5 ? 5 : 3;
    const QString markText = GetHeaderField(message.Headers, QStringLiteral("X-Mark")).trimmed();
    // -1 stands for no mark to set, and the direct path below then leaves the entry's own mark as
    // it is.
    const int mark = !markText.isEmpty() && markText != u"0" ? markText.toInt() : -1;
    // An entry that belongs to a mailbox is changed through that mailbox; the fields are written
    // directly only when no mailbox holds it.
    if (TtwMailbox* holder = TtwMailbox::Holding(&item)) {
        holder->SetEntryDeciphered(&item, to, sizeText, priority, mark);
        return;
    }
    item.To = to;
    item.SizeText = sizeText;
    item.Priority = qint8(priority);
    if (mark >= 0)
        item.Mark = qint8(mark);
}

// Entries match if they are the same or if either links to the other. The null test comes first
// because an entry without a link would otherwise match a null one.
bool ShowsEntry(const TIndexItem* shown, const TIndexItem* changed)
{
    if (!shown || !changed)
        return false;
    return shown == changed || shown->LinkedItem() == changed || changed->LinkedItem() == shown;
}

int CappedAttachPaneSize(int size)
{
    return qMin(size, kMaxAttachPaneSize);
}

namespace {

// Makes two spellings of a folder comparable: absolute, cleaned of "..", doubled and trailing
// slashes, and lowercased. Folders that differ only in case therefore count as the same.
QString FolderKey(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).toLower();
}

TAttachmentRow StoredFileRow(const TAttachmentName& stored, const QString& attachFolder)
{
    TAttachmentRow row;
    QString path = stored.Name;
    const QString name = QFileInfo(path).fileName();
    // A file gone from its recorded place is looked for by name in the attachment folder:
    // "D:/old/a.pdf" becomes "C:/att/a.pdf" when that folder is "C:/att". The new path stays in
    // the row even if nothing is there either, and the row is then marked missing.
    if (!QFileInfo(path).isFile() && !attachFolder.isEmpty())
        path = QDir(attachFolder).filePath(name);
    const QFileInfo file(path);
    row.Path = path;
    // A file in the attachment folder shows the name it came with; one kept elsewhere shows its
    // full path, so the user sees where it is.
    row.Name = FolderKey(file.absolutePath()) == FolderKey(attachFolder) ? stored.CameAs : QDir::toNativeSeparators(path);
    row.Missing = !file.isFile();
    row.Size = row.Missing ? 0 : file.size();
    row.SizeText = row.Missing ? kAttachedFileMissing : FileSizeText(path);
    return row;
}

} // namespace

// An entry without an Item names a file on disk, and one with an Item is a part carried in the
// message. The row keeps only a pointer to that part, so it must not be used after the part is
// gone.
QList<TAttachmentRow> AttachmentRows(const TmsCustomMessage& message, const QString& attachFolder)
{
    QList<TAttachmentRow> rows;
    for (const TAttachmentName& entry : GetAttachmentList(message)) {
        if (!entry.Item) {
            rows << StoredFileRow(entry, attachFolder);
            continue;
        }
        TAttachmentRow row;
        // Folders in the part's name are cut off before cleaning, so "x/y.pdf" is handled as
        // "y.pdf".
        row.Name = CleanedFileName(QFileInfo(entry.Name).fileName());
        row.Part = entry.Item;
        row.Size = entry.Item->Data.size();
        row.SizeText = FormatByteSize(row.Size);
        rows << row;
    }
    return rows;
}

// Tests the shown name, not the path on disk. No rows give false.
bool HasAttachedScripts(const QList<TAttachmentRow>& rows)
{
    return std::any_of(rows.begin(), rows.end(),
                       [](const TAttachmentRow& r) { return r.Name.endsWith(QLatin1String(".tav"), Qt::CaseInsensitive); });
}

// Either capital letter anywhere in the Status value is enough, so "RS" counts as outgoing.
bool IsOutgoingMessage(const TmsCustomMessage& message)
{
    const QString status = GetHeaderField(message.Headers, QStringLiteral("Status"));
    return status.contains(u'S') || status.contains(u'Q');
}

namespace {

QString NameAndAddress(const TmsMailAddress& a)
{
    return a.Name + QStringLiteral(" <") + a.Address + u'>';
}

} // namespace

// Outgoing is tested before the feed case, so an outgoing message shows its first recipient even
// when feedItem is set. Later recipients aren't shown.
QString HeaderBarAddress(const TmsMessage& message, bool feedItem)
{
    if (IsOutgoingMessage(message))
        return message.Recipients.Count() == 0 ? QStringLiteral("-") : NameAndAddress(*message.Recipients.Items(0));
    if (feedItem)
        return GetHeaderField(message.Headers, QStringLiteral("X-Account"));
    return NameAndAddress(message.Sender);
}

QString HeaderBarAddressWord(const TmsCustomMessage& message)
{
    return IsOutgoingMessage(message) ? QStringLiteral("to") : QStringLiteral("from");
}

// Falls back from the display name to the bare address and then to the text as given, so only an
// empty input gives an empty label.
QString HeaderBarAddressLabel(const QString& address)
{
    const QString name = GetDisplayName(address).trimmed();
    if (!name.isEmpty())
        return name;
    const QString bare = GetEmailAddress(address).trimmed();
    return bare.isEmpty() ? address : bare;
}

// Unlike the header bar's address, this is empty, not "-", when an outgoing message has no
// recipients, and feeds get no special case.
QString HeaderMenuAddress(const TmsMessage& message)
{
    if (IsOutgoingMessage(message))
        return message.Recipients.Count() == 0 ? QString() : NameAndAddress(*message.Recipients.Items(0));
    return NameAndAddress(message.Sender);
}

// Tries widths 80, 76 and so on down to 12, and stops at the first that fits. If none does, the
// text for 12 is returned, so the caller may still get one that is too wide.
QString FittedSubject(const QString& subject, const std::function<bool(const QString&)>& fits)
{
    QString text;
    for (int n = 80; n > 10; n -= 4) {
        text = EllipsizeWideText(subject, n);
        if (fits(text))
            break;
    }
    return text;
}

// Marks count from 1 and the colour array from 0, so mark 1 takes Col[0]. A mark outside 1 to
// kMarkCount never reaches the array and falls through to the tag or plain colour; a valid mark
// wins over a tag.
TColor HeaderBarColour(int mark, bool tagged, const TMarksSettings& marks, TColor plain, TColor tag)
{
    constexpr TColor white = 0xFFFFFF;
    if (mark > 0 && mark <= kMarkCount)
        return MixColors(marks.Col[mark - 1], white);
    return tagged ? MixColors(tag, white) : plain;
}

// Line breaks are taken off the two ends only, and those inside stay. No-break spaces become
// ordinary ones, so the copied text can be searched and pasted as typed.
QString CopyTextOfSelection(const QString& selection)
{
    qsizetype start = 0;
    qsizetype end = selection.size();
    const auto lineEnd = [](QChar c) { return c == u'\r' || c == u'\n'; };
    while (start < end && lineEnd(selection[start]))
        ++start;
    while (end > start && lineEnd(selection[end - 1]))
        --end;
    QString text = selection.mid(start, end - start);
    text.replace(QChar(0xA0), u' ');
    return text;
}

// The first call saves the window's place and returns the area; the next returns the saved place.
// A window at 100 with height 300 in an area at 0 with height 800 goes to {0, 800}, then back to
// {100, 300}. Moves made while zoomed are dropped, as the second call ignores its arguments.
QPair<int, int> ToggleWindowZoom(TZoomState& state, int top, int height, int areaTop, int areaHeight)
{
    if (state.Zoomed) {
        state.Zoomed = false;
        return {state.SavedTop, state.SavedHeight};
    }
    state = {true, top, height};
    return {areaTop, areaHeight};
}

QByteArray BrowserPageOf(TmsCustomMessage& message)
{
    QByteArrayList lines;
    bool html = false;
    GetDisplayBody(message, lines, html);
    if (html)
        return lines.join("\r\n");
    // Plain text is decoded with the message's code page, escaped and written as UTF-8 to agree
    // with the charset the page declares. An HTML body has already been returned with its bytes
    // unconverted.
    const int codePage = message.DisplayCodePage();
    QByteArray page = "<html><head><meta charset=\"utf-8\"></head><body><pre>";
    for (const QByteArray& line : std::as_const(lines))
        page += HtmlEscapeToWide(line, codePage, true).toUtf8() + "\r\n";
    return page + "</pre></body></html>";
}

QString DropResultText(Qt::DropAction result)
{
    switch (result) {
    case Qt::CopyAction: return QStringLiteral("Attachment copied");
    case Qt::MoveAction: return QStringLiteral("Attachment moved");
    case Qt::LinkAction: return QStringLiteral("Attachment linked");
    case Qt::IgnoreAction: return QStringLiteral("Drop was cancelled");
    default: return QStringLiteral("Drop cancelled");
    }
}

namespace {

// Control characters and blanks off both ends.
QString TrimControls(const QString& text)
{
    // Everything up to and including the space, U+0020, is cut, which covers tabs and line breaks;
    // a no-break space stays.
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) <= u' ')
        ++first;
    while (last > first && text.at(last - 1) <= u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

TCalendarEntryText CalendarEntryOfMessage(TmsMessage& message, const QString& selection)
{
    constexpr int kNotesLength = 400;
    TCalendarEntryText entry{TrimControls(message.Subject), TrimControls(selection),
                             FormatMailAddress(message.Sender.Name, message.Sender.Address)};
    // Selected text wins, and the body is read only if the selection is empty or all blanks.
    if (!entry.Notes.isEmpty())
        return entry;
    const bool html = message.GetBodyContentType().contains(QLatin1String("text/html"), Qt::CaseInsensitive)
                      || IsHtmlMessage(message);
    const QByteArray body = html ? PlainTextOfLines(message.Body) : message.Body.join("\r\n");
    const QString text = message.IsUtf8() ? QString::fromUtf8(body) : DecodeCharsetText(body, message.RealCharSet());
    // Trimmed before shortening, so blank lines at the top don't use up the 400 characters.
    entry.Notes = EllipsizeText(TrimControls(text), kNotesLength);
    return entry;
}

TCalendarEntryText CalendarEntryOfItem(const TIndexItem& item)
{
    return {TrimControls(item.Subject), TrimControls(item.Preview), item.From};
}

// The first character of a line is its state and the rest goes into the command: "0abc" is a draft
// with "perform/editmessage/abc". Any state but 0 and 1 counts as sent and is opened, not edited.
QList<TFollowupRow> FollowupRows(const QStringList& replies)
{
    QList<TFollowupRow> rows;
    for (const QString& line : replies) {
        if (line.isEmpty())
            continue;
        const QChar code = line.at(0);
        TFollowupRow row;
        row.Text = code == u'0'   ? QStringLiteral("Followup message draft present")
                   : code == u'1' ? QStringLiteral("Followup message queued")
                                  : QStringLiteral("Followup message sent");
        // The first row has no number and the second gets 2. Empty lines add no row, so "0a", "",
        // "1b" end with "Followup message queued 2".
        if (!rows.isEmpty())
            row.Text += u' ' + QString::number(rows.size() + 1);
        row.Command = (code == u'0' || code == u'1' ? QStringLiteral("perform/editmessage/")
                                                    : QStringLiteral("perform/openmessage/"))
                      + line.mid(1);
        rows << row;
    }
    return rows;
}
