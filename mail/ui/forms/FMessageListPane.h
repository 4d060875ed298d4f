// The message list window in the frame's list dock: the rows in a tree view
// under the list header, painted by the list's own row painter, selection
// and expansion kept in step with the list's rows, header clicks sorting.
#pragma once
#include "mail/ui/IMailWindows.h"

#include <QWidget>
#include <memory>

class IMailStore;
class QTreeView;
class TFrmIndex;
class TIndexPopup;
class TIndexRowDelegate;
class TListHeader;
class TMainSettings;
class TStoreSubscription;
class TtwMailbox;

class TMessageListPane : public QWidget {
public:
    // The pane makes the list, which observes the store while the pane lives.
    TMessageListPane(TMainSettings& settings, IMailStore& store, QWidget* parent = nullptr);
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeRowStates();
    void GiveSelection();
    void ShowSortSections();

    std::unique_ptr<TFrmIndex> FOwnList;
    TFrmIndex& FList;
    std::unique_ptr<TStoreSubscription> FSubscription;
    QTreeView* FView;
    TListHeader* FHeader;
    TIndexRowDelegate* FRows;
    TIndexPopup* FPopup;
    bool FSyncing = false;
    TColor FPlainHeaderColour = 0;
};
