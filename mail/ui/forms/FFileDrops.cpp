/*
 * An event filter answers a window's drag events and hands the dropped paths to a callback. Each
 * event is judged afresh by LocalFiles, and one that yields no files goes on to the window
 * unhandled.
 */
#include "mail/ui/forms/FFileDrops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The local files of a drag, in drop order; none when anything else is in it.
QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // One URL that is not local discards the files already collected, so a mixed drag is
        // refused whole.
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

} // namespace

TFileDropFilter::TFileDropFilter(QObject* parent, std::function<void(const QStringList& files)> dropped)
    : QObject(parent), FDropped(std::move(dropped))
{
}

void TFileDropFilter::Install(QWidget* window, std::function<void(const QStringList& files)> dropped)
{
    window->setAcceptDrops(true);
    window->installEventFilter(new TFileDropFilter(window, std::move(dropped)));
}

bool TFileDropFilter::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    // Qt derives the enter and move events from QDropEvent, so one cast serves both.
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (LocalFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = LocalFiles(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->acceptProposedAction();
        // The drop counts as handled even when no callback was given.
        if (FDropped)
            FDropped(files);
        return true;
    }
    default:
        return false;
    }
}
