// Time blocks: shaded ranges of the day (a lunch break) that the day view
// paints behind the appointments and that, when locked, forbid appointments.
#pragma once
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdDateList.h"
#include "calendar/model/CvdFont.h"
#include "calendar/model/IvdDayView.h"

#include <QStringList>
#include <functional>
#include <memory>

class TvdRecurrence;
class TvdRecurrences;
class TvdResource;
class TvdTimeBlocks;

// Where a block applies: on its one date, every day, Monday to Friday,
// Saturday and Sunday, or on the dates of its own rule ("Define...").
enum TvdTBRecurPattern { jrpNone, jrpDaily, jrpWeekDays, jrpWeekEnds, jrpDialog };

class TvdTimeBlock : public TvdCollectionItem {
public:
    explicit TvdTimeBlock(TvdCollection& collection);

    TvdTimeBlocks& Blocks() const;
    const QString& TimeBlockID() const { return FTimeBlockID; }
    void SetTimeBlockID(const QString& value) { FTimeBlockID = value; }
    bool Active = true;
    const QString& RecurrenceID() const { return FRecurrenceID; }
    void SetRecurrenceID(const QString& value) { FRecurrenceID = value; }
    TvdRecurrence* Recurrence() const;
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    // Times of day as day fractions.
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    bool Lock = true;
    double Duration() const { return (EndTime - StartTime) * 1440; }
    void SetDuration(double minutes) { EndTime = StartTime + minutes / 1440; }
    TvdFont Font;
    TvdTBRecurPattern RecurPattern() const { return FRecurPattern; }
    // Anything but jrpDialog drops the block's own rule.
    void SetRecurPattern(TvdTBRecurPattern value);
    bool AllResources = true;
    int BrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(int value);
    int IconIndex() const { return FIconIndex; }
    void SetIconIndex(int value);
    // The single date of a jrpNone block, or the dates of a jrpDialog rule.
    TvdDateList Dates;

    void Assign(const TvdCollectionItem& source) override;
    bool OccursOn(TDateTime date) const;
    // Refuses, with a box, a start that is not before the end.
    bool SetTimes(TDateTime start, TDateTime end);

private:
    QString FTimeBlockID;
    QString FRecurrenceID;
    TColor FColor = 0;
    QString FCaption;
    TvdTBRecurPattern FRecurPattern = jrpNone;
    int FBrushStyle = 1; // solid
    int FIconIndex = -1;
};

class TvdTimeBlocks : public TvdCollection {
public:
    explicit TvdTimeBlocks(std::function<void()> repaintOwner = {});
    ~TvdTimeBlocks() override;

    TvdTimeBlock* GetItem(int index) const { return static_cast<TvdTimeBlock*>(TvdCollection::GetItem(index)); }
    TvdRecurrences& Recurrences() const { return *FRecurrences; }
    void Assign(const TvdCollection& source) override;
    // A new block; storage is told (verb 2) when a data action is linked.
    TvdTimeBlock* Add();
    // Storage may refuse (verb 3); an index past the end is ignored.
    void Delete(int index);
    TvdTimeBlock* FindByID(const QString& id) const;
    // The active blocks over start..end (times of day) on date. With
    // lockFilter false the first locked block makes the filter locked.
    void FindConflicts(QList<TvdTimeBlock*>& list, bool lockFilter, TDateTime date, TDateTime start,
                       TDateTime end) const;
    bool ShowEditor() override;

    QStringList Strings;
    int TimeScale = 3; // quarter hours
    bool AlphaBlending = false;
    int AlphaBlendValue = 128;
    void* ImageList = nullptr; // the forms side's image list

private:
    std::unique_ptr<TvdRecurrences> FRecurrences;
};

// The blocks and their display settings, as the views and the conflict test see them.
class TvdTimeBlockList : public IvdTimeBlockList {
public:
    using TvdDrawTimeBlockEvent =
        std::function<void(TvdTimeBlock* block, void* canvas, QString& text, const QRect& rect, bool& handled)>;

    explicit TvdTimeBlockList(std::function<void()> repaintOwner = {});
    TvdTimeBlocks& TimeBlocks() const { return *FTimeBlocks; }
    void SetDataAction(TvdDataAction* action);
    TvdDataAction* DataAction() const { return FDataAction; }

    bool Active() const override { return FActive; }
    void SetActive(bool value) { FActive = value; }
    QList<TvdTimeBlockSpan> LockedBlocks(TDateTime start, TDateTime end) const override;

    TvdDrawTimeBlockEvent OnDrawTimeBlock;

private:
    std::unique_ptr<TvdTimeBlocks> FTimeBlocks;
    TvdDataAction* FDataAction = nullptr;
    bool FActive = true;
};

// A calendar's blocks: one TimeBlockID a line.
class TvdTimeBlockLinks : public QStringList {
public:
    TvdTimeBlockLinks(TvdResource* resource, TvdTimeBlocks* blocks) : FResource(resource), FBlocks(blocks) {}
    TvdResource* Resource() const { return FResource; }
    TvdTimeBlock* GetTimeBlock(int index) const;

private:
    TvdResource* FResource;
    TvdTimeBlocks* FBlocks;
};
