// The attachments shown below the body: cards, invitations, pictures,
// attached messages, text and HTML files.
#include "mail/ui/CMessageDocument.h"

#include "foundation/CCodePages.h"
#include "foundation/CCommandLink.h"
#include "foundation/CDataPaths.h"
#include "foundation/FProcs.h"
#include "foundation/CHtmlText.h"
#include "mail/model/CmsAttachments.h"
#include "mail/model/CmsLibraryErrors.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CLinkScanner.h"
#include "mail/ui/CMessageDocumentState.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

namespace {

// Turns one attachment at a time into HTML lines appended to Doc. RenderInlinePart is the entry:
// it locates the file, works out the name to show and picks a renderer by the file's extension.
// The renderers read the file or load it as a message, then emit a heading, the content and, for
// long input, a truncation note; a calendar file becomes a card built from its iCalendar
// properties. They share state across attachments: InlineTitleWritten keeps the section title to
// one, Result.Invitations numbers the invitation buttons, and CardInsertAt places contact cards
// among lines already written. Result.Queued must be settled before an invitation is rendered,
// because it decides whether buttons appear.
constexpr int kMaxFileLines = 5000;
const QString kSpanStart = QStringLiteral(" <span style=\"border: 1px dotted #ff9944; line-height: 150%;\">&nbsp;");
const QString kSpanEnd = QStringLiteral("&nbsp;</span>");
const QString kTruncated = QStringLiteral("<b>Note:</b> The remainder of the file was truncated due to size.");

// Returns false only when the file cannot be opened; the callers that print a warning treat that
// as moved or deleted. An empty file succeeds with no lines. cut tells the caller to add its own
// truncation note, which is not part of lines.
bool ReadFileLines(const QString& path, QStringList& lines, bool& cut)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = CodePages::DecodeUtf8OrSystem(file.readAll());
    // Only the CR LF pair is folded to LF, so the split below leaves no carriage return at the end
    // of Windows lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = text.split(u'\n');
    // Text ending in a newline splits into one empty string too many: "a\nb\n" gives "a", "b" and
    // "", and the last is dropped. Only one is removed, so real blank lines at the end stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Must be measured before the resize: 5001 lines set cut and leave 5000, while exactly 5000
    // lines are kept whole with no note.
    cut = lines.size() > kMaxFileLines;
    if (cut)
        lines.resize(kMaxFileLines);
    return true;
}

// The result is already escaped for a double-quoted attribute, so callers put it into href or src
// as it is; escaping it again would spoil the address.
QString FileHref(const QString& path)
{
    return HtmlAttributeEscaped(QUrl::fromLocalFile(path).toString());
}

// Attached HTML is placed inside a page that has its own html and body tags, so the bare tags are
// taken out line by line. Each of the four is matched without regard to case and removed once per
// line; a tag with attributes, such as a body tag with a colour, does not match and stays.
QString RemoveFirstDocumentTags(QString line)
{
    for (const QLatin1String tag : {QLatin1String("<html>"), QLatin1String("<body>"), QLatin1String("</html>"),
                                    QLatin1String("</body>")})
        if (const qsizetype at = line.indexOf(tag, 0, Qt::CaseInsensitive); at >= 0)
            line.remove(at, tag.size());
    return line;
}

// A property cut in two at its value colon. For "DTSTART;TZID=Europe/Berlin:20240220T090000",
// Params is ";TZID=Europe/Berlin", with its leading semicolon, which CalendarParam needs to find
// the first parameter, and Value is "20240220T090000". Both are empty when the property is absent.
struct TCalendarProperty {
    QString Params;
    QString Value;
};

// The first property of the name, unfolded: its parameters and its value as
// written (the value begins at the first ":" outside double quotes).
TCalendarProperty CalendarProperty(const QStringList& lines, const QString& name)
{
    QString whole;
    bool in = false;
    for (const QString& line : lines) {
        // A line starting with a space or tab continues the one before it; only that one character
        // is the fold mark, so the rest is joined unchanged.
        if (in && (line.startsWith(u' ') || line.startsWith(u'\t'))) {
            whole += line.mid(1);
            continue;
        }
        // The first line that is not a continuation ends the property, so a later property of the
        // same name is not looked at.
        if (in)
            break;
        // The name ends at the first colon or semicolon, whichever comes first, so "DTSTART:..."
        // and "DTSTART;TZID=...:..." both give "DTSTART".
        const QString key = line.section(u':', 0, 0).section(u';', 0, 0).trimmed();
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            whole = line.trimmed();
            in = true;
        }
    }
    bool quoted = false;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (whole[i] == u'"')
            quoted = !quoted;
        else if (whole[i] == u':' && !quoted)
            return {whole.mid(name.size(), i - name.size()), whole.mid(i + 1)};
    }
    return {};
}

