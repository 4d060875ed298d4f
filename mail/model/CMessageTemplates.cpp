/*
 * Fills a reply from a text template, loads an account's signature and builds the page for
 * printing. ApplyMessageTemplate reads the file, lets ReadTemplateHead act on the directives and
 * strip them, expands the variables of what is left against the source message, and then sets
 * body, character set, subject and date. BuildPrintPage uses the same expansion on a copy of the
 * message, with a built-in page to fall back on.
 */
#include "mail/model/CMessageTemplates.h"

#include "foundation/CCodePages.h"
#include "foundation/CDataPaths.h"
#include "foundation/CDateTime.h"
#include "foundation/CHtmlText.h"
#include "foundation/CPageTemplates.h"
#include "foundation/CTextLines.h"
#include "foundation/CTranslate.h"
#include "foundation/CVariableSources.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMessageFields.h"
#include "mail/model/CmsLibraryErrors.h"
#include "mail/model/CmsHeaders.h"
#include "mail/model/CmsMailDate.h"
#include "mail/model/CmsMessage.h"

#include <QFile>

namespace {

constexpr int kMaxFieldLength = 255;

// No value means the file could not be opened; an empty file still gives a value, and the callers
// treat the two differently.
std::optional<QStringList> ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return TextLines::SplitLines(CodePages::DecodeUtf8OrSystem(file.readAll()));
}

QByteArrayList Utf8Lines(const QStringList& lines) {
    QByteArrayList out;
    for (const auto& line : lines)
        out.append(line.toUtf8());
    return out;
}

// hasSubject is separate from subject so that a "%subject%:" line with nothing after it sets an
// empty subject instead of the "Re:" default.
struct TTemplateHead {
    bool html = false;
    QString subject;
    bool hasSubject = false;
};

// Reads the directive lines above "%body%" and leaves the template's body.
TTemplateHead ReadTemplateHead(QStringList& lines, TmsMessage& newMessage) {
    TTemplateHead head;
    // Without a "%body%" line nothing is removed: the directives still take effect, and all lines,
    // theirs included, stay as the body.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QLatin1StringView("%html%"), Qt::CaseInsensitive)) {
            head.html = true;
        } else if (line.startsWith(QLatin1StringView("%attached%:"), Qt::CaseInsensitive)) {
            // 11 is the length of "%attached%:", as 10 below is that of "%subject%:"; a changed
            // directive name needs its number changed too.
            const QString file = line.mid(11).trimmed();
            if (QFile::exists(file)) {
                try {
                    newMessage.Attachments().AddFile(file);
                } catch (const EmsLibraryError&) {
                    // An unreadable attachment is left out; the reply still goes.
                }
            }
        } else if (line.startsWith(QLatin1StringView("%subject%:"), Qt::CaseInsensitive)) {
            head.subject = line.mid(10).left(kMaxFieldLength);
            head.hasSubject = true;
        }
        // Tested outside the chain above, so one line can hold a directive and "%body%". With
        // "%body%" at i = 2 the first three lines go. The loop must end right after, because line
        // refers into the list that was just changed.
        if (line.contains(QLatin1StringView("%body%"), Qt::CaseInsensitive)) {
            lines.remove(0, i + 1);
            break;
        }
    }
    return head;
}

} // namespace

bool ApplyMessageTemplate(TmsMessage& newMessage, TmsMessage& source, const QString& name,
                          const TVariableSources& sources) {
    const QString path = DataPaths::ResolveDataFile(sources.Folders().templatePath + name + QStringLiteral(".txt"));
    if (path.isEmpty() || !QFile::exists(path))
        return false;
    std::optional<QStringList> lines = ReadLines(path);
    if (!lines)
        return false;
    // Must come before the expansion, which would otherwise get the directive lines as text of the
    // reply.
    const TTemplateHead head = ReadTemplateHead(*lines, newMessage);

    QStringList body;
    if (!ExpandMessageVariables(&source, body, *lines, false, sources))
        return false;
    // "%html%" decides first. Without it the reply is plain text, so what was expanded from an
    // HTML source is turned into plain lines.
    if (head.html) {
        newMessage.SetContentType(QStringLiteral("text/html"));
        newMessage.SetBodyContentType(QStringLiteral("text/html"));
    } else if (source.ContentType().contains(QLatin1StringView("text/html"), Qt::CaseInsensitive)) {
        HtmlToPlainLines(body, sources.QuoteSettings().quoteChar);
    }
    // The body is stored as UTF-8 bytes, so the character set set next has to say the same.
    newMessage.Body = Utf8Lines(body);
    newMessage.SetRealCharSet(QStringLiteral("UTF-8"));

    // The template's subject wins; a source subject starting with "re:" in any case gets no second
    // prefix. The cut comes after the prefix: 253 characters become 257 with "Re: " and are cut to
    // 255.
    if (head.hasSubject)
        newMessage.Subject = head.subject;
    else if (source.Subject.startsWith(QLatin1StringView("re:"), Qt::CaseInsensitive))
        newMessage.Subject = source.Subject.left(kMaxFieldLength);
    else
        newMessage.Subject = QString(QStringLiteral("Re: ") + source.Subject).left(kMaxFieldLength);

    const QString date = SorlaTr("Date: ") + FormatMailDate(GetLocalZoneText(), DateTimeUtil::Now());
    newMessage.Headers.append(date.toUtf8());
    return true;
}

bool LoadAccountSignature(QStringList& lines, const TtwAccount* account, QString& name, bool& isHtml,
                          const QString& sigFolder) {
    if (!account)
        return false;
    // name is set before loading, so it tells which signature was tried even when the load fails.
    name = account->Sig.isEmpty() ? QStringLiteral("Default") : account->Sig;
    return LoadSignature(lines, name, isHtml, sigFolder);
}

bool BuildPrintPage(TmsMessage& message, QStringList& lines, const TVariableSources& sources) {
    // Expansion takes a message it may change; the copy keeps such changes away from the caller's.
    TmsMessage copy;
    copy.Assign(message);
    QStringList page;
    const QString file = sources.Folders().templatePath + QStringLiteral("PrintTemplate.htm");
    // A custom page that exists but cannot be read counts as missing, and the built-in one is
    // used.
    std::optional<QStringList> custom = QFile::exists(file) ? ReadLines(file) : std::nullopt;
    if (custom)
        page = *custom;
    else
        LoadTextResource(QStringLiteral("PRINTTEMPLATESTR"), &page);

    lines.clear();
    if (!ExpandMessageVariables(&copy, lines, page, true, sources))
        return false;
    if (!lines.isEmpty()) {
        // An empty character set is declared as utf-8. The value is escaped so that a quote in it
        // cannot end the attribute.
        const QString charset = copy.RealCharSet().isEmpty() ? QStringLiteral("utf-8") : copy.RealCharSet();
        lines.prepend(QStringLiteral("<meta content=\"text/html;charset=") + HtmlAttributeEscaped(charset)
                      + QStringLiteral("\" http-equiv=\"Content-Type\">"));
    }
    return true;
}
