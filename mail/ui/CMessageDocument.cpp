/*
 * Builds the HTML page for one message, or for one of its parts, as a list of lines. RenderMessage
 * is the entry: for a whole message it runs BuildMessageDocument, which decodes the body, writes
 * the page from head to body, and leaves a place for the inline parts that follow. The steps share
 * one state object, and some open tables that a later step closes, so their order is fixed. Line
 * positions noted on the way let FramedDocument split the finished lines into an outer page and an
 * iframe with the message.
 */
#include "mail/ui/CMessageDocument.h"

#include "foundation/CCodePages.h"
#include "foundation/CCommandLink.h"
#include "foundation/CDataPaths.h"
#include "foundation/CHtmlText.h"
#include "foundation/CQuoting.h"
#include "foundation/CVariableSources.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CMessageFields.h"
#include "mail/model/CmsAttachments.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CLinkScanner.h"
#include "mail/ui/CMessageDocumentState.h"
#include "mail/ui/CRemotePictures.h"
#include "shell/CViewPages.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kValueEnd = QStringLiteral("<br></td></tr>");
const QString kHidden = QStringLiteral(" style=\" display: none;\"");

QString RowStart(const QString& font)
{
    return QStringLiteral("<tr><td class=\"cell_HeaderTitle\" align=\"right\" valign=\"top\" width=\"100\">"
                          "<font class=\"font_HeaderTitle\" size=\"-1\" face=\"%1\">")
        .arg(HtmlAttributeEscaped(font));
}

QString ValueStart(const QString& font)
{
    return QStringLiteral("<td valign=\"top\"><font class=\"font_HeaderContent\" size=\"-1\" face=\"%1\">")
        .arg(HtmlAttributeEscaped(font));
}

QString TokenedHref(const QString& command)
{
    return HtmlAttributeEscaped(MakeCommandLink(QStringLiteral("tavocommand:"), command));
}

// Percent-encodes everything but ASCII letters, digits and - . _ ~, so a slash or apostrophe in a
// value becomes %2F or %27 and does not look like a separator of the command it is put into.
QString Encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A file that cannot be opened and an empty one both give an empty list. Line ends are brought to
// LF before the split, and the empty entry that a final line end leaves is dropped, so
// "a\r\nb\r\n" gives two lines.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = CodePages::DecodeUtf8OrSystem(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Shifts each hex digit by three towards the middle: 0 to 7 go up, 8 to f go down. "c0c0c0"
// becomes "939393", "ffffff" becomes "cccccc" and "000000" becomes "333333", so the border differs
// from light and dark backgrounds alike.
QString LightBorderColour(TColor background)
{
    static const QString kFrom = QStringLiteral("0123456789abcdef");
    static const QString kTo = QStringLiteral("3456789a56789abc");
    QString hex = ColorToHtmlHex(background).toLower();
    for (QChar& c : hex)
        if (const qsizetype at = kFrom.indexOf(c); at >= 0)
            c = kTo.at(at);
    return hex;
}