// A parameter's value (quotes removed) from a ";NAME=value;..." text.
QString CalendarParam(const QString& params, const QString& name)
{
    // The required semicolon keeps a name from matching the tail of a longer one, so CN is not
    // found in ";XCN=...". The quoted alternative is tried first, which lets a quoted value
    // contain semicolons: ;CN="Team; North";ROLE=CHAIR gives the whole "Team; North" rather than
    // stopping at the inner semicolon.
    const QRegularExpression pattern(u";\\s*" + QRegularExpression::escape(name) + u"=(\"[^\"]*\"|[^;]*)",
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(params);
    QString value = match.hasMatch() ? match.captured(1) : QString();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

// A DTSTART or DTEND value on the reader's clock: a UTC time ("Z") and a
// time of a zone the system knows by its TZID are moved to local time; a
// date stays a date. Invalid when the value is unreadable.
QDateTime CalendarMoment(const TCalendarProperty& property, bool& dateOnly)
{
    const QString value = property.Value.trimmed();
    // Eight characters is the bare date form, such as "20240220"; the callers learn from dateOnly
    // that the midnight below is a filler and not a time to show.
    dateOnly = value.size() == 8;
    if (dateOnly)
        return QDateTime(QDate::fromString(value, QStringLiteral("yyyyMMdd")), QTime(0, 0));
    // The first 15 characters are exactly "20240220T090000", so a trailing "Z" is left out of the
    // parse and examined separately below.
    QDateTime moment = QDateTime::fromString(value.left(15), QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!moment.isValid())
        return {};
    const QByteArray zone = CalendarParam(property.Params, QStringLiteral("TZID")).toUtf8();
    // Setting the zone keeps the clock reading and changes only what it means; the shift happens
    // in toLocalTime. So 09:00 with "Z" shows as 10:00 for a reader one hour ahead of UTC. With no
    // "Z" and no zone known to the system, the value already counts as local time and is shown
    // unchanged.
    if (value.endsWith(u'Z', Qt::CaseInsensitive))
        moment.setTimeZone(QTimeZone::utc());
    else if (!zone.isEmpty() && QTimeZone::isTimeZoneIdAvailable(zone))
        moment.setTimeZone(QTimeZone(zone));
    return moment.toLocalTime();
}

// "Tuesday 20 February 2024 09:00 - 10:00" in the reader's locale; the end's
// date only when it is another day.
QString CalendarWhen(const QStringList& lines)
{
    bool startDate = false;
    bool endDate = false;
    const QDateTime start = CalendarMoment(CalendarProperty(lines, QStringLiteral("DTSTART")), startDate);
    // Without a readable start the result is empty, and RenderInvitation then leaves out the
    // "When" row. An unreadable end merely drops the second half of the text.
    if (!start.isValid())
        return {};
    const QDateTime end = CalendarMoment(CalendarProperty(lines, QStringLiteral("DTEND")), endDate);
    const QLocale locale;
    QString text = locale.toString(start.date(), QLocale::LongFormat);
    // The end of an all-day event is the day after its last one, hence the day subtracted before
    // showing it. A start of 20 February with an end of 21 February prints one date; with an end
    // of 22 February it prints 20 to 21 February.
    if (startDate)
        return end.isValid() && end.date() > start.date().addDays(1)
            ? text + QStringLiteral(" - ") + locale.toString(end.date().addDays(-1), QLocale::LongFormat)
            : text;
    text += u' ' + locale.toString(start.time(), QLocale::ShortFormat);
    // An end equal to or before the start is left out instead of showing an empty or backward
    // range.
    if (end.isValid() && end > start)
        text += QStringLiteral(" - ")
            + (end.date() != start.date() ? locale.toString(end, QLocale::ShortFormat)
                                          : locale.toString(end.time(), QLocale::ShortFormat));
    return text;
}

// "Name <address>" of an ORGANIZER property.
QString CalendarPerson(const QStringList& lines, const QString& name)
{
    // Either half may be missing: only an address gives the address, only a CN gives the name, and
    // neither gives an empty string, which drops the "Organiser" row. The text is not HTML yet;
    // the caller escapes it, angle brackets included.
    const TCalendarProperty property = CalendarProperty(lines, name);
    QString address = property.Value.trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7);
    const QString shown = CalendarParam(property.Params, QStringLiteral("CN")).trimmed();
    if (shown.isEmpty())
        return address;
    return address.isEmpty() ? shown : shown + QStringLiteral(" <") + address + u'>';
}

// The unfolded value of an iCalendar property, its escapes undone.
QString CalendarValue(const QStringList& lines, const QString& name)
{
    // Reads the value as text for display, whereas CalendarProperty returns it as written together
    // with its parameters. An absent property gives an empty string, the same as one with an empty
    // value.
    QString found;
    bool in = false;
    for (const QString& line : lines) {
        if (in && (line.startsWith(u' ') || line.startsWith(u'\t'))) {
            found += line.mid(1);
            continue;
        }
        if (in)
            break;
        const QString key = line.section(u':', 0, 0).section(u';', 0, 0).trimmed();
        if (key.compare(name, Qt::CaseInsensitive) == 0 && line.contains(u':')) {
            found = line.mid(line.indexOf(u':') + 1);
            in = true;
        }
    }
    found.replace(QStringLiteral("\\n"), QStringLiteral("\n"), Qt::CaseInsensitive)
        .replace(QStringLiteral("\\,"), QStringLiteral(","))
        .replace(QStringLiteral("\\;"), QStringLiteral(";"))
        .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return found;
}

} // namespace

