// The e-mail console: a small frameless window near the tray listing the New
// Mail list's links grouped by account or folder. It follows the list while
// open, rolls in and out, closes itself after a while and can be translucent
// or carry a background picture.
#pragma once
#include "shell/CConsoleTree.h"
#include "mail/model/IStoreObserver.h"

#include <QEvent>
#include <QFont>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFrmMain;

class TFrmTavoConsoleW : public QWidget, public IStoreObserver {
    Q_OBJECT
public:
    explicit TFrmTavoConsoleW(TFrmMain& main);
    ~TFrmTavoConsoleW() override;

    QWidget* PnlMiniTitle = nullptr;
    QLabel* LblTitle = nullptr;
    QPushButton* BtnClose = nullptr;
    QPushButton* BtnCheckNow = nullptr;
    QPushButton* BtnShowApp = nullptr;
    QWidget* PnlContainer = nullptr;
    QTreeWidget* IndexTree = nullptr;
    QMenu* PopupTree = nullptr;
    QTimer TimerDisplay;
    QTimer TimerClose;
    QTimer TimerRoll;
    // The roll's step: positive rolls in, negative out (the timer's tag).
    int RollTag = 0;
    // Stay on top once the roll-in ends.
    bool StayOnTopRequest = false;

    TConsoleTree& Tree() { return FTree; }
    void Init();
    void InitMessages();
    void InitSkin();
    void SaveIni();
    void AddItemToIndex(TIndexItem* item);
    void ClearTree();
    void ResetNewMail();
    // Starts the roll-in from an empty region.
    void StartRollIn();
    // One tick of TimerRoll.
    void TimerRollTimer();
    void TimerCloseTimer();
    // "Transparency": the item of that percentage (0: "None").
    void MenuTransparencyClick(int percent);
    int Blend() const { return FBlend; }

    // The commands of the title buttons and the pop-up.
    void BtnCheckAllClick();
    void BtnShowTavoClick();
    void BtnCloseClick();
    void DeleteSelected(bool linkOnly);
    void ClearAllLinks();
    // A click or Enter on a row.
    void OpenRow(QTreeWidgetItem* row);

    // IStoreObserver: the New Mail list's entries come and go.
    void ItemAdded(TtwMailbox* mailbox, TIndexItem* item) override;
    void OnItemDeleted(TtwMailbox* mailbox, TIndexItem* item) override;
    void OnItemFree(TtwMailbox* mailbox, TIndexItem* item) override;

    // Gone: the controller forgets it.
    std::function<void()> OnClosed;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BuildTitle();
    void BuildTree();
    void BuildPopup();
    void SetLayout();
    void RenderTree();
    bool RowsInStep(int group, int groupsBefore) const;
    void AddLastRow(int group);
    QTreeWidgetItem* AddGroupRow(const TConsoleGroup& group);
    void AddMessageRow(QTreeWidgetItem* top, TIndexItem* item);
    void FillMessageRow(QTreeWidgetItem* row, const TIndexItem& item);
    const QFont& RowFont(bool bold, bool italic);
    void TimerDisplayTimer();
    void RestartCloseTimer();
    void SetRegion(const QRect& rect, bool rounded);
    void StayOnTop();
    void ChooseImage1Click();
    void PaintTreeBackground();
    bool DragStep(QEvent::Type type, Qt::MouseButtons buttons, const QPoint& at, bool onTitle);
    Qt::Edges EdgesAt(const QPoint& point) const;
    TtwMailbox* NewMailList() const;
    TIndexItem* ItemOf(const QTreeWidgetItem* row) const;
    TIndexItem* StoredItemOf(TIndexItem* link) const;

    TFrmMain& FMain;
    TConsoleTree FTree;
    int FBlend = 255;
    bool FObserving = false;
    QPixmap FBackground;
    // The fonts of bold and italic rows, one shared by every such row, made
    // from the tree's font.
    std::optional<QFont> FRowFontBase;
    std::array<QFont, 4> FRowFonts;
    // A drag the window follows itself (no move or resize by the window system).
    Qt::Edges FDragEdges;
    bool FDragMoving = false;
    QPoint FDragStart;
    QRect FDragGeometry;
};
