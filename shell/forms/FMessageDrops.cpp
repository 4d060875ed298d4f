#include "shell/forms/FMessageDrops.h"

#include "shell/FMain.h"
#include "shell/IMailStore.h"
#include "shell/forms/FHintBalloon.h"

#include <QMimeData>

bool IsMessageDrag(const QMimeData* data)
{
    return data && data->hasFormat(QLatin1String(kMessagesDragFormat));
}

bool IsFolderDrag(const QMimeData* data)
{
    return data && data->hasFormat(QLatin1String(kFolderDragFormat));
}

TtwMailbox* DraggedFolder(TFrmMain& main, const QMimeData* data)
{
    if (!IsFolderDrag(data))
        return nullptr;
    const QString path = QString::fromUtf8(data->data(QLatin1String(kFolderDragFormat)));
    return path.isEmpty() ? nullptr : main.MailStore()->FindMailbox(path);
}

void CarryOutMessageDrop(TFrmMain& main, TtwMailbox* folder, TMessageDrop drop, QWidget* form, const QPoint& point,
                         const QString& refusal)
{
    switch (drop) {
    case TMessageDrop::Refuse:
        ShowHintBalloon(form, point, refusal, 2, main.Settings.Skin);
        break;
    case TMessageDrop::Move:
        main.MoveSelected(folder);
        break;
    case TMessageDrop::Copy:
        main.CopySelected(folder);
        break;
    case TMessageDrop::Delete:
        main.DeleteSelected();
        break;
    case TMessageDrop::Ignore:
        break;
    }
}
