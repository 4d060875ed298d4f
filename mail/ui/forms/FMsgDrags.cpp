// Files dragged out of the message window: the attachments pane's selected
// rows, or a part or file link of the page, as file URLs. A drag starts 7
// pixels away from the left press that armed it. Mouse moves over the
// preview's page also give it the keyboard when focus follows the mouse.
#include "mail/ui/forms/FMsg.h"

#include "mail/model/CmsAttachments.h"
#include "mail/ui/CViewerLinks.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "shell/CMainSettings.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FEditKeys.h"

#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QUrl>

namespace {

// A move farther than this from the press starts the drag.
constexpr int kDragDistance = 6;

QMimeData* FileUrlsData(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        if (!path.isEmpty() && QFileInfo::exists(path))
            urls << QUrl::fromLocalFile(path);
    if (urls.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

bool DraggableLink(const QString& link)
{
    return link.startsWith(QLatin1String("file:///")) || link.startsWith(QLatin1String("tavomessagepart:"));
}

} // namespace

QMimeData* TFrmMsg::AttachmentDragData()
{
    QStringList paths;
    for (QTreeWidgetItem* item : FAttachList->selectedItems())
        paths << PartFile(FAttachList->indexOfTopLevelItem(item));
    return FileUrlsData(paths);
}

// The page's links: our own part link, or a file inside the folders the page may show.
QMimeData* TFrmMsg::LinkDragData(const QString& link)
{
    const TViewerMenuTarget target = RightClickMenuOf(link, {}, FViewer->LinkedFolders());
    if (target.Kind == TViewerMenu::Part)
        return FileUrlsData({PartFile(RowOfPart(target.Part))});
    if (target.Kind == TViewerMenu::File)
        return FileUrlsData({target.Value});
    return nullptr;
}

int TFrmMsg::RowOfPart(int number) const
{
    if (number < 1 || number > FOwn.Attachments().Count())
        return -1;
    const TmsAttItem* part = FOwn.Attachments().Items(number - 1);
    for (int row = 0; row < FRows.size(); ++row)
        if (FRows[row].Part == part)
            return row;
    return -1;
}

void TFrmMsg::StartDragOperation(QMimeData* data)
{
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    DropSourceAfterDrop(drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction));
}

void TFrmMsg::DropSourceAfterDrop(Qt::DropAction result)
{
    if (OnStatus)
        OnStatus(6, DropResultText(result));
    if (result == Qt::MoveAction)
        WriteMessage(FOwn, FItem, true, FReadOnly);
}

// Presses arm, moves start the drag; a move over the preview's page also
// asks for the focus. While a page drag is armed the page sees no moves, so
// it starts no drag of its own.
bool TFrmMsg::DragMouse(QObject* watched, QEvent* event)
{
    const bool rows = watched == FAttachList->viewport();
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool page = !rows && widget && FViewer->Html().View()->isAncestorOf(widget);
    if (!rows && !page)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        FDragPoint = mouse->position().toPoint();
        FDragLink = page && mouse->button() == Qt::LeftButton && DraggableLink(FViewer->HoveredLink())
                        ? FViewer->HoveredLink()
                        : QString();
        FDragArmed = mouse->button() == Qt::LeftButton && (page ? !FDragLink.isEmpty() : FAttachList->itemAt(FDragPoint) != nullptr);
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (page && FPreview)
            FocusUnderMouse(widget, FSettings.Program.ActiveFocus);
        if (!FDragArmed || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint moved = mouse->position().toPoint() - FDragPoint;
        if (qAbs(moved.x()) <= kDragDistance && qAbs(moved.y()) <= kDragDistance)
            return page;
        FDragArmed = false;
        const QString link = std::exchange(FDragLink, QString());
        StartDragOperation(rows ? AttachmentDragData() : LinkDragData(link));
        return true;
    }
    case QEvent::MouseButtonRelease:
        FDragArmed = false;
        FDragLink.clear();
        return false;
    default:
        return false;
    }
}