QStringList DocumentStyleBlock(const TDocumentSettings& s, const QString& bodyStyle)
{
    const QString light = LightBorderColour(s.MessageBack);
    QStringList lines = {
        QStringLiteral("<STYLE type=\"text/css\">"),
        QStringLiteral("  body { Margin-bottom: 4px; Margin-top: 4px; } "),
        QStringLiteral("  a { Text-decoration: none; } "),
        QStringLiteral("  a:visited { Text-decoration: none; } "),
        QStringLiteral("  a:hover { Text-decoration: Underline; } "),
        QStringLiteral("  .cell_headers { Border-style: solid; Border-width: 0px 0px ") + (s.Divider ? u'1' : u'0')
            + QStringLiteral("px 0px; "),
        QStringLiteral("      Background-color: #") + ColorToHtmlHex(s.MessageBack).toLower() + QStringLiteral("; "),
        QStringLiteral("      Border-color: #") + light + QStringLiteral("; margin-bottom: 4px } "),
        QStringLiteral("  .cell_bottomline { Border-style: solid; Border-width: 0px 0px 0px 0px;"),
        QStringLiteral("      Border-color: #") + light + QStringLiteral("; } "),
        QStringLiteral("  .cell_HeaderTitle {  }"),
        QStringLiteral("  .cell_VCal { Border-style: dashed; Border-width: 1px;"),
        QStringLiteral("      Border-color: #") + light + QStringLiteral("; Margin: 10px; } "),
        QStringLiteral("  .cell_VCalTop { Border-width: 0px 0px 0px 1px; "),
        QStringLiteral("      Border-style: solid; Border-color: #") + light + QStringLiteral("; }"),
        QStringLiteral("  .cell_parts { Border-style: solid; Border-width: 0px 0px 1px 2px; "),
        QStringLiteral("      Padding-left: 10px; Border-color: #") + light + QStringLiteral("; margin-top: 2px;"),
        QStringLiteral("      Text-align: left } "),
        QStringLiteral("  .cell_inlinetitle { Border-style: solid; Border-width: 0px 0px 1px 0px; "),
        QStringLiteral("      font-variant: small-caps; letter-spacing: 3px; Padding-left: 20px; Padding-top: 15px; "
                       "Border-color: #")
            + light + QStringLiteral("; margin-top: 2px } "),
        QStringLiteral("  .font_HeaderTitle { Font-Weight: bold; Text-align: left; }"),
        QStringLiteral("  .font_PartsTitle { Font-Weight: bold; }"),
        QStringLiteral("  .font_HeaderContent { Font-Weight: normal  }"),
        QStringLiteral("  .tavo_highlight1 { Background-color: red; Color: white; font-variant: small-caps; }"),
        QStringLiteral("  .tavo_highlight2 { Background-color: blue; Color: white; font-variant: small-caps; }"),
        QStringLiteral("  .tavo_highlight3 { Background-color: orange; Color: black; font-variant: small-caps; }"),
        QStringLiteral("  .tavo_highlight4 { Background-color: green; Color: white; font-variant: small-caps; }"),
        QStringLiteral("  .tavo_highlight5 { Background-color: aqua; Color: black; font-variant: small-caps; }"),
        QStringLiteral("  .tavo_highlight6 { Background-color: magenta; Color: black; font-variant: small-caps; }"),
        QStringLiteral("  .cs_button { border: solid 1px; }"),
    };
    // Entry 1 is the program's own body rule, which gives way to the message's style; keep it at
    // that index when adding rules. The message's style goes in last, so on equal specificity it
    // wins over the program's classes.
    if (!bodyStyle.isEmpty()) {
        lines.removeAt(1);
        lines << bodyStyle;
    }
    lines << QStringLiteral("</STYLE>");
    return lines;
}

// One action is two cells, icon and text, with the same link. All four values are filled in by one
// arg call, so a percent sign in the link, as in %2F, is not taken for a placeholder of a later
// one.
QString ControlStripCell(const QString& command, const QString& image, const QString& tip, const QString& label)
{
    const QString href = TokenedHref(command);
    return QStringLiteral("<td><a href=\"%1\"><img border=0 hspace=4 vspace=0 src=\"res://%2\" alt=\"%3\"></a></td>"
                          "<td><a href=\"%1\"><span style=\"font-size: 12 px;\">%4</span></a></td>")
        .arg(href, image, tip, label);
}

// An empty list stands for no strip: no header, a file outside the folder, a missing or an empty
// file. WriteControlStrip reads an empty list as the sign to use the settings' strip or the
// built-in one.
QStringList MessageControlStrip(const TmsMessage& message, const QString& dataFolder)
{
    const QString name = GetHeaderField(message.Headers, QStringLiteral("X-Tavo-Display-ControlStrip")).trimmed();
    const QString path = name.isEmpty() ? QString() : DataPaths::ResolveDataFile(name);
    // Only a file of the user's own data folder: a received message may name any path.
    if (path.isEmpty() || !QFileInfo::exists(path) || !IsInsideAttachmentFolder(path, dataFolder))
        return {};
    QStringList lines = ReadLines(path);
    if (lines.isEmpty())
        return {};
    if (!lines.first().toLower().contains(QLatin1String("<td"))) {
        lines.prepend(QStringLiteral("<td>"));
        lines.append(QStringLiteral("</td>"));
    }
    QString text = lines.join(u'\n');
    if (text.contains(QLatin1String("<html"), Qt::CaseInsensitive))
        text = DefuseHtmlDocumentTags(text);
    return TokenizeCommandLinks(text).split(u'\n');
}

// --- State helpers ---

QString TMessageDocument::TState::Header(const QString& name) const
{
    return GetHeaderField(Message.Headers, name);
}

bool TMessageDocument::TState::HasHeader(const QString& name) const
{
    const QByteArray prefix = name.toLatin1().toLower() + ':';
    for (const QByteArray& line : Message.Headers)
        if (line.toLower().startsWith(prefix))
            return true;
    return false;
}

void TMessageDocument::TState::Linkify(QStringList& lines, bool html) const
{
    TLinkScan scan;
    scan.Html = html;
    scan.Canceled = Control.Canceled;
    scan.Progress = Control.Progress;
    LinkifyLines(lines, scan);
}

// --- Body preparation ---