QString TMessageDocument::TState::FindContentId(const QString& path) const
{
    // Each entry has the form "id=path"; the part before the first equals sign is returned for the
    // first entry that matches, or an empty string when none does.
    for (const QString& line : In.ContentIds)
        if (line.contains(u'=' + path))
            return line.section(u'=', 0, 0);
    return {};
}

// Called by the picture, text, HTML and message renderers before they add output, so the title
// stands above the first of them and appears once per document. In part mode it is neither written
// nor marked as written.
void TMessageDocument::TState::AddInlineTitle(bool partMode)
{
    if (InlineTitleWritten || partMode)
        return;
    InlineTitleWritten = true;
    Doc << QStringLiteral("<table width=\"100%\"><tr><td class=\"cell_inlinetitle\"><font size=\"-2\" face=\"Arial\">"
                          "Attached Files Inline Display</font></td></tr></table>");
}

// The file name is added after the filled-in format, so a format must end with its %1 or the name
// would land in the wrong place. path is the link's target and shown supplies the visible name;
// shown must already be HTML-escaped, since it goes in as it is.
void TMessageDocument::TState::AddHeading(const QString& format, const QString& path, const QString& shown)
{
    Doc << QStringLiteral("<br><b><font size=\"-1\" face=\"Arial\">")
               + format.arg(kSpanStart + QStringLiteral("<a href=\"%1\">").arg(FileHref(path)))
               + QFileInfo(shown).fileName() + kSpanEnd + QStringLiteral("</a></font></b><br><br>");
}

// shown is inserted without escaping, so it must arrive as HTML text. RenderInlinePart passes an
// escaped name to most renderers; RenderCard escapes its path itself.
void TMessageDocument::TState::AddMissing(const QString& warning, const QString& shown)
{
    Doc << QStringLiteral("<br><b><font size=\"-1\" face=\"Arial\">") + warning.arg(shown)
               + QStringLiteral("</font></b><br>");
}

