// The resource editor's and picker's rules without a window: what the
// editor shows of a calendar, the time-block rows, writing back on OK, and
// the picker's checked rows into the caller's list.
#pragma once
#include "calendar/model/CvdFont.h"
#include "calendar/model/CvdTypes.h"

#include <QList>
#include <QStringList>

class TvdResource;
class TvdResourceList;
class TvdResources;
class TvdTimeBlocks;

struct TResourceBlockRow {
    QString Text; // "*" before the name of a block every calendar has
    QString ID;
    bool Checked = false;
    bool AllResources = false;
};

class TResourceEditorModel {
public:
    // blocks: the calendar's time blocks, none when it has none.
    TResourceEditorModel(TvdResource& resource, TvdTimeBlocks* blocks);
    void LoadFromObject();
    void FillTimeBlocks();
    // The row's box as the user left it; a block every calendar has stays checked.
    void ClickCheck(int row, bool checked);
    // "Modify TimeBlocks...": the blocks' editor, then the rows again with their checks.
    void ModifyTimeBlocks();
    void SaveToObject();
    // OK: the fields written back, then the blocks' changes posted.
    void OkClick();
    // What the buffer field may hold: up to four digits.
    static bool BufferTextAcceptable(const QString& text);

    QString Caption;
    TvdFont Font;
    TColor HeaderColor = 0;
    int IconIndex = -1;
    int Conflicts = 0;
    QString BufferText;
    QList<TResourceBlockRow> Rows;

private:
    TvdResource& FResource;
    TvdTimeBlocks* FBlocks;
};

// The picker: one row a calendar, in collection order, all unchecked at first.
class TResourcePickerModel {
public:
    explicit TResourcePickerModel(TvdResources& resources);
    void SetAllChecked(bool checked);
    // False, with the list left empty, when no row is checked.
    bool OkClick(TvdResourceList& result) const;

    QStringList Captions;
    QList<bool> Checked;

private:
    TvdResources& FResources;
};
