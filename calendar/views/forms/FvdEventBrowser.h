// The event browser: every calendar with its appointments and tasks in a
// tree; a double click opens an event's editor or a calendar's resource
// editor.
#pragma once
#include "calendar/views/forms/FvdCustomDialog.h"

#include <QDialog>
#include <QTreeWidget>

class QPushButton;
class TvdCustomEvent;
class TvdCustomResources;
class TvdResource;

class TvdEventTreeView : public QTreeWidget {
public:
    explicit TvdEventTreeView(QWidget* parent = nullptr);
    // Rebuilds the tree when the collection differs.
    void SetResources(TvdCustomResources* resources);
    TvdCustomResources* Resources() const { return FResources; }
    void Rebuild();
    TvdResource* CurrentResource() const { return FCurrent; }
    // The event last opened from the tree.
    TvdCustomEvent* LastEvent() const { return FLastEvent; }
    static TvdCustomEvent* EventOf(const QTreeWidgetItem* node);
    void OpenResourceEditor();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TvdCustomResources* FResources = nullptr;
    TvdResource* FCurrent = nullptr;
    TvdCustomEvent* FLastEvent = nullptr;
};

using TvdTreeHandler = std::function<void(QObject* sender, TvdEventTreeView* tree)>;

class TvdFrmEventBrowser : public QDialog {
public:
    explicit TvdFrmEventBrowser(QWidget* parent = nullptr);
    TvdEventTreeView* vdEventTreeView1;
    QPushButton* btnResourceEditor;
    QPushButton* BitBtn1;
    // Handed in by the dialog; no control of the form calls them.
    TvdTreeHandler OnFilter, OnSort, OnFind;
    void btnFindClick();
    void btnSortClick();
    void btnFilterClick();
};

class TvdEventBrowserDialog : public TvdCustomDialog {
public:
    explicit TvdEventBrowserDialog(QWidget* owner = nullptr);
    TvdCustomResources* Resources = nullptr;
    TvdTreeHandler OnFilter, OnSort, OnFind;
    // Fires neither OnBeforeExecute nor OnAfterExecute.
    bool Execute() override;

protected:
    std::unique_ptr<QDialog> CreateForm(QWidget* owner) override;
    void DoBeforeDialogOpen() override;
};
