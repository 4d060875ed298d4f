// The attachment list: files added through the dialog or dropped on the
// window, each with the icon of its type; selected files dragged out.
#include "compose/forms/FCompose.h"

#include "compose/CComposeWindow.h"
#include "compose/forms/WPBody.h"
#include "shell/IComposeServices.h"
#include "shell/forms/FFileDialogs.h"
#include "shell/forms/FtwDrawing.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>

namespace {

// The local files of a drop, in drop order; empty when it holds none.
QStringList DroppedFiles(const QMimeData* data)
{
    // Web addresses in the same drop are skipped without a word, so a drop of two files and one
    // link gives two paths. Callers take an empty list to mean that the drop is not for the
    // attachment list.
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// The icon of the file's type; a missing file, or a type the theme has no
// icon for, shows the missing-file picture.
QIcon AttachmentIcon(const QString& path, const QStyle* style)
{
    // If the theme has no such picture either, the style's warning icon stands in.
    const QIcon missing = QIcon::fromTheme(QStringLiteral("image-missing"),
                                           style->standardIcon(QStyle::SP_MessageBoxWarning));
    if (!QFileInfo::exists(path))
        return missing;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // The exact type is tried before its family: a PNG file asks for image-png first and then for
    // image-x-generic.
    for (const QString& name : {type.iconName(), type.genericIconName()})
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return missing;
}

} // namespace

// Opens each path for reading only to learn whether it can be read, and hands the path, not the
// handle, to the model. A path that fails gets its own error message and is passed over, so one
// bad file does not stop the rest.
void TFrmCompose::AttachFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        QFile file(path);
        if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
            const QString reason = QFileInfo(path).isDir() ? QStringLiteral("It is a folder.") : file.errorString();
            ShowError(QStringLiteral("Cannot attach file: %1\r\n%2").arg(QFileInfo(path).fileName(), reason));
            continue;
        }
        FModel->AttachFile(path);
    }
}

void TFrmCompose::MenuAttachFileClick()
{
    QFileDialog dialog(this, QStringLiteral("Attach File"), FAttachFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    SetupAttachFileDialog(&dialog);
    // Set after the shared dialog setup, so several files can be picked whatever mode that setup
    // chose.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty()) {
        // The first file's folder stands for the whole selection: /home/a/x.pdf stores /home/a/.
        // It is kept before the files are tried, so it is remembered even if none can be attached.
        FAttachFolder = QFileInfo(files.first()).absolutePath() + u'/';
        if (OnDirectorySetting)
            OnDirectorySetting(QStringLiteral("AttachFile"), FAttachFolder);
    }
    AttachFiles(files);
}

void TFrmCompose::ClearAttList()
{
    FModel->ListAttach.clear();
    RefreshAttachList();
}

// Brings the list widget in line with the model. Afterwards row i of the widget shows entry i of
// the model's ListAttach, and opening, deleting and dragging rely on that match to get from an
// item to its entry.
void TFrmCompose::RefreshAttachList()
{
    const QList<TAttachEntry>& entries = FModel->ListAttach;
    QStringList shown;
    for (int i = 0; i < ListAttach->count(); ++i)
        shown << ListAttach->item(i)->data(Qt::UserRole).toString();
    QStringList wanted;
    for (const TAttachEntry& entry : entries)
        wanted << entry.Caption;
    // With the same captions in the same order the widget is left alone, which keeps the user's
    // selection. Two empty lists match as well, so the tab is not touched then.
    if (shown == wanted)
        return;
    ListAttach->clear();
    for (const TAttachEntry& entry : entries) {
        // A part of a message has no path to look up, so it gets the plain file icon and its
        // caption as label. A file shows its Name, or the last piece of its path when Name is
        // empty.
        auto* item = new QListWidgetItem(entry.Part ? style()->standardIcon(QStyle::SP_FileIcon)
                                                    : AttachmentIcon(entry.Caption, style()),
                                         entry.Part ? entry.Caption : !entry.Name.isEmpty() ? entry.Name : QFileInfo(entry.Caption).fileName(), ListAttach);
        // The label may be shortened, so the whole caption is stored here for the comparison at
        // the next refresh.
        item->setData(Qt::UserRole, entry.Caption);
        item->setToolTip(entry.Caption);
    }
    const int tab = PC->indexOf(Tab3);
    // Has to be read before ShowTab changes the tab. Only the step from hidden to filled brings
    // the tab to the front; later additions leave the user on the current one.
    const bool first = !PC->isTabVisible(tab) && !entries.isEmpty();
    ShowTab(PC, tab, !entries.isEmpty());
    if (first)
        PC->setCurrentWidget(Tab3);
}

// --- Dropped files ---

void TFrmCompose::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends no drop to a widget that did not accept the drag when it entered.
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TFrmCompose::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    AttachFiles(files);
}

// Files dropped on a field or the body attach as well; other drops stay theirs.
bool TFrmCompose::FileDropFilter(QEvent* event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = DroppedFiles(drop->mimeData());
        if (files.isEmpty())
            return false;
        drop->acceptProposedAction();
        AttachFiles(files);
        return true;
    }
    return false;
}

// Tells a click from a drag on the list: a press notes the spot, a move far enough from it starts
// the drag, a release forgets it. Press and release return false, so the list still does its own
// selecting.
bool TFrmCompose::AttachmentDragFilter(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        FAttachPressed = mouse->button() == Qt::LeftButton || mouse->button() == Qt::MiddleButton;
        FAttachPress = mouse->position().toPoint();
        return false;
    case QEvent::MouseMove:
        // The distance is the sum of both axes: with a start distance of 10, a move of 6 across
        // and 4 down starts the drag, 5 and 4 does not.
        if (FAttachPressed && (mouse->buttons() & (Qt::LeftButton | Qt::MiddleButton))
            && (mouse->position().toPoint() - FAttachPress).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared first, because the drag runs its own event loop and a further move must not
            // start a second one.
            FAttachPressed = false;
            StartAttachmentDrag();
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        FAttachPressed = false;
        return false;
    default:
        return false;
    }
}

void TFrmCompose::StartAttachmentDrag()
{
    QList<TAttachEntry> selected;
    for (const QListWidgetItem* item : ListAttach->selectedItems())
        selected << FModel->ListAttach.value(ListAttach->row(item));
    const QStringList files = DraggedAttachmentFiles(selected, FModel->Settings().AttachFolder);
    if (files.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    auto* data = new QMimeData;
    data->setUrls(urls);
    // The drag takes ownership of the data, and Qt disposes of the drag itself, so neither is
    // deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Blocks until the drop or a cancel. Copy is the default; a target that answers with a move
    // also makes the entries leave the message.
    const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    FServices.UpdateStatusMessage(6, AttachmentDragText(result));
    // The files went elsewhere: their entries go too.
    if (result == Qt::MoveAction)
        DeleteAttachments();
}