void TMessageDocument::TState::PrepareBody()
{
    // Works in two stages: raw holds the bytes and Body the Unicode lines. An HTML body is decoded
    // as it is and searched for its colours, style and font; a plain one is escaped, coloured by
    // quote level and given line breaks. Both get their links near the end.
    QByteArrayList raw;
    bool html = false;
    GetDisplayBody(Message, raw, html);
    // Raw view forces the text path, so the source's tags are escaped and shown. A stripped body
    // takes that path too, which is why sanitizing is done only for a body that stays HTML.
    html = html && !In.RawView;
    if (html && In.StripHtml) {
        HtmlToPlainLines(raw, CodePage == -1);
        html = false;
    } else if (html && In.Sanitize) {
        SanitizeHtml(raw, true, true);
    }
    BodyHtml = html;
    if (html) {
        // A long body is the slow part: a job told to stop leaves it at once.
        for (const QByteArray& line : std::as_const(raw)) {
            if (Canceled())
                return;
            Body << CodePages::DecodeCodePageText(line, CodePage);
        }
        Background = GetBodyBackground(Body);
        BgColor = GetBodyBgColor(Body);
        StyleText = ExtractStyleBlock(Body, In.HeaderBlock);
    }
    while (!raw.isEmpty() && raw.first().trimmed().isEmpty())
        raw.removeFirst();
    while (!Body.isEmpty() && Body.first().trimmed().isEmpty())
        Body.removeFirst();
    if (In.RawView)
        Result.Monospace = true;
    if (html) {
        const QString face = GetBaseFontFace(Body);
        if (!face.isEmpty())
            Result.FontName = face;
        // An absent or non-numeric size fails in toInt and a negative one is passed over, so the
        // size from the settings stands.
        bool ok = false;
        const int size = GetBaseFontSize(Body).toInt(&ok);
        if (ok && size >= 0)
            Result.FontSize = HtmlSizeToPoints(size, In.Settings.FontSizeBias);
    } else {
        const TDocumentSettings& s = In.Settings;
        for (QByteArray line : std::as_const(raw)) {
            if (Canceled())
                return;
            // Takes off the space put before a line-starting "From ", which in a mailbox file
            // marks the next message.
            if (line.startsWith(" From "))
                line.remove(0, 1);
            QString escaped = HtmlEscapeToWide(line, CodePage, true);
            // Counted on the decoded, unescaped text, since escaping turns the quote signs into
            // entities. Levels above 5 share the colour of level 5: a line quoted seven deep uses
            // QuoteColours[5].
            const int level = std::min(GetQuoteLevel(CodePages::DecodeCodePageText(line, CodePage), s.QuotePrefix), 5);
            if (s.ColourQuoted && level >= 1)
                escaped = QStringLiteral("<font color=\"") + ColorToHtmlHex(s.QuoteColours[level])
                          + QStringLiteral("\">") + escaped + QStringLiteral("</font>");
            Body << escaped;
        }
    }
    // Done before the pre and br tags are added, so the scan of a plain body meets only its text
    // and quote colours.
    Linkify(Body, html);
    if (html)
        return;
    // Inside pre the line ends count, so the lines need no br; in proportional text they would all
    // run together without one.
    if (Result.Monospace) {
        Body.prepend(QStringLiteral("<pre>"));
        Body.append(QStringLiteral("</pre>"));
    } else {
        for (QString& line : Body)
            line += QStringLiteral("<br>");
    }
}

// --- Head and header tables ---

QStringList TMessageDocument::TState::HeadLines(const QString& messageStyle, const QString& bodyAttributes) const
{
    // The last entry holds both the closing head tag and the body tag; WriteHead relies on that
    // when it inserts a style before it. The style comes from one of three places, in this order:
    // the file named by the message, the skin, the built-in block. messageStyle is used only in
    // the built-in case.
    QStringList head = {QStringLiteral("<html><head>")};
    head << QStringLiteral("<meta content=\"text/html;charset=%1\" http-equiv=\"Content-Type\">")
                .arg(CodePage == -1 ? QStringLiteral("UTF-8") : HtmlAttributeEscaped(CharSetName));
    const QString css = Header(QStringLiteral("X-Tavo-Display-CSS")).trimmed();
    const QString cssPath = css.isEmpty() ? QString() : DataPaths::ResolveDataFile(css);
    // A style sheet named by the message is used only from inside the data folder.
    if (!cssPath.isEmpty() && QFileInfo::exists(cssPath) && IsInsideAttachmentFolder(cssPath, In.Settings.DataFolder)) {
        head << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\" title=\"MailStyle\">")
                    .arg(HtmlAttributeEscaped(QUrl::fromLocalFile(QFileInfo(cssPath).canonicalFilePath()).toString()));
    } else if (!In.Settings.SkinStyleSheet.isEmpty()) {
        head << QStringLiteral("<STYLE type=\"text/css\">") << In.Settings.SkinStyleSheet << QStringLiteral("</STYLE>");
    } else {
        head << DocumentStyleBlock(In.Settings, messageStyle);
    }
    head << QStringLiteral("</head><body") + bodyAttributes + u'>';
    return head;
}