void TMessageDocument::TState::RenderCard(const QString& path, bool partMode)
{
    QStringList lines;
    bool cut = false;
    if (!ReadFileLines(path, lines, cut)) {
        AddMissing(QStringLiteral("Warning: Attached card has been moved or deleted (%1)"), HtmlEscaped(path));
        return;
    }
    QString name, address;
    // Later matches overwrite earlier ones, so a file holding several cards yields one name and
    // one address, each from its last matching line.
    for (const QString& line : std::as_const(lines)) {
        if (line.startsWith(QLatin1String("fn:"), Qt::CaseInsensitive))
            name = line.mid(3).trimmed();
        if (line.startsWith(QLatin1String("email;"), Qt::CaseInsensitive))
            address = line.section(u':', 1).trimmed();
    }
    // Name and address travel as one percent-encoded "Name <address>" text, so spaces and angle
    // brackets cannot break up the command link.
    const QString addLink = MakeCommandLink(QStringLiteral("tavocommand:"),
                                            QStringLiteral("address/add/") + QString::fromLatin1(QUrl::toPercentEncoding(
                                                                                 name + QStringLiteral(" <") + address + u'>')));
    // All four values are passed in a single arg call on purpose. The links contain percent codes
    // such as "%3C", and chained calls would take their "%3" for a placeholder and fill the next
    // value in there.
    const QString card =
        QStringLiteral("<br><table width=\"100%\"><tr><td class=\"cell_parts\"><b><font size=\"-1\" face=\"Arial\" "
                       "color=\"#000000\">Attached card: </b>%1 &lt;<a href=\"%2\">%3</a>&gt; - <a href=\"%4\"><font "
                       "color=\"#ff0000\"><b>Add</b></font></a></font></b></td></tr></table><br>")
            .arg(HtmlEscaped(name),
                 HtmlAttributeEscaped(MakeCommandLink(QStringLiteral("tavoaddress:"),
                                                      QString::fromLatin1(QUrl::toPercentEncoding(address)))),
                 HtmlEscaped(address), HtmlAttributeEscaped(addLink));
    // Cards are inserted among the lines already written, not appended; in part mode the card goes
    // to the very top. The clamp keeps the insertion valid for any CardInsertAt, and lines from
    // that index on move down by one.
    const qsizetype at = partMode ? 0 : std::clamp<qsizetype>(CardInsertAt, 0, Doc.size());
    Doc.insert(at, card);
}

void TMessageDocument::TState::RenderPicture(const QString& path, const QString& shown, bool partMode)
{
    // A picture listed in the content-id map belongs to the body, so it is not repeated below it.
    // The test comes before AddInlineTitle; otherwise a message whose pictures are all of this
    // kind would get a title with nothing under it. In part mode the picture was asked for itself
    // and is shown regardless.
    if (!partMode && In.ContentIds.join(u'\n').toLower().contains(path.toLower()))
        return;
    AddInlineTitle(partMode);
    if (!QFileInfo::exists(path)) {
        AddMissing(QStringLiteral("Warning: Attached image has been moved or deleted (%1)"), shown);
        return;
    }
    // A missing callback or an unreadable picture gives 0, which never triggers the scaling. With
    // a viewer 800 pixels wide, a picture of 771 is fitted to the page and one of 770 keeps its
    // own size.
    const int width = In.PictureWidth ? In.PictureWidth(path) : 0;
    const QString widthAttr =
        In.ViewerWidth > 0 && width > In.ViewerWidth - 30 ? QStringLiteral(" width=\"100%\"") : QString();
    const QString href = FileHref(path);
    Doc << QStringLiteral("<br><a href=\"%1\"><font color=\"000000\"><img src=\"%1\" border=\"1\"%2 link=\"#000000\">"
                          "</font></a><br><b><font size=\"-1\" face=\"Arial\"><div style=\"margin-top: 4px;\">Image "
                          "filename: ")
                   .arg(href, widthAttr)
               + kSpanStart + QStringLiteral("<a href=\"%1\">").arg(href) + QFileInfo(shown).fileName()
               + QStringLiteral("</a>") + kSpanEnd + QStringLiteral("</font></b><br></div>");
}

void TMessageDocument::TState::RenderTextFile(const QString& path, const QString& shown, bool partMode)
{
    AddInlineTitle(partMode);
    QStringList lines;
    bool cut = false;
    if (!ReadFileLines(path, lines, cut)) {
        AddMissing(QStringLiteral("Warning: Attached text has been moved or deleted (%1)"), shown);
        return;
    }
    // Files whose stored name begins with "att__" are shown without a heading. The test uses the
    // stored path, not the name displayed.
    if (QFileInfo(path).fileName().startsWith(QLatin1String("att__"), Qt::CaseInsensitive)) {
        Doc << QStringLiteral("<pre>");
    } else {
        AddHeading(QStringLiteral("Attached text follows, filename: %1"), path, shown);
        // Joined to the heading's own line so that the preformatted block starts there; AddHeading
        // has just added that line, so last() is valid.
        Doc.last() += QStringLiteral("<pre>");
    }
    // Escaping must come before the truncation note is added, because the note carries markup of
    // its own that has to survive.
    HtmlEscapeLines(lines);
    Doc << lines;
    if (cut)
        Doc << kTruncated;
    Doc << QStringLiteral("<br></pre>");
}

