// The tab control PC above the message list: one tab per open folder, painted
// in the skin's tab colours with the new-mail count, close, pin and running
// marks; it takes messages and folders dropped on a tab.
#pragma once
#include <QTabBar>
#include <functional>

class TSkin;
class QMimeData;
class TtwMailbox;

class TFolderTabBar : public QTabBar {
public:
    explicit TFolderTabBar(const TSkin& skin, QWidget* parent = nullptr);

    // The tab's folder ("tag"); none for 0.
    TtwMailbox* TabFolder(int index) const;
    void SetTabFolder(int index, TtwMailbox* folder);

    // Nothing is drawn while the mailboxes are being updated.
    std::function<bool()> MailboxesUpdating;
    // A folder on which one of its account's online threads is working.
    std::function<bool(TtwMailbox*)> FolderBusy;
    // The message list's folder drags: whether a drag is one, and the drop.
    std::function<bool(const QMimeData*)> IsMessageDrag;
    std::function<bool(const QMimeData*)> IsFolderDrag;
    // point: where the drop happened, global.
    std::function<void(int tab, bool copy, const QPoint& point)> OnMessagesDropped;
    std::function<void(const QMimeData*)> OnFolderDropped;

    // The tab under a drop point; the vertical coordinate counts as its absolute value.
    int TabAtDrop(const QPoint& pos) const;
    // Whether messages may be dropped on that tab.
    bool AcceptsMessagesAt(int tab) const;
    // The next or previous visible tab, wrapping.
    void ActivateNextTab(bool forward);
    // Whether the frame shows the list of a folder: over another view (Today,
    // the calendar…) no tab is drawn as the active one.
    void SetFolderShown(bool shown);
    // The tab drawn as the active one; -1 for none.
    int ShownTab() const { return FFolderShown ? currentIndex() : -1; }

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void DrawTab(QPainter& p, int index) const;

    const TSkin& FSkin;
    bool FFolderShown = true;
};