// Writes the head three times over: into Doc for a page shown in one piece, and into the two frame
// heads for FramedDocument. It then opens the table, row and cell around the headers;
// WriteShortHeaders closes the cell and WriteControlStrip the row and table, so the three must run
// in this order.
void TMessageDocument::TState::WriteHead()
{
    Doc << HeadLines(StyleText, BgColor + Background);
    // Shown framed, the page keeps only the program's style; the message's
    // style and colours go with its content into the frame.
    Result.FrameOuterHead = HeadLines(QString(), QString());
    Result.FrameHead = HeadLines(StyleText, BgColor + Background);
    // Lands just before the entry with the closing head tag, so it is still in the head and,
    // coming after the other styles, overrides plain side margins they set for body.
    Result.FrameHead.insert(Result.FrameHead.size() - 1,
                            QStringLiteral("<style>body { margin-left: 0; margin-right: 0; }</style>"));
    Result.FrameHeadEnd = int(Doc.size());
    Doc << QStringLiteral("<table width=\"100%\" bgcolor=\"#%1\" cellpadding=\"0\" cellspacing=\"0\">")
               .arg(ColorToHtmlHex(In.Settings.MessageBack));
    Doc << QStringLiteral("<tr><td class=\"cell_headers\" width=\"90%\" valign=\"top\">");
}

// Writes the raw header lines as a table of their own, hidden unless HeaderMode is 2.
// WriteShortHeaders does the reverse, so the finished page holds both tables and just one of them
// starts visible.
void TMessageDocument::TState::WriteFullHeaders()
{
    const bool full = In.Settings.HeaderMode == 2;
    Doc << QStringLiteral("<table id=\"HeadersExpand\" class=\"cell_headers\"%1 width=\"100%\"><tr><td><font size=\"-1\">")
               .arg(full ? QString() : kHidden);
    for (const QByteArray& line : std::as_const(Message.Headers)) {
        QString escaped = HtmlEscapeToWide(line, CodePage, true);
        if (!In.HighlightTerms.isEmpty())
            escaped = HighlightTerms(escaped, In.HighlightTerms);
        Doc << escaped + QStringLiteral("<br>");
    }
    Doc << QStringLiteral("</font></td></tr></table>");
    // Scans the whole document so far, head included, in HTML mode. It comes before the short rows
    // are added, which hold finished links of their own.
    Linkify(Doc, true);
}

// The title is escaped here but value is taken as finished HTML, so a caller has to escape any
// header text before passing it in.
void TMessageDocument::TState::AddRow(const QString& title, const QString& value)
{
    Doc << RowStart(In.Settings.MessageFont) + HtmlEscaped(title) + QStringLiteral(":</font></td>");
    Doc << ValueStart(In.Settings.MessageFont) + value + kValueEnd;
}

// The addresses are finished HTML and title is written as given. Up to five are listed in full.
// From six on, one block shows the first four and a count of the rest, and a hidden second block
// lists all: with six addresses it reads "2 recipients hidden".
void TMessageDocument::TState::AddAddressRow(const QString& name, const QString& title, const QStringList& addresses)
{
    if (addresses.isEmpty())
        return;
    const QString& separator = In.Settings.AddressSeparator;
    Doc << RowStart(In.Settings.MessageFont) + title + QStringLiteral(":</font></td>");
    QString value = ValueStart(In.Settings.MessageFont);
    const bool folded = addresses.size() > 5;
    if (folded) {
        value += QStringLiteral("<div id=\"%1Expand\">").arg(name);
        for (int i = 0; i < 4; ++i)
            value += addresses.at(i) + separator;
        value += QStringLiteral("<b>")
                 + QStringLiteral("... (%1 recipients hidden, %2show all%3)")
                       .arg(QString::number(addresses.size() - 4),
                            QStringLiteral("<a href=\"IDTOGGLE_%1\">").arg(name), QStringLiteral("</a>"))
                 + QStringLiteral("</b></div>") + QStringLiteral("<div id=\"%1Shrink\"%2>").arg(name, kHidden);
    }
    value += addresses.join(separator);
    if (folded)
        value += QStringLiteral("</div>");
    Doc << value + kValueEnd;
}

QString TMessageDocument::TState::LinkifyValue(const QString& text) const
{
    QStringList lines = {HtmlEscaped(text)};
    Linkify(lines, false);
    return lines.join(QString()).trimmed() + QStringLiteral("<br>");
}

