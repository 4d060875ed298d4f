#include "mail/ui/CPimPages.h"

#include "foundation/CCommandLink.h"
#include "foundation/CHtmlBody.h"
#include "foundation/CHtmlText.h"
#include "foundation/CMessageVariables.h"

#include <QLocale>
#include <QUrl>

namespace {

constexpr TColor kDefaultNoteColour = 13433336; // red 248, green 249, blue 204
constexpr TColor kFrameGrey = 14737632;         // 224 in each channel

struct TKindText {
    const char* Title;
    const char* Command; // the edit command before the key
    const char* Edit;
    const char* Deleted;
    bool Wide;
};

TKindText KindText(const TPimPageItem& item)
{
    switch (item.Kind) {
    case 6:
        return {"Note", "edit/note/", "Edit Note...", "<td>Note deleted.", false};
    case 5:
        return {"Diary", "edit/diary/", "Edit Diary...", "<td>Diary deleted.", false};
    case 2:
    case 3:
        if (item.Found && !item.Appointment)
            return {"Task", "perform/opencalendar/#", "Edit Task...", "<td>Event deleted.", true};
        return {"Appointment", "perform/opencalendar/#", "Edit Appointment...", "<td>Event deleted.", true};
    default:
        return {"Contact", "address/edit/", "Edit Contact...", "<td>Contact deleted.", true};
    }
}

// The calendar's times are the user's wall clock: shown as they are, without
// seconds or a zone's name.
QString FormatEventTime(TDateTime time)
{
    const QDateTime at = DateTimeUtil::ToQDateTime(time);
    const QLocale locale;
    return GetDayName(time) + QStringLiteral(", ") + locale.toString(at.date(), QLocale::ShortFormat) + u' '
           + locale.toString(at.time(), QLocale::ShortFormat);
}

void AddEventField(QStringList& page, const QString& label, const QString& value)
{
    if (value.isEmpty()) {
        page << QStringLiteral("<td></td><td colspan=\"1\"></td>");
        return;
    }
    page << QStringLiteral("<td align=\"right\" valign=\"top\">") << QStringLiteral("<b>") + HtmlEscaped(label) + QStringLiteral("</b>")
         << QStringLiteral("</td><td valign=\"top\" colspan=\"1\">") << HtmlEscaped(value) << QStringLiteral("</td>");
}

void AddEventTable(QStringList& page, const TPimPageItem& e)
{
    page << QStringLiteral("<table width=\"100%\">") << QStringLiteral("<tr>");
    AddEventField(page, QStringLiteral("Subject:"), e.Subject);
    AddEventField(page, QStringLiteral("Location:"), e.Location);
    page << QStringLiteral("</tr><tr>");
    AddEventField(page, QStringLiteral("Starts:"), FormatEventTime(e.Starts));
    AddEventField(page, QStringLiteral("Ends:"), FormatEventTime(e.Ends));
    page << QStringLiteral("</tr><tr>");
    AddEventField(page, QStringLiteral("Contacts:"), e.Contact);
    page << QStringLiteral("</tr><tr>");
    AddEventField(page, QStringLiteral("Notes:"), e.Notes);
    // The inner table ends here too, so the page's own closing line closes only its own.
    page << QStringLiteral("</tr>") << QStringLiteral("</table>");
}

} // namespace

QStringList RenderPimPage(const TPimPageItem& item, const TPimPageSettings& settings)
{
    const TKindText kind = KindText(item);
    const TColor base = item.Kind == 6 ? (item.Colour > 0 ? item.Colour : kDefaultNoteColour) : settings.MessageBack;
    const QString frame = ColorToHtmlHex(BlendColor(base, kFrameGrey));
    QStringList page = {QStringLiteral("<html><head>"),
                        QStringLiteral("<table width=\"100%\" cellspacing=\"0\" style=\"font-family: %1; font-size: %2pt;\"><tr>")
                            .arg(HtmlAttributeEscaped(settings.IndexFont))
                            .arg(settings.IndexFontSize)};
    if (!item.Found) {
        page << QString::fromLatin1(kind.Deleted);
    } else {
        page << QStringLiteral("<td width=\"20%\" valign=\"top\" style=\"border-style: solid; border-width: 0px; "
                               "background-color: #%1;\">&nbsp; <b>%2</b></td><td align=\"right\" width=\"80%\">")
                    .arg(frame, QLatin1String(kind.Title));
        const QString link = MakeCommandLink(QStringLiteral("tavocommand:"),
                                             QLatin1String(kind.Command) + QString::fromLatin1(QUrl::toPercentEncoding(item.Key)));
        page << QStringLiteral("<a href=\"%1\">%2</a><br />").arg(HtmlAttributeEscaped(link), QLatin1String(kind.Edit));
        const QString cell = QStringLiteral("border-style: solid; border-width: 2px; padding: 10px; border-color: #%1; "
                                            "background-color: #%2;")
                                 .arg(frame, ColorToHtmlHex(base));
        if (kind.Wide)
            page << QStringLiteral("</td></tr><tr><td style=\"%1\" width=\"100%\" valign=\"top\" colspan=\"2\">").arg(cell);
        else
            page << QStringLiteral("</td></tr><tr><td colspan=\"2\" style=\"%1\" width=\"60%\" valign=\"top\">").arg(cell);
        if (item.Kind == 1)
            page << item.CardHtml;
        else if (item.Kind == 2 || item.Kind == 3)
            AddEventTable(page, item);
        else
            page << HtmlEscaped(item.Text);
    }
    page << QStringLiteral("</td></tr></table>") << QStringLiteral("</head></html>");
    return page;
}
