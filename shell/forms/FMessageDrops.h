// Messages and folders dropped on the frame's tabs and on the shortcuts: the
// program's own drag formats, and carrying out a message drop.
#pragma once
#include "shell/CMessageDrops.h"

#include <QPoint>
#include <QString>

class IMailStore;
class QMimeData;
class QWidget;
class TFrmMain;

bool IsMessageDrag(const QMimeData* data);
bool IsFolderDrag(const QMimeData* data);
bool IsContactDrag(const QMimeData* data);

// A dragged contact as a folder drop takes it.
struct TDraggedContact {
    QString FolderName;
    QString Address;
};
void SetContactDrag(QMimeData& data, const TDraggedContact& contact);
TDraggedContact DraggedContact(const QMimeData* data);
// The folder a folder drag names, looked up in the store; none when gone.
TtwMailbox* DraggedFolder(IMailStore* store, const QMimeData* data);

// Moves, copies or deletes the selected messages as drop says; a refusal
// shows refusal in a warning balloon at point (global).
void CarryOutMessageDrop(TFrmMain& main, TtwMailbox* folder, TMessageDrop drop, QWidget* form, const QPoint& point,
                         const QString& refusal);