// Uses the same pair of blocks as a long address row: ListExpand shows the List-ID and a toggle
// link, ListShrink starts hidden and holds those of the listed fields that the message has. The
// List-ID has an empty label, so it stands there without a heading.
void TMessageDocument::TState::AddListBlock()
{
    QString value = ValueStart(In.Settings.MessageFont) + QStringLiteral("<div id=\"ListExpand\">");
    const QString id = Header(QStringLiteral("List-ID")).trimmed();
    if (HasHeader(QStringLiteral("List-ID")))
        value += LinkifyValue(id);
    value += QStringLiteral("<a href=\"IDTOGGLE_List\">Show details...</a></div>");
    value += QStringLiteral("<div id=\"ListShrink\"%1>").arg(kHidden);
    static const std::pair<const char*, const char*> kFields[] = {
        {"List-ID", ""},
        {"Mailing-List", "List info"},
        {"List-Post", "Post to the list: "},
        {"List-Unsubscribe", "Unsubscribe from the list: "},
        {"List-Subscribe", "Subscribe to the list: "},
        {"List-Archive", "List archive: "},
        {"List-Owner", "List owner: "},
        {"List-Help", "List help: "},
    };
    for (const auto& [field, label] : kFields) {
        if (!HasHeader(QLatin1String(field)))
            continue;
        if (*label)
            value += QStringLiteral("<b>") + QLatin1String(label) + QStringLiteral("</b>");
        value += LinkifyValue(Header(QLatin1String(field)).trimmed());
    }
    Doc << RowStart(In.Settings.MessageFont) + QStringLiteral("List info:</font></td>");
    Doc << value + QStringLiteral("</div>") + kValueEnd;
}

// A web address of the message becomes a link only with http or https.
void TMessageDocument::TState::AddWebRow(const QString& title, const QString& header)
{
    if (!HasHeader(header))
        return;
    QString value = Header(header).trimmed();
    if (value.contains(u'<'))
        value = value.section(u'<', 1).section(u'>', 0, 0).trimmed();
    const QString link = value.toLower().startsWith(QLatin1String("www.")) ? QStringLiteral("http://") + value : value;
    const QString scheme = QUrl(link).scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        AddRow(title, QStringLiteral("<a href=\"%1\">%2</a>").arg(HtmlAttributeEscaped(link), HtmlEscaped(value)));
    else
        AddRow(title, HtmlEscaped(value));
}

// Each optional row depends on a setting, on given addresses or on its header being present. The
// last lines close the table and also the header cell that WriteHead opened, leaving the row open
// for WriteControlStrip.
void TMessageDocument::TState::WriteShortHeaders()
{
    const TDocumentSettings& s = In.Settings;
    Doc << QStringLiteral("<table id=\"HeadersShrink\"%1 width=\"100%\">").arg(s.HeaderMode == 2 ? kHidden : QString());
    if (!In.FromHtml.isEmpty())
        AddRow(QStringLiteral("From"), In.FromHtml);
    if (s.SubjectRow)
        AddRow(QStringLiteral("Subject"), HtmlEscaped(Message.Subject));
    if (s.DateRow)
        AddRow(QStringLiteral("Date"), HtmlEscaped(Header(QStringLiteral("Date"))));
    AddAddressRow(QStringLiteral("To"), QStringLiteral("To"), In.ToHtml);
    AddAddressRow(QStringLiteral("Cc"), QStringLiteral("CC"), In.CcHtml);
    AddAddressRow(QStringLiteral("Bcc"), QStringLiteral("BCC"), In.BccHtml);
    for (const QString& column : s.UserColumns) {
        const QString name = column.trimmed();
        if (name.isEmpty() || name.toLower().startsWith(QLatin1String("x-tavo-annotation")) || !HasHeader(name))
            continue;
        AddRow(name, HtmlEscaped(Header(name).trimmed()));
    }
    AddWebRow(QStringLiteral("URL"), QStringLiteral("X-URL"));
    AddWebRow(QStringLiteral("Link"), QStringLiteral("X-RSS-Link"));
    AddWebRow(QStringLiteral("Comments"), QStringLiteral("X-RSS-Comments"));
    if (HasHeader(QStringLiteral("List-Post")) || HasHeader(QStringLiteral("List-Unsubscribe")))
        AddListBlock();
    if (HasHeader(QStringLiteral("X-Tavo-Annotation")))
        AddRow(QStringLiteral("Note"), HtmlEscaped(Header(QStringLiteral("X-Tavo-Annotation")).trimmed())
                                           + QStringLiteral(" (<b><a href=\"%1\">edit</a></b>)<br>")
                                                 .arg(TokenedHref(QStringLiteral("perform/annotate/current"))));
    if (HasHeader(QStringLiteral("X-Found"))) {
        const QString found = Header(QStringLiteral("X-Found")).trimmed();
        AddRow(QStringLiteral("Found in"),
               QStringLiteral("<a href=\"%1\">%2</a></b><br>")
                   .arg(TokenedHref(QStringLiteral("perform/openmailbox/") + Encoded(found)), HtmlEscaped(found)));
    }
    if (HasHeader(QStringLiteral("X-Tavo-ServerSize")))
        AddRow(QStringLiteral("Size"), QStringLiteral("%1 kb (on server)")
                                           .arg(HtmlEscaped(Header(QStringLiteral("X-Tavo-ServerSize")).trimmed()))
                                           + QStringLiteral("<br>"));
    Doc << QStringLiteral("<tr><td class=\"cell_bottomline\">") << QStringLiteral("</td></tr>")
        << QStringLiteral("</font></td></tr></table></td>");
}

