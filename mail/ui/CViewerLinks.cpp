/*
 * Decides what a link in a shown message may do, what its right-click menu offers and which text
 * describes it. ClassifyViewerLink sorts a link into a kind with a cleaned value, and whatever
 * matches no rule becomes an empty target. RightClickMenuOf handles part and address links itself
 * and leaves the rest to that sorting. The two script functions build the page code for toggles
 * and anchors.
 */
#include "mail/ui/CViewerLinks.h"

#include "foundation/CCommandLink.h"

#include <QFileInfo>
#include <QUrl>

namespace {

bool InsideFolders(const QString& path, const QStringList& folders)
{
    // The canonical path resolves links and "..", so a path can't step out of a folder unnoticed.
    // It is empty for a missing file, which counts as outside.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    for (const QString& folder : folders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // The added slash keeps "/data/mailbox" from passing as part of "/data/mail".
        if (!root.isEmpty() && canonical.startsWith(root + u'/'))
            return true;
    }
    return false;
}

// Each line is "id=path", with or without angle brackets round the id. The id "img1%40host" is
// decoded to "img1@host" and so finds "<img1@host>=/tmp/a.png". An unknown id gives an empty path.
QString ContentIdPath(QString id, const QStringList& contentIds)
{
    id = QUrl::fromPercentEncoding(id.toUtf8());
    if (id.startsWith(u'<'))
        id.remove(0, 1);
    if (id.endsWith(u'>'))
        id.chop(1);
    for (const QString& line : contentIds) {
        QString key = line.section(u'=', 0, 0).trimmed();
        if (key.startsWith(u'<') && key.endsWith(u'>'))
            key = key.mid(1, key.size() - 2);
        if (key == id)
            return line.section(u'=', 1);
    }
    return {};
}

QString JsString(const QString& text)
{
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == u'_' || c == u'-')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out + u'\'';
}

} // namespace

TViewerLinkTarget ClassifyViewerLink(const QString& url, const QStringList& contentIds, const QStringList& allowedFolders)
{
    QString link = url;
    const QString base = QString::fromLatin1(kPageBase);
    if (link.startsWith(base, Qt::CaseInsensitive)) {
        // The page's own address: what follows the document name is an anchor.
        QString rest = link.mid(base.size());
        // 9 is the length of the prefix; what remains is the id that ToggleScript takes.
        if (rest.startsWith(QLatin1String("IDTOGGLE_"), Qt::CaseInsensitive))
            return {TViewerLink::Toggle, rest.mid(9)};
        if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0 && hash + 1 < rest.size())
            return {TViewerLink::Anchor, QUrl::fromPercentEncoding(rest.mid(hash + 1).toUtf8())};
        return {};
    }
    if (link.startsWith(QLatin1String("IDTOGGLE_"), Qt::CaseInsensitive))
        return {TViewerLink::Toggle, link.mid(9)};
    // An anchor of the message's own content, which is shown in a frame.
    if (link.startsWith(QLatin1String("about:srcdoc#"), Qt::CaseInsensitive)) {
        const QString name = QUrl::fromPercentEncoding(link.mid(13).toUtf8());
        return name.isEmpty() ? TViewerLinkTarget{} : TViewerLinkTarget{TViewerLink::Anchor, name};
    }
    if (link.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive)) {
        const QString path = ContentIdPath(link.mid(4), contentIds);
        if (path.isEmpty())
            return {};
        // An embedded part becomes a file link and runs on through the tests below, so its path
        // must also lie in an allowed folder.
        link = QUrl::fromLocalFile(path).toString();
    }
    const QString scheme = link.section(u':', 0, 0).toLower();
    if (scheme == u"tavocommand" || scheme == u"tavoaddress" || scheme == u"tavodecrypt" || scheme == u"tavomessagepart") {
        // Our own forms have no named fields: their submission adds an empty query.
        if (link.endsWith(u'?'))
            link.chop(1);
        return {TViewerLink::Program, link};
    }
    if (scheme == u"mailto")
        return {TViewerLink::MailTo, link};
    if (scheme == u"news")
        return {TViewerLink::News, link};
    if (link.startsWith(u'#') && link.size() > 1)
        return {TViewerLink::Anchor, link.mid(1)};
    const QUrl parsed(link);
    const QString webScheme = parsed.scheme().toLower();
    // A web link needs a host; one without falls through to the empty target.
    if (parsed.isValid() && (webScheme == u"http" || webScheme == u"https" || webScheme == u"ftp") && !parsed.host().isEmpty())
        return {TViewerLink::Web, link};
    // The resolved path is handed back, so the caller gets the very path that was tested.
    if (webScheme == u"file" && InsideFolders(parsed.toLocalFile(), allowedFolders))
        return {TViewerLink::File, QFileInfo(parsed.toLocalFile()).canonicalFilePath()};
    return {};
}

