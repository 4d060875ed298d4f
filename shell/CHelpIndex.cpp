/*
 * Turns a word or a topic name into something the help window can show: a page, a page with an
 * anchor, or a generated list of links. Both lookups read the folder afresh through ReadPages,
 * which takes title and keywords from the head of each page, so nothing is cached between calls.
 * File names pass through PageInside before a page is read or returned, which keeps results within
 * the help folder. When a non-empty request finds nothing, the contents page is the answer.
 */
#include "shell/CHelpIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace HelpIndex {
namespace {

// The head of a page is all a search reads; a huge page is not read whole.
constexpr qint64 kHeadBytes = 256 * 1024;

// A file that can't be opened gives the same empty text as an empty page, so callers treat it as a
// page without title, keywords or anchors. The limit counts bytes, not characters.
QString ReadText(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(limit));
}

QString DecodeEntities(QString text)
{
    // "&amp;" must stay last: "&amp;lt;" then ends as the literal text "&lt;". Decoded first, it
    // would turn into "&lt;" and be decoded a second time to "<".
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "},
        {"&amp;", "&"}};
    for (const auto& [entity, character] : kEntities)
        text.replace(QLatin1String(entity), QLatin1String(character), Qt::CaseInsensitive);
    // Line breaks and runs of spaces inside a title become single spaces, the same form FindPages
    // gives the search word.
    return text.simplified();
}

QString TitleOf(const QString& html)
{
    // The lazy group stops at the first closing tag, and the dot also matches line breaks for
    // titles spread over several lines. Without a match captured(1) is empty, which makes
    // ReadPages use the file name.
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    return DecodeEntities(title.match(html).captured(1));
}

// The content of <meta name="keywords" content="...">, attributes in any order.
QString KeywordsOf(const QString& html)
{
    static const QRegularExpression meta(QStringLiteral("<meta\\b([^>]*)>"),
                                         QRegularExpression::CaseInsensitiveOption);
    // A value may be in double quotes, in single quotes or bare. Just one of the three groups
    // captures per match, so joining them below yields the value.
    static const QRegularExpression attribute(
        QStringLiteral("([\\w-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"));
    for (auto tags = meta.globalMatch(html); tags.hasNext();) {
        QString name, content;
        for (auto a = attribute.globalMatch(tags.next().captured(1)); a.hasNext();) {
            const auto m = a.next();
            const QString value = m.captured(2) + m.captured(3) + m.captured(4);
            if (m.captured(1).compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
                name = value;
            else if (m.captured(1).compare(QLatin1String("content"), Qt::CaseInsensitive) == 0)
                content = value;
        }
        // Checked after all attributes of the tag are read, because content may stand before name.
        // The first keywords tag decides, even when its content is empty.
        if (name.compare(QLatin1String("keywords"), Qt::CaseInsensitive) == 0)
            return DecodeEntities(content);
    }
    return {};
}

bool HasAnchor(const QString& html, const QString& anchor)
{
    // The anchor is escaped so that a dot or bracket in it is taken literally. The closing
    // character class demands the end of the value: "print" matches id="print" and id=print> but
    // not id="printer". Case matters here.
    const QRegularExpression target(QStringLiteral("\\b(?:id|name)\\s*=\\s*[\"']?") +
                                    QRegularExpression::escape(anchor) + QStringLiteral("(?:[\"'\\s/>])"));
    return target.match(html).hasMatch();
}

// The page's path relative to the folder when it is a page inside it.
QString PageInside(const QString& helpFolder, const QString& name)
{
    // The canonical path has links and ".." resolved and is empty for a missing folder, so the
    // comparison below works on real locations.
    const QString folder = QFileInfo(helpFolder).canonicalFilePath();
    const QFileInfo page(QDir(helpFolder).filePath(name));
    const QString path = page.canonicalFilePath();
    // The added "/" keeps a sibling such as "/help2/a.html" from passing as part of "/help". The
    // empty check matters because an empty folder plus "/" would be a prefix of every absolute
    // Unix path.
    if (folder.isEmpty() || !page.isFile() || !path.startsWith(folder + QLatin1Char('/')))
        return {};
    return QDir(folder).relativeFilePath(path);
}

THelpTarget Contents() { return {QString::fromLatin1(kContentsPage), {}, {}}; }

} // namespace