// --- Control strip ---

void TMessageDocument::TState::WriteControlStrip()
{
    // The message's strip comes before the one from the settings, and the built-in buttons are
    // used when both are empty. A custom strip reaches the page through ExpandMessageVariables, so
    // without Variables no cell is written, only the closing tags.
    QStringList strip = In.MessageControlStrip;
    if (!strip.isEmpty() || !In.Settings.ControlStrip.isEmpty()) {
        if (strip.isEmpty())
            strip = In.Settings.ControlStrip.split(u'\n');
        QStringList expanded;
        if (In.Variables)
            ExpandMessageVariables(&Message, expanded, strip, true, *In.Variables);
        Doc << expanded;
    } else {
        const bool full = In.Settings.HeaderMode == 2;
        Doc << QStringLiteral("<td width=\"10%\" align=\"left\" valign=\"top\"><table cellpadding=\"0\" cellspacing=\"0\">");
        Doc << QStringLiteral("<tr>")
                   + (full ? ControlStripCell(QStringLiteral("menu/shortheaders"), QStringLiteral("CS_SHORT_GIF"),
                                              QStringLiteral("Show Short Headers"), QStringLiteral("Headers"))
                           : ControlStripCell(QStringLiteral("menu/fullheaders"), QStringLiteral("CS_FULL_GIF"),
                                              QStringLiteral("Show Full Headers"), QStringLiteral("Headers")));
        Doc << ControlStripCell(QStringLiteral("perform/forward"), QStringLiteral("CS_FORWARD_GIF"),
                                QStringLiteral("Forward Message"), QStringLiteral("Forward"))
                   + QStringLiteral("</tr>");
        Doc << QStringLiteral("<tr>")
                   + ControlStripCell(QStringLiteral("perform/reply"), QStringLiteral("CS_REPLY_GIF"),
                                      QStringLiteral("Reply to Sender"), QStringLiteral("Reply"));
        Doc << ControlStripCell(QStringLiteral("perform/bounce"), QStringLiteral("CS_BOUNCE_GIF"),
                                QStringLiteral("Redirect Message"), QStringLiteral("Bounce"))
                   + QStringLiteral("</tr>");
        Doc << QStringLiteral("<tr>")
                   + ControlStripCell(QStringLiteral("perform/replyall"), QStringLiteral("CS_REPLYALL_GIF"),
                                      QStringLiteral("Reply to All"), QStringLiteral("Reply&nbsp;All"));
        Doc << ControlStripCell(QStringLiteral("perform/print"), QStringLiteral("CS_PRINT_GIF"),
                                QStringLiteral("Print Message"), QStringLiteral("Print"))
                   + QStringLiteral("</tr>");
        Doc << QStringLiteral("</table></td>");
    }
    Doc << QStringLiteral("</tr></table>");
}

// --- Attachment list, body, notice ---

void TMessageDocument::TState::BuildAttachmentList()
{
    // Collected in Attached rather than Doc, because BuildMessageDocument later places the list
    // above or below the body.
    Attached << QStringLiteral("<table width=\"100%\"><tr><td>");
    const QString spanStart = QStringLiteral(" <span style=\"border: 1px dotted #ff9944; line-height: 150%;\">&nbsp;");
    const QString spanEnd = QStringLiteral("&nbsp;</span>");
    for (qsizetype i = 0; i < In.Attachments.size(); ++i) {
        const TDocumentAttachment& a = In.Attachments.at(i);
        const QString name = HtmlEscaped(a.Name.isEmpty() ? QFileInfo(a.Path).fileName() : a.Name);
        QString entry = QStringLiteral("<font class=\"font_PartsTitle\" size=\"-1\">Attachment: &nbsp;</font><font size=\"-1\">");
        if (a.Part >= 0) {
            // Numbered by the part's place in the message, as the part menu reads it.
            const TmsAttItem* part = Message.Attachments().Items(a.Part);
            // Rounded by adding one, so an empty part shows as 1 kB and 2048 bytes as 3 kB. A part
            // that is not found keeps its link and has no size.
            const QString size = part ? QStringLiteral(" &nbsp;(%1 kB, inside this message)").arg(part->Data.size() / 1024 + 1)
                                      : QString();
            entry += spanStart + QStringLiteral("<a href=\"%1\">%2</a>")
                                     .arg(HtmlAttributeEscaped(MakeCommandLink(QStringLiteral("tavomessagepart:"),
                                                                               QString::number(a.Part + 1))),
                                          name)
                     + spanEnd + size + QStringLiteral("</font><br>");
        } else if (const QString path = DataPaths::ResolveDataFile(a.Path); !path.isEmpty() && QFileInfo::exists(path)) {
            entry += spanStart
                     + QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(HtmlAttributeEscaped(QUrl::fromLocalFile(path).toString()), name)
                     + spanEnd + QStringLiteral(" &nbsp;(%1 Kb, file)").arg(QFileInfo(path).size() / 1024 + 1)
                     + QStringLiteral("</font><br>");
        } else {
            entry += QStringLiteral("&nbsp; ") + name + QStringLiteral(" (moved or deleted)<br>");
        }
        Attached << QStringLiteral("<div style=\"line-height: 120%;\">") + entry + QStringLiteral("</div>");
    }
    Attached << QStringLiteral("</td></tr></table>");
}