// Drops folders that don't exist and those that are, or contain, the data folder. With data in
// "/home/u/mail", "/home/u" is dropped and "/home/u/mail/attach" stays. The root folder is tested
// by itself because adding a slash to it would match no path.
QStringList LinkFolders(const QStringList& folders, const QString& dataFolder)
{
    const QString data = dataFolder.isEmpty() ? QString() : QFileInfo(dataFolder).canonicalFilePath();
    QStringList kept;
    for (const QString& folder : folders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (root.isEmpty())
            continue;
        if (!data.isEmpty() && (data == root || data.startsWith(root + u'/') || root == u"/"))
            continue;
        // Kept as it was given, not in its resolved form.
        kept << folder;
    }
    return kept;
}

TViewerMenuTarget RightClickMenuOf(const QString& link, const QStringList& contentIds, const QStringList& allowedFolders)
{
    if (link.isEmpty())
        return {TViewerMenu::Page, {}};
    QString text;
    // Part and address links are picked out before the sorting below, which would class them as
    // program links and so give them no menu.
    if (ParseCommandLink(link, QStringLiteral("tavomessagepart:"), &text)) {
        // Text that is no number reads as 0 and gets no menu, like 0 itself.
        const int number = text.trimmed().toInt();
        return number > 0 ? TViewerMenuTarget{TViewerMenu::Part, link, number} : TViewerMenuTarget{};
    }
    if (ParseCommandLink(link, QStringLiteral("tavoaddress:"), &text))
        return {TViewerMenu::Address, QStringLiteral("tavoaddress:") + QUrl::fromPercentEncoding(text.toUtf8())};
    const TViewerLinkTarget target = ClassifyViewerLink(link, contentIds, allowedFolders);
    switch (target.Kind) {
    case TViewerLink::Program:
        // The remaining program links, such as commands, offer no menu.
        return {};
    case TViewerLink::MailTo:
        return {TViewerMenu::Address, QUrl::fromPercentEncoding(link.toUtf8())};
    case TViewerLink::File:
        return {TViewerMenu::File, target.Value};
    case TViewerLink::Nothing:
        // A file outside the folders the page may read offers nothing.
        if (link.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) || link.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive))
            return {};
        return {TViewerMenu::Web, link};
    default:
        return {TViewerMenu::Web, link};
    }
}

// The changes pointer must not be null. It is set to false only for decrypt, part and toggle
// links, which tells their empty text apart from that of an empty link or an unknown command.
QString HotSpotCoveredText(const QString& url, bool* changes)
{
    *changes = true;
    if (url.isEmpty())
        return {};
    const QString lower = url.toLower();
    if (lower.startsWith(QLatin1String("tavodecrypt:")) || lower.startsWith(QLatin1String("tavomessagepart:"))
        || url.section(u'/', -1).startsWith(QLatin1String("IDTOGGLE_"), Qt::CaseInsensitive)) {
        *changes = false;
        return {};
    }
    if (lower.startsWith(QLatin1String("tavocommand:"))) {
        // The command after this run's token; longer commands before their prefixes.
        QString command = url.mid(12);
        // "@abc/perform/replyall" loses everything up to its first slash and gives "Reply to all".
        if (command.startsWith(u'@'))
            command = command.section(u'/', 1);
        static const std::pair<const char*, const char*> kTexts[] = {
            {"menu/shortheaders", "View short message headers"},
            {"menu/fullheaders", "View full message headers"},
            {"menu/toggleheaders", "Toggle message headers"},
            {"perform/replyall", "Reply to all"},
            {"perform/reply", "Reply to this message"},
            {"perform/forward", "Forward this message"},
            {"perform/bounce", "Redirect this message"},
            {"perform/print", "Print this message"},
            {"address/add", "Add address to the address book"},
            {"perform/annotate", "Annotate this message"},
        };
        for (const auto& [prefix, text] : kTexts)
            if (command.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
                return QString::fromLatin1(text);
        return {};
    }
    if (lower.startsWith(QLatin1String("tavoaddress:"))) {
        // The token is cut off here too: "@abc/x%40y" ends as "mailto:x@y".
        QString address = url.section(u':', 1);
        if (address.startsWith(u'@'))
            address = address.section(u'/', 1);
        return QStringLiteral("mailto:") + QUrl::fromPercentEncoding(address.toUtf8());
    }
    return url;
}

// Flips both elements named after the id, so when one is shown and the other hidden they change
// places. An element that doesn't exist is skipped.
QString ToggleScript(const QString& id)
{
    return QStringLiteral("(function(){var ids=[%1+'Expand',%1+'Shrink'];ids.forEach(function(n){"
                          "var e=document.getElementById(n);if(e)e.style.display=(e.style.display=='none')?'':'none';});"
                          "})()")
        .arg(JsString(id));
}

// In each document an element's id is tried before its name, and the first match ends the search.
// A frame without a reachable document is passed over.
QString AnchorScript(const QString& name)
{
    // The page first, then the message's frame.
    return QStringLiteral("(function(){function find(d){return d&&(d.getElementById(%1)||d.getElementsByName(%1)[0]);}"
                          "var e=find(document);var f=document.querySelectorAll('iframe[data-tavo-message]');"
                          "for(var i=0;!e&&i<f.length;++i)e=find(f[i].contentDocument);"
                          "if(e)e.scrollIntoView();})()")
        .arg(JsString(name));
}