QList<THelpPage> ReadPages(const QString& helpFolder)
{
    QList<THelpPage> pages;
    QDirIterator it(helpFolder, {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = PageInside(helpFolder, QDir(helpFolder).relativeFilePath(it.next()));
        if (file.isEmpty())
            continue;
        const QString head = ReadText(QDir(helpFolder).filePath(file), kHeadBytes);
        THelpPage page{file, TitleOf(head), KeywordsOf(head)};
        if (page.Title.isEmpty())
            page.Title = QFileInfo(file).completeBaseName();
        pages.append(page);
    }
    // Equal titles are ordered by path, so the result doesn't depend on the order in which the
    // directory is read. HelpOnTopic relies on this order when several pages fit.
    std::sort(pages.begin(), pages.end(), [](const THelpPage& a, const THelpPage& b) {
        const int byTitle = a.Title.compare(b.Title, Qt::CaseInsensitive);
        return byTitle != 0 ? byTitle < 0 : a.File < b.File;
    });
    return pages;
}

QList<THelpPage> FindPages(const QList<THelpPage>& pages, const QString& word)
{
    const QString w = word.simplified();
    QList<THelpPage> found;
    // contains() is true for an empty string, so without this check a blank word would match every
    // page.
    if (w.isEmpty())
        return found;
    for (const THelpPage& page : pages) {
        if (page.Title.contains(w, Qt::CaseInsensitive) || page.Keywords.contains(w, Qt::CaseInsensitive))
            found.append(page);
    }
    return found;
}

THelpTarget HelpOnWord(const QString& helpFolder, const QString& word)
{
    const QList<THelpPage> found = FindPages(ReadPages(helpFolder), word);
    if (found.isEmpty())
        return Contents();
    if (found.size() == 1)
        return {found.first().File, {}, {}};
    return {{}, {}, MatchListPage(word.simplified(), found)};
}

// Tries the name as a file first, then as an anchor in any page, then as a title. The first two
// need exact case unless the file system ignores it; the title comparison doesn't.
THelpTarget HelpOnTopic(const QString& helpFolder, const QString& topic)
{
    const QString name = topic.trimmed();
    if (name.isEmpty())
        return {};
    // "mail#send" splits into file "mail" and anchor "send"; "#send" leaves the file empty and
    // goes straight to the anchor search.
    const qsizetype hash = name.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? name : name.left(hash);
    const QString anchor = hash < 0 ? QString() : name.mid(hash + 1);
    if (!file.isEmpty()) {
        const QStringList candidates = {file, file + QStringLiteral(".html"), file + QStringLiteral(".htm")};
        for (const QString& candidate : candidates) {
            const QString page = PageInside(helpFolder, candidate);
            if (!page.isEmpty())
                return {page, anchor, {}};
        }
        // A named page that doesn't exist ends the search when an anchor came with it; the same
        // anchor in another page would be a different topic.
        if (!anchor.isEmpty())
            return Contents();
    }
    const QString wanted = anchor.isEmpty() ? file : anchor;
    const QList<THelpPage> pages = ReadPages(helpFolder);
    // Anchors are sought in all pages before any title is compared, so an anchor wins over a page
    // titled the same. Only the first kHeadBytes of a page are searched.
    for (const THelpPage& page : pages) {
        if (HasAnchor(ReadText(QDir(helpFolder).filePath(page.File), kHeadBytes), wanted))
            return {page.File, wanted, {}};
    }
    for (const THelpPage& page : pages) {
        if (page.Title.compare(wanted, Qt::CaseInsensitive) == 0)
            return {page.File, {}, {}};
    }
    return Contents();
}

QString MatchListPage(const QString& word, const QList<THelpPage>& pages)
{
    QString html = QStringLiteral("<html><head><title>Help topics</title></head><body>\n<h3>Topics for \"") +
                   word.toHtmlEscaped() + QStringLiteral("\"</h3>\n<ul>\n");
    for (const THelpPage& page : pages) {
        // The slash is left alone so that subfolders remain: "sub/a b.html" becomes
        // "sub/a%20b.html". Encoding also stops "#" or "?" in a file name from being read as an
        // anchor or query.
        const QString href = QString::fromLatin1(QUrl::toPercentEncoding(page.File, "/"));
        html += QStringLiteral("<li><a href=\"") + href + QStringLiteral("\">") + page.Title.toHtmlEscaped() +
                QStringLiteral("</a></li>\n");
    }
    return html + QStringLiteral("</ul>\n</body></html>");
}

} // namespace HelpIndex