// Writes nothing unless the server status is S in either case. The flags choose the text: 1 or no
// flag at all says the message was left for its size, 4 that it will be downloaded, 2 that it will
// be deleted. An action already marked gets no link: 5 gives the size and download lines and then
// just the delete link.
void TMessageDocument::TState::WriteServerNotice()
{
    if (Header(QStringLiteral("X-Tavo-ServerStatus")).trimmed().compare(u"S", Qt::CaseInsensitive) != 0)
        return;
    Doc << QStringLiteral("This message was not fully downloaded.");
    const int flags = In.ServerFlags;
    if (flags == 8) {
        Doc << QStringLiteral("It is no longer available on the server.");
        return;
    }
    if ((flags & 1) || flags == 0)
        Doc << QStringLiteral("It was left on the server due to its size.");
    if (flags & 4)
        Doc << QStringLiteral("<p>") << QStringLiteral("<li>The message will be downloaded on the next mail check.");
    if (flags & 2)
        Doc << QStringLiteral("<p>") << QStringLiteral("<li>The message will be deleted on the next mail check.");
    const QString target = QStringLiteral("'") + Encoded(In.Account) + QStringLiteral("'/'")
                           + Encoded(Header(QStringLiteral("Message-Id")).trimmed()) + u'\'';
    if (!(flags & 4))
        Doc << QStringLiteral("<p><li><a href=\"%1\">Download this message on next mail check.</a><br>")
                   .arg(TokenedHref(QStringLiteral("server/mark/get/") + target));
    if (!(flags & 2))
        Doc << QStringLiteral("<p><li><a href=\"%1\">Delete this message on next mail check.</a></p>")
                   .arg(TokenedHref(QStringLiteral("server/mark/delete/") + target));
}

// A calendar message goes to RenderInvitation with its decoded lines, and neither the prepared
// Body nor the server notice is written here. Raw view switches this off, so the source can be
// shown. With a header block the body sits in a table that DefuseDocumentEnd closes.
void TMessageDocument::TState::WriteBody()
{
    const bool invitation =
        Message.ContentType().toLower().contains(QLatin1String("calendar")) && !In.RawView;
    if (invitation) {
        QStringList lines;
        for (const QByteArray& line : std::as_const(Message.Body))
            lines << CodePages::DecodeCodePageText(line, CodePage);
        RenderInvitation(lines);
        return;
    }
    if (In.HeaderBlock)
        Doc << QStringLiteral("<table class=\"cell_body\" width=\"100%\"><tr><td>");
    Doc << Body;
    WriteServerNotice();
}

// A body's own closing tags must not end our page early.
void TMessageDocument::TState::DefuseDocumentEnd()
{
    for (qsizetype i = std::max<qsizetype>(1, Doc.size() - 9); i < Doc.size(); ++i)
        for (const QLatin1String tag : {QLatin1String("</body>"), QLatin1String("</html>")})
            if (const qsizetype at = Doc[i].indexOf(tag, 0, Qt::CaseInsensitive); at >= 0)
                Doc[i][at + 2] = u'z';
    Doc << QStringLiteral("</td></tr></table>");
}

// --- The document ---

TMessageDocument::TMessageDocument(const TDocumentInput& input, TmsMessage& message, const TDocumentControl& control)
    : d(std::make_unique<TState>(input, message, control))
{
    d->CodePage = message.DisplayCodePage();
    d->CharSetName = message.RealCharSet().isEmpty() ? QStringLiteral("iso-8859-1") : message.RealCharSet();
    d->Result.FontName = input.Settings.MessageFont;
    d->Result.FontSize = input.Settings.MessageFontSize;
    d->Result.Monospace = input.Monospace;
}

TMessageDocument::~TMessageDocument() = default;

