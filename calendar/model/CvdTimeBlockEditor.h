// The time-block editor's rules without a window: a working copy of the
// blocks, the block shown in the details, storing it back, Add, Delete,
// Reset, the pattern's own rule and the copy into the edited blocks on OK.
#pragma once
#include "calendar/model/CvdTimeBlocks.h"

#include <QStringList>

// The pattern list: its index + 1 is the block's RecurPattern, "None" last.
enum TTimeBlockChoice { tbcEveryday, tbcWeekdays, tbcWeekends, tbcDefine, tbcNone };
QStringList TimeBlockPatternTexts();

class TTimeBlockEditorModel {
public:
    explicit TTimeBlockEditorModel(TvdTimeBlocks& blocks);

    TvdTimeBlocks& Working() { return FWorking; }
    TvdTimeBlock* Current() const;
    // False when the shown block could not be stored: the selection stays.
    bool Select(int index);
    bool StoreBlock();
    void ShowBlock();
    void Add();
    void Delete();
    void Reset();
    // True when the blocks were copied into the edited collection.
    bool OkClick();
    // "...": the block's own rule through the recurrence editor.
    void DefineClick();
    void PatternChange(int choice);
    void CaptionChange(const QString& text);
    void StartTimeChanged(const QString& text);
    void EndTimeChanged(const QString& text);
    void DurationChanged(int index);
    QStringList EndTimeDropDown() const;
    void UpdateDurationText();

    // Control values.
    QStringList Lines;
    int Selected = -1;
    bool DetailsEnabled = false;
    QStringList StartTimes;
    QString Caption;
    QString StartTime;
    QString EndTime;
    int DurationIndex = -1;
    QString DurationText;
    int Pattern = tbcWeekdays;
    TDateTime BlockDate = 0;
    bool DateEnabled = false;
    bool DefineEnabled = false;
    bool Lock = true;
    bool AllResources = true;
    bool Active = true;
    int BrushStyle = 1;
    int IconIndex = -1;
    TColor Color = 0;
    TvdFont Font;
    // Where the window puts the focus next: "txtCaption", "dtTimeBlockDate", "btnAdd" or none.
    QString FocusRequest;

private:
    void LoadLines();
    TDateTime TimeOrZero(const QString& text) const;

    TvdTimeBlocks& FBlocks;
    TvdTimeBlocks FWorking;
    bool FNewBlock = false;
};