void TMessageDocument::TState::RenderHtmlFile(const QString& path, const QString& shown, bool partMode)
{
    AddInlineTitle(partMode);
    QStringList lines;
    bool cut = false;
    if (!ReadFileLines(path, lines, cut)) {
        AddMissing(QStringLiteral("Warning: Attached document has been moved or deleted (%1)"), shown);
        return;
    }
    // At most one treatment applies, in this order: raw view wins over stripping, and stripping
    // wins over sanitizing. With none of the flags set, the lines go on as they were read.
    if (In.RawView) {
        PlainLinesToHtml(lines, true);
    } else if (In.StripHtml) {
        HtmlToPlainLines(lines);
        PlainLinesToHtml(lines, true);
    } else if (In.Sanitize) {
        // SanitizeHtml works on byte lines, so the text makes a round trip through UTF-8. The list
        // is rebuilt from the result, because the number of lines need not stay the same.
        QByteArrayList bytes;
        for (const QString& line : std::as_const(lines))
            bytes << line.toUtf8();
        SanitizeHtml(bytes, true, true);
        lines.clear();
        for (const QByteArray& line : std::as_const(bytes))
            lines << QString::fromUtf8(line);
    }
    // Added after the chosen treatment so that the note's bold tags are neither escaped nor
    // stripped.
    if (cut)
        lines << kTruncated;
    AddHeading(QStringLiteral("Attached HTML document follows, filename: %1"), path, shown);
    for (const QString& line : std::as_const(lines))
        Doc << RemoveFirstDocumentTags(line);
    Doc << QStringLiteral("<br>");
}

// Writes headers, body and a list of the parts of one loaded message, without rendering those
// parts. index is the attachment the reader can open to reach them; -1, used for a message nested
// in another, leaves the hint without a link.
void TMessageDocument::TState::RenderAttachedMessage(TmsMessage& message, const QString& contentId, int index)
{
    Q_UNUSED(contentId);
    const int codePage = message.DisplayCodePage();
    QStringList head;
    // Headers are escaped first and linkified second; the other way round, the anchors just made
    // would be turned into visible text.
    for (const QByteArray& line : std::as_const(message.Headers))
        head << HtmlEscapeToWide(line, codePage, true);
    Linkify(head, false);
    Doc << QStringLiteral("<font size=\"-1\">");
    for (const QString& line : std::as_const(head))
        Doc << line + QStringLiteral("<br>");
    Doc << QStringLiteral("</font><p>");
    QStringList body;
    const bool html = message.GetBodyContentType().toLower().contains(QLatin1String("html"));
    const bool cut = message.Body.size() > kMaxFileLines;
    // An HTML body is only decoded, since its markup must remain, while a plain one is escaped as
    // well. The same html flag then tells Linkify which kind of text it gets.
    for (const QByteArray& line : message.Body.mid(0, kMaxFileLines))
        body << (html ? CodePages::DecodeCodePageText(line, codePage) : HtmlEscapeToWide(line, codePage, true));
    Linkify(body, html);
    if (html) {
        for (QString& line : body)
            line = RemoveFirstDocumentTags(line);
        // Stripping or sanitizing runs after Linkify, so it also works on the links Linkify put
        // in. Only HTML bodies come here; plain ones were escaped above and need just their line
        // breaks.
        if (In.StripHtml) {
            HtmlToPlainLines(body);
            PlainLinesToHtml(body, false);
        } else if (In.Sanitize) {
            QByteArrayList bytes;
            for (const QString& line : std::as_const(body))
                bytes << line.toUtf8();
            SanitizeHtml(bytes, true, true);
            body.clear();
            for (const QByteArray& line : std::as_const(bytes))
                body << QString::fromUtf8(line);
        }
    } else {
        for (QString& line : body)
            line += QStringLiteral("<br>");
    }
    Doc << body;
    if (cut)
        Doc << QStringLiteral("<b>Note:</b> Remainder of the file truncated due to size.");
    Doc << QStringLiteral("<br>");
    const TmsAttList& parts = message.Attachments();
    // A first part whose name starts with "_alt" is not counted as an attachment: alone it
    // suppresses the notice, and beside others it is skipped in the list below.
    const bool onlyAlt = parts.Count() == 1 && parts.Items(0)->FileName.startsWith(QLatin1String("_alt"));
    if (parts.Count() == 0 || onlyAlt)
        return;
    const bool valid = index >= 0 && index < In.Attachments.size();
    const QString open = valid ? QStringLiteral("<a href=\"%1\">").arg(FileHref(In.Attachments.at(index).Path)) : QString();
    Doc << QStringLiteral("<b>Info:</b> Encoded attachments present, please %1 open the message %2 to view them:<br>")
               .arg(open, valid ? QStringLiteral("</a>") : QString());
    Doc << QStringLiteral("<ul>");
    for (int i = 0; i < parts.Count(); ++i) {
        const QString name = parts.Items(i)->FileName;
        if (i == 0 && name.startsWith(QLatin1String("_alt")))
            continue;
        Doc << QStringLiteral("<li>") + HtmlEscaped(name) + QStringLiteral("<br>");
    }
    Doc << QStringLiteral("</ul>");
}