// The body is prepared first because WriteHead needs the style and colours found in it. The steps
// then run in page order. After a cancel it returns early with a partly filled document, which the
// caller has to expect.
void TMessageDocument::BuildMessageDocument()
{
    TState& s = *d;
    s.PrepareBody();
    if (s.Canceled())
        return;
    const bool listHere = !s.In.Attachments.isEmpty() && !s.In.Settings.AttachmentsPane;
    if (listHere)
        s.BuildAttachmentList();
    if (s.In.HeaderBlock) {
        s.WriteHead();
        s.WriteFullHeaders();
        if (s.Canceled())
            return;
        s.WriteShortHeaders();
        s.WriteControlStrip();
    } else {
        s.Doc << QStringLiteral("<meta content=\"text/html;charset=%1\" http-equiv=\"Content-Type\">")
                     .arg(s.CodePage == -1 ? QStringLiteral("UTF-8") : HtmlAttributeEscaped(s.CharSetName));
    }
    if (listHere && s.In.Settings.ListOnTop)
        s.Doc << s.Attached;
    // From this line on everything belongs in the frame; header tables, control strip and a list
    // on top stay outside it.
    if (s.In.HeaderBlock)
        s.Result.FrameStart = int(s.Doc.size());
    s.WriteBody();
    // Runs before a list below the body is added, so its look at the last lines is not used up by
    // the list.
    if (s.In.HeaderBlock || (listHere && !s.In.Settings.ListOnTop))
        s.DefuseDocumentEnd();
    if (listHere && !s.In.Settings.ListOnTop)
        s.Doc << s.Attached;
    const QString status = s.Header(QStringLiteral("Status"));
    s.Result.SentOrQueued = status.contains(u'S') || status.contains(u'Q');
    // Inline parts follow the body, so closing tags are removed from every line, not just the last
    // ones; with a header block RenderMessage writes the page's own end. CardInsertAt marks where
    // the parts go.
    if (s.In.Settings.ShowInLine && !s.In.Attachments.isEmpty()) {
        for (QString& line : s.Doc)
            line.remove(QStringLiteral("</body>"), Qt::CaseInsensitive).remove(QStringLiteral("</html>"), Qt::CaseInsensitive);
        s.CardInsertAt = int(s.Doc.size());
        s.Doc << QStringLiteral(" ");
        s.InlineTitleWritten = false;
    }
}

void TMessageDocument::RenderInlinePart(int index)
{
    d->RenderInlinePart(index, d->In.PartToShow > 0);
}

namespace {

// The text of a frame's "srcdoc": no quote can end it, no reference starts in it.
QString SourceDocumentValue(const QString& html)
{
    // The ampersand has to go first; the other way round, the one in each new quote entity would
    // be escaped again and the entity would show up as text.
    QString value = html;
    value.replace(u'&', QLatin1String("&amp;")).replace(u'"', QLatin1String("&quot;"));
    return value;
}

} // namespace

QString FramedDocument(const TDocumentResult& r, const QString& pictureKey)
{
    const QString eol = QStringLiteral("\r\n");
    const bool framed = r.FrameStart >= 0 && r.FrameStart <= r.Lines.size() && r.FrameHeadEnd >= 0
                        && r.FrameHeadEnd <= r.FrameStart && !r.FrameHead.isEmpty() && !r.FrameOuterHead.isEmpty();
    if (!framed)
        return RouteRemotePictures(r.Lines.join(eol), pictureKey);
    const QString page = RouteRemotePictures(
        (r.FrameOuterHead + r.Lines.mid(r.FrameHeadEnd, r.FrameStart - r.FrameHeadEnd)).join(eol), pictureKey);
    // Picture addresses are routed before the content is escaped for the attribute; afterwards its
    // quotes would be entities and no longer plain attribute syntax.
    const QString content = RouteRemotePictures((r.FrameHead + r.Lines.mid(r.FrameStart)).join(eol), pictureKey);
    // The viewer fits the frame's height to its content once it has loaded.
    return page + eol
           + QStringLiteral("<iframe data-tavo-message=\"1\" title=\"Message\" "
                            "style=\"display: block; border: 0; width: 100%; height: 150px;\" srcdoc=\"")
           + SourceDocumentValue(content) + QStringLiteral("\"></iframe>") + eol + QStringLiteral("</body></html>");
}

// Takes the result out of the state by move, so one object serves a single call. PartToShow counts
// from 1 and 0 means the whole message; 3 renders the part at index 2 alone.
TDocumentResult TMessageDocument::RenderMessage()
{
    TState& s = *d;
    s.Result.Queued = s.Header(QStringLiteral("Status")).toLower().contains(u'q');
    if (s.In.PartToShow > 0) {
        s.CardInsertAt = 0;
        RenderInlinePart(s.In.PartToShow - 1);
    } else {
        BuildMessageDocument();
        if (s.In.Settings.ShowInLine)
            for (qsizetype i = 0; i < s.In.Attachments.size() && !s.Canceled(); ++i)
                RenderInlinePart(int(i));
    }
    // Ends the page after the last inline part. In a framed page this line closes the content, and
    // FramedDocument adds another for the outer page.
    if (s.In.HeaderBlock)
        s.Doc << QStringLiteral("</body></html>");
    return std::move(s.Result);
}
