/*
 * Recognises the program's own drag formats, packs and unpacks their data, and performs a message
 * drop that was already decided elsewhere. Contacts and folders travel as UTF-8 text, a contact as
 * two lines and a folder as its path. The unpacking functions check the format first and return an
 * empty result for foreign or null data.
 */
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

bool IsContactDrag(const QMimeData* data)
{
    return data && data->hasFormat(QLatin1String(kContactDragFormat));
}

void SetContactDrag(QMimeData& data, const TDraggedContact& contact)
{
    // Line breaks inside a field would shift the address into the name.
    const auto line = [](QString text) { return text.replace(u'\r', u' ').replace(u'\n', u' '); };
    // The folder name comes first and the address second; DraggedContact relies on this order.
    data.setData(QLatin1String(kContactDragFormat),
                 (line(contact.FolderName) + u'\n' + line(contact.Address)).toUtf8());
}

TDraggedContact DraggedContact(const QMimeData* data)
{
    if (!IsContactDrag(data))
        return {};
    const QStringList lines = QString::fromUtf8(data->data(QLatin1String(kContactDragFormat))).split(u'\n');
    // value() gives an empty string for a missing line, so short data leaves the address empty.
    return {lines.value(0), lines.value(1)};
}

TtwMailbox* DraggedFolder(IMailStore* store, const QMimeData* data)
{
    if (!store || !IsFolderDrag(data))
        return nullptr;
    const QString path = QString::fromUtf8(data->data(QLatin1String(kFolderDragFormat)));
    return path.isEmpty() ? nullptr : store->FindMailbox(path);
}

void CarryOutMessageDrop(TFrmMain& main, TtwMailbox* folder, TMessageDrop drop, QWidget* form, const QPoint& point,
                         const QString& refusal)
{
    // The folder matters only for Move and Copy; form, point and refusal only for Refuse.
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