// Shows the attached message and then the messages directly inside it. RenderAttachedMessage does
// not call back here, so nesting stops at that level however deep the file goes.
void TMessageDocument::TState::RenderMessageFile(const QString& path, const QString& shown, int index, bool partMode)
{
    AddInlineTitle(partMode);
    TmsMessage message;
    try {
        message.LoadFromFile(path);
    } catch (const std::exception&) {
        AddMissing(QStringLiteral("Warning: Attached message has been moved or deleted (%1)"), shown);
        return;
    }
    AddHeading(QStringLiteral("Attached message follows, filename: %1"), path, shown);
    RenderAttachedMessage(message, FindContentId(path), index);
    const TmsAttList& parts = message.Attachments();
    // Cancelling is checked before each part, since loading and rendering an inner message can
    // take long. An inner message that fails to load is skipped without a warning and the
    // remaining ones still appear.
    for (int i = 0; i < parts.Count() && !Canceled(); ++i) {
        const TmsAttItem* part = parts.Items(i);
        if (part->ContentType.compare(u"message/rfc822", Qt::CaseInsensitive) != 0)
            continue;
        TmsMessage inner;
        QBuffer buffer;
        buffer.setData(part->Data);
        buffer.open(QIODevice::ReadOnly);
        try {
            inner.LoadFromStream(buffer);
        } catch (const std::exception&) {
            continue;
        }
        RenderAttachedMessage(inner, part->ContentID, -1);
    }
}

void TMessageDocument::TState::RenderInvitation(const QStringList& lines)
{
    // Taken before the invitation is appended, so it is the position this one will have in the
    // window's list. With a base of 2 and one invitation already in this document, n is 3 and the
    // button links end in "/3". Adding to Result.Invitations elsewhere, or appending first, would
    // make the buttons answer the wrong invitation.
    const int n = In.InvitationBase + int(Result.Invitations.size());
    Result.Invitations << lines.join(u'\n');
    // The card's margins count beside its width: a width of the whole page
    // pushed the buttons under a scroll bar.
    Doc << QStringLiteral("<table class=\"cell_VCal\" style=\"width: calc(100% - 22px)\"><tr>"
                          "<td width=\"80%\" valign=\"top\">");
    Doc << QStringLiteral("<p><b>") + HtmlEscaped(CalendarValue(lines, QStringLiteral("SUMMARY"))) + QStringLiteral("</b></p>");
    QStringList details;
    // Blank values leave no row, and escaping happens here, so callers hand over plain text.
    const auto detail = [&details](const QString& label, const QString& value) {
        if (!value.trimmed().isEmpty())
            details << label + QStringLiteral(": ") + HtmlEscaped(value.trimmed());
    };
    detail(QStringLiteral("When"), CalendarWhen(lines));
    detail(QStringLiteral("Where"), CalendarValue(lines, QStringLiteral("LOCATION")));
    detail(QStringLiteral("Organiser"), CalendarPerson(lines, QStringLiteral("ORGANIZER")));
    if (!details.isEmpty())
        Doc << QStringLiteral("<p>") + details.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
    Doc << QStringLiteral("<p>") + HtmlEscaped(CalendarValue(lines, QStringLiteral("DESCRIPTION"))) + QStringLiteral("</p>");
    // A reply is itself an answer, so it gets no second cell. A calendar without a METHOD counts
    // as an invitation and does get one. The closing tags at the end fit both cases, as they close
    // whichever cell is open.
    if (CalendarValue(lines, QStringLiteral("METHOD")).trimmed().toLower() != u"reply") {
        Doc << QStringLiteral("</td><td align=\"center\" class=\"cell_VCalTop\" valign=\"top\">");
        if (Result.Queued) {
            Doc << QStringLiteral("This invitation has not been sent yet.")
                << QStringLiteral("Use Send Queued Messages to send it.");
        } else {
            const auto form = [n](const QString& verb, const QString& label) {
                return QStringLiteral("<form action=\"%1\"><input type=submit value=\"%2\"></form>")
                    .arg(HtmlAttributeEscaped(MakeCommandLink(QStringLiteral("tavocommand:"),
                                                              QStringLiteral("vcal/%1/%2").arg(verb).arg(n))),
                         label);
            };
            Doc << form(QStringLiteral("accept"), QStringLiteral("Accept")) + QStringLiteral("<br>");
            Doc << form(QStringLiteral("tentative"), QStringLiteral("Tentative")) + QStringLiteral("<br>");
            Doc << form(QStringLiteral("decline"), QStringLiteral("Decline"));
        }
    }
    Doc << QStringLiteral("</td></tr></table>");
}

