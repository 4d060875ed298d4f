// The diary list of side-bar section 3: one entry per diary entry, oldest
// first, its date in grey bold before the title, italic while its window is
// open. Double click or "Edit Diary Entry..." opens it.
#pragma once
#include "calendar/views/IPimWindows.h"
#include "foundation/CDateTime.h"

#include <QWidget>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TPimController;
class TSkin;
class TtwDiary;

class TFrmDiaries : public QWidget, public IPimObserver {
public:
    TFrmDiaries(TPimController& pim, const TSkin& skin, QWidget* parent = nullptr);
    ~TFrmDiaries() override;

    // Column 0 the caption (HTML), column 1 the sort key.
    QTreeWidget* Tree;
    QMenu* PopupMenu;
    QAction *MenuEdit, *MenuNew, *MenuDelete;

    void InitSkin(const TSkin& skin);
    void LoadTree();
    void AddItemToIndex(TtwDiary& entry);
    void UpdateItem(TtwDiary& entry);
    TtwDiary* SelectedEntry() const;
    QTreeWidgetItem* ItemOf(const TtwDiary* entry) const;
    // The caption as the list shows it: the date, then the title.
    static QString CaptionOf(const TtwDiary& entry, TDateTime now);

    // IPimObserver
    void DiariesLoaded() override { LoadTree(); }
    void DiaryChanged(TtwDiary& entry) override { UpdateItem(entry); }
    void DiaryRemoved(TtwDiary& entry) override;

private:
    void EditClick();
    void DeleteClick();
    void UpdateMenu();
    void Sort();

    TPimController& FPim;
};
