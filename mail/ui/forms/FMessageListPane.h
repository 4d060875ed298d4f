// The message list window in the frame's list dock: the rows in a tree view
// under the list header, painted by the list's own row painter, selection
// and expansion kept in step with the list's rows, header clicks sorting.
#pragma once
#include "mail/ui/IMailWindows.h"

#include <QWidget>

#include <functional>
#include <memory>

class IMailStore;
class QMenu;
class QKeyEvent;
class QMimeData;
class QToolBar;
class QToolButton;
class QTreeView;
class TFrmIndex;
class QLabel;
class TIndexItem;
class TIndexPopup;
class TIndexRowDelegate;
class TListHeader;
class IMailSettings;
class TStoreSubscription;
class TtwMailbox;
struct TListLayoutInput;
struct TListLayoutPlan;

class TMessageListPane : public QWidget {
public:
    // The pane makes the list, which observes the store while the pane lives.
    TMessageListPane(IMailSettings& settings, IMailStore& store, QWidget* parent = nullptr);
    ~TMessageListPane() override;

    TFrmIndex& List() const { return *FOwnList; }

    // The list holds a newly opened folder: the header takes its columns.
    void ShowOpenedFolder();
    int ViewWidth() const;
    // The filter colours while rows are hidden; the header's own otherwise.
    void SetHeaderColours(const TListHeaderColours& colours);
    TListHeader* Header() const { return FHeader; }
    QTreeView* View() const { return FView; }
    TIndexRowDelegate& Rows() const { return *FRows; }
    TIndexPopup& Popup() const { return *FPopup; }
    // The list font and row height after a settings change.
    void ApplyListFont();
    // After the options' OK: the user columns' captions, the font, the rows' texts.
    void ApplySettings();

    // The list font's and the row icons' heights, for the list's layout plan.
    TListLayoutInput LayoutInput() const;
    // The planned layout: narrow rows under the "Sort By..." strip, or the
    // folder's columns under the header.
    void ApplyLayout(const TListLayoutPlan& plan);
    QWidget* SortStrip() const { return FSortStrip; }
    // The list's own status strip ("Show Index Status Bar"): the shown
    // message's age and the count of messages from its sender.
    QWidget* StatusStrip() const { return FStatusStrip; }
    void ShowStatusStrip(bool shown);
    void ShowItemStatus(const TIndexItem* item);
    // The list's online toolbar ("Show Index Online Toolbar"): the online
    // folder commands, shown while the mark is on and the shown folder is
    // kept on a server.
    QToolBar* OnlineToolbar() const { return FOnlineToolbar; }
    void ShowOnlineToolbar(bool wanted);
    QString StatusPanelText(int panel) const;
    QToolButton* SortLabel() const { return FSortLabel; }
    // The sort menu, as the "Sort By..." label and the header's context menu drop it.
    QMenu& SortMenu();
    void LblSortClick();
    // Keys released in the list for the message window: Alt with a movement
    // key scrolls its page, Space pages it.
    std::function<void(int key)> OnViewerScroll;
    std::function<void(bool shift)> OnViewerSpace;
    // What a drag of the selected rows carries; none without a selected message.
    QMimeData* RowsDragData() const;
    // The vertical scroll bar's extra buttons that page the list up and down.
    QToolButton* PageUpButton() const { return FPageUp; }
    QToolButton* PageDownButton() const { return FPageDown; }
    // The header's type-ahead look-up: the text typed on the focused header
    // so far, and the section it searches.
    QString HeaderLookupText() const { return FLookup; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeRowStates();
    void GiveSelection();
    void ShowSortSections();
    // The header shows the list's columns: order, widths, hidden ones.
    void ApplyColumns();
    // A section the user resized or dragged: the list's columns take it up,
    // and the next save of the columns writes it.
    void TakeSectionWidth(int section, int width);
    void TakeSectionMove(int section, int to);
    void IndexTreeMouseUp(const QPoint& at, Qt::KeyboardModifiers keys, const QPoint& global);
    void BuildSortStrip();
    void BuildStatusStrip();
    void BuildOnlineToolbar();
    void UpdateOnlineToolbar();
    void StartRowDrag();
    void IndexTreeKeyUp(const QKeyEvent& key);
    void BuildPageButtons();
    // The page buttons show only while the list is taller than 140 pixels.
    void IndexTreeResize();
    // A key on the focused header; true when the look-up took it.
    bool HeaderLookupKey(const QKeyEvent& key);
    // The first shown row whose text in the looked-up section begins with
    // the look-up text (case-insensitive) becomes the current one.
    void HeaderLookup();
    // Enter ends the look-up: the text found is shown in a message box.
    void IndexTreeHeaderLookupDone(const QString& found);

    std::unique_ptr<TFrmIndex> FOwnList;
    TFrmIndex& FList;
    std::unique_ptr<TStoreSubscription> FSubscription;
    QTreeView* FView;
    TListHeader* FHeader;
    TIndexRowDelegate* FRows;
    TIndexPopup* FPopup;
    QWidget* FSortStrip = nullptr;
    QWidget* FStatusStrip = nullptr;
    QToolBar* FOnlineToolbar = nullptr;
    bool FOnlineWanted = true;
    QLabel* FStatusPanels[2] = {nullptr, nullptr};
    QToolButton* FSortLabel = nullptr;
    QToolButton* FPageUp = nullptr;
    QToolButton* FPageDown = nullptr;
    QString FLookup;
    int FLookupSection = -1;
    QString FLookupFound;
    QMenu* FSortMenu = nullptr;
    bool FSyncing = false;
    // The pane is setting the header from the list's columns itself.
    bool FApplyingColumns = false;
    TColor FPlainHeaderColour = 0;
};
