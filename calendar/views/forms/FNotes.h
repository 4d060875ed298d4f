// The notes list of side-bar section 2: one entry per note, sorted by title;
// an open note grey and italic. Double click or "Edit Note..." opens it.
#pragma once
#include "calendar/views/IPimWindows.h"

#include <QWidget>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TPimController;
class TSkin;
class TtwNote;

class TFrmNotes : public QWidget, public IPimObserver {
public:
    TFrmNotes(TPimController& pim, const TSkin& skin, QWidget* parent = nullptr);
    ~TFrmNotes() override;

    QTreeWidget* Tree;
    QMenu* PopupMenu;
    QAction *MenuEdit, *MenuNew, *MenuEmail, *MenuDelete;

    void InitSkin(const TSkin& skin);
    void LoadTree();
    void AddItemToIndex(TtwNote& note);
    TtwNote* SelectedNote() const;
    QTreeWidgetItem* ItemOf(const TtwNote* note) const;

    // IPimObserver
    void NotesLoaded() override { LoadTree(); }
    void NoteChanged(TtwNote& note) override;
    void NoteRemoved(TtwNote& note) override;

private:
    void EditClick();
    void DeleteClick();
    void UpdateMenu();

    TPimController& FPim;
    QColor FTextColour;
};
