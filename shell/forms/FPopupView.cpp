/*
 * Shows generated HTML in a QTextBrowser and decides what it may load and where its links lead.
 * Resources the document names come through loadResource, which answers from the artwork pictures
 * or from AllowedFolder and gives an empty result otherwise. Clicks leave through OnHotSpotClick
 * instead of navigating; PopupLinkClick then chooses between a new message and the program's link
 * handling.
 */
#include "shell/forms/FPopupView.h"

#include "shell/CInternalCommand.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

THtmlPopupView::THtmlPopupView(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("HTML"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (OnHotSpotClick)
            OnHotSpotClick(url.toString(QUrl::FullyEncoded));
    });
}

void THtmlPopupView::LoadLines(const QStringList& lines)
{
    setHtml(lines.join(QLatin1Char('\n')));
}

int THtmlPopupView::DocumentHeight() const
{
    return int(document()->size().height());
}

QVariant THtmlPopupView::loadResource(int type, const QUrl& name)
{
    if (name.isLocalFile() || name.isRelative())
        return LoadAllowedFile(name);
    // "res:NAME" and "res://NAME" are the program's own pictures; a URL's host
    // comes lower-cased, so names are matched without regard to case.
    if (name.scheme() != QLatin1String("res") || type != QTextDocument::ImageResource)
        return {};
    const QString wanted = QString(name.host() + name.path()).remove(QLatin1Char('/'));
    const QDir artwork(QStringLiteral(":/artwork"));
    for (const QString& entry : artwork.entryList(QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
            QFile file(artwork.filePath(entry));
            return file.open(QIODevice::ReadOnly) ? QVariant(file.readAll()) : QVariant();
        }
    return {};
}

QVariant THtmlPopupView::LoadAllowedFile(const QUrl& name) const
{
    if (AllowedFolder.isEmpty())
        return {};
    const QString folder = QFileInfo(AllowedFolder).canonicalFilePath();
    const QString path = QFileInfo(name.isRelative() ? QDir(AllowedFolder).filePath(name.path()) : name.toLocalFile())
                             .canonicalFilePath();
    // Both paths are canonical, so ".." and symbolic links are resolved before the comparison, and
    // a file that does not exist gives an empty path and is refused. The added slash keeps
    // "/data/mail2/a.png" out when the folder is "/data/mail".
    if (folder.isEmpty() || !path.startsWith(folder + QLatin1Char('/')))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QVariant(file.readAll()) : QVariant();
}

void THtmlPopupView::contextMenuEvent(QContextMenuEvent* event)
{
    // The link is empty when the click was not on one; the callback runs before the standard menu
    // opens.
    if (OnRightClick)
        OnRightClick(anchorAt(event->pos()));
    QTextBrowser::contextMenuEvent(event);
}

void PopupLinkClick(const QString& link, const std::function<void(const QString&)>& newMessageTo,
                    const std::function<bool(const QString&)>& handleLink)
{
    if (link.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        if (newMessageTo)
            newMessageTo(link);
        return;
    }
    if (handleLink)
        handleLink(link);
    else
        HandleInternalLink(link);
}