void TMessageDocument::TState::RenderInlinePart(int index, bool partMode)
{
    // An index outside the list and a cancelled run both end quietly, with nothing added to Doc.
    if (index < 0 || index >= In.Attachments.size() || Canceled())
        return;
    const TDocumentAttachment& attachment = In.Attachments.at(index);
    QString path = attachment.Path;
    // Only stored files are resolved against the data folders; a part held inside the message
    // keeps its path as given.
    if (attachment.Part < 0)
        path = DataPaths::ResolveDataFile(path);
    // Second try: the bare file name in the attachment folder. The two are joined without a
    // separator, so AttachFolder must end with one.
    if (!QFileInfo::exists(path) && !In.Settings.AttachFolder.isEmpty())
        path = In.Settings.AttachFolder + QFileInfo(path).fileName();
    // The name the sender gave, not the one the file is kept under ("chart1.png").
    QString given = attachment.Name;
    // The sender's name may carry a whole path with backslashes, so "C:\docs\plan.txt" is turned
    // to forward slashes and cut to "plan.txt" before cleaning.
    if (given.isEmpty() && attachment.Part >= 0)
        if (const TmsAttItem* part = Message.Attachments().Items(attachment.Part))
            given = CleanedFileName(QFileInfo(QString(part->FileName).replace(u'\\', u'/')).fileName());
    // Escaped once here for every renderer that receives it; they insert it into HTML as it
    // stands.
    const QString shown = HtmlEscaped(given.isEmpty() ? path : given);
    // The type comes from the file on disk and not from the name shown, without regard to case.
    // Only the last suffix counts, so "notes.html.txt" is treated as text. An extension not
    // handled below adds nothing to the document.
    const QString ext = QFileInfo(path).suffix().toLower();
    static const QStringList kText = {QStringLiteral("txt"), QStringLiteral("text"), QStringLiteral("css"),
                                      QStringLiteral("tav"), QStringLiteral("p"),    QStringLiteral("pl"),
                                      QStringLiteral("c"),   QStringLiteral("cpp"),  QStringLiteral("ezm"),
                                      QStringLiteral("php"), QStringLiteral("rb"),   QStringLiteral("py"),
                                      QStringLiteral("sh"),  QStringLiteral("h")};
    if (ext == u"vcf") {
        RenderCard(path, partMode);
    } else if (ext == u"ics" || ext == u"vcs") {
        QStringList lines;
        bool cut = false;
        // Unlike the other kinds, a calendar file that cannot be read leaves no warning line.
        if (ReadFileLines(path, lines, cut))
            RenderInvitation(lines);
    } else if (ext == u"gif" || ext == u"jpg" || ext == u"bmp" || ext == u"jpeg" || ext == u"png") {
        RenderPicture(path, shown, partMode);
    } else if (ext == u"eml") {
        RenderMessageFile(path, shown, index, partMode);
    } else if (kText.contains(ext)) {
        RenderTextFile(path, shown, partMode);
    } else if (ext == u"htm" || ext == u"html") {
        RenderHtmlFile(path, shown, partMode);
    }
}
