// Recording stand-ins for what the calendar model reads from and calls on the
// views, the series code and the dialogs.
#pragma once
#include "calendar/model/CvdAppointment.h"
#include "calendar/model/CvdDataAction.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/IvdDayView.h"
#include "calendar/model/IvdRecurrences.h"

#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

// A data action that records each verb (and the sender) and answers success.
class TRecordingDataAction : public TvdDataAction {
public:
    // The handler captures this, so it is valid just as long as the object stays alive at its
    // address.
    TRecordingDataAction()
    {
        // Records first and then decides, so refused verbs appear in the lists too. A verb not in
        // Refuse leaves success as the caller set it.
        OnDataAction = [this](TvdPersistent* sender, TvdDataActionVerb verb, bool& success) {
            Verbs.append(verb);
            Senders.append(sender);
            if (Refuse.contains(verb))
                success = false;
        };
    }
    QList<int> Verbs;
    // Runs parallel to Verbs: entry i of both belongs to the same call. The pointers are not
    // owned, so compare them rather than follow them once a sender may be deleted.
    QList<TvdPersistent*> Senders;
    QList<int> Refuse;
};

// A series: an id, its occurrences and its exception dates.
class TTestSeries : public IvdSeries {
public:
    explicit TTestSeries(QString id) : ID(std::move(id)) {}
    QString RecurrenceID() const override { return ID; }
    bool SeriesMode() const override { return Mode; }
    bool HasOccurrence(const TvdCustomEvent* item) const override { return Occurrences.contains(item); }
    // Duplicates are not filtered: an item added twice is listed twice, and RemoveOccurrence then
    // drops both entries.
    void AddOccurrence(TvdCustomEvent* item) override { Occurrences.append(item); }
    void RemoveOccurrence(TvdCustomEvent* item) override { Occurrences.removeAll(item); }
    void AddExceptionDate(TDateTime date) override { ExceptionDates.append(date); }
    void SetIsAppointment(bool value) override { IsAppointment = value; }
    void SetStartDate(TDateTime value) override { Start = value; }
    void SetEndDate(TDateTime value) override { End = value; }
    void SetEndType(int value) override { EndType = value; }
    // Counts the call whatever the answer is, so a cancelled edit can be told from one that was
    // not asked for.
    bool Edit() override { ++Edits; return EditAnswer; }

    QString ID;
    bool Mode = false;
    QList<const TvdCustomEvent*> Occurrences;
    QList<TDateTime> ExceptionDates;
    bool IsAppointment = false;
    TDateTime Start = 0, End = 0;
    int EndType = 0, Edits = 0;
    bool EditAnswer = true;
};

// Owns its series through unique_ptr, so the raw pointers handed out stay valid while the vector
// grows and end with Remove, Clear or this object.
class TTestRecurrences : public IvdRecurrences {
public:
    // Compares ids exactly and returns null when none matches; with equal ids the one added first
    // wins.
    IvdSeries* Find(const QString& id) const override
    {
        for (const auto& s : Series) {
            if (s->ID == id)
                return s.get();
        }
        return nullptr;
    }
    IvdSeries* AddFor(TvdCustomEvent& item) override
    {
        // Numbered from the count before the push: an empty list gives "series-1", the next call
        // "series-2".
        const QString id = QStringLiteral("series-%1").arg(Series.size() + 1);
        Series.push_back(std::make_unique<TTestSeries>(id));
        // Writes the id back into the item, so that Find with the item's id leads to the new
        // series. Nothing is added to Occurrences here; that is a separate call.
        item.SetRecurrenceID(id);
        return Series.back().get();
    }
    // Matches by address and destroys the series, so the caller's pointer must not be used
    // afterwards. A pointer that is not in the list, null included, removes nothing.
    void Remove(IvdSeries* series) override
    {
        Series.erase(std::remove_if(Series.begin(), Series.end(), [series](const auto& s) { return s.get() == series; }),
                     Series.end());
    }
    void Clear() override { Series.clear(); }
    void SetIntervals(TIntervals value) override { Intervals = value; }
    // Unlike AddFor it takes the id as given, touches no item and returns the concrete type, so a
    // test can set the answers and read the fields directly.
    TTestSeries* Add(const QString& id)
    {
        Series.push_back(std::make_unique<TTestSeries>(id));
        return Series.back().get();
    }
    std::vector<std::unique_ptr<TTestSeries>> Series;
    TIntervals Intervals = Min15;
};

// Writes into a log it does not own. The dialogs pass in their own, so window calls and dialog
// calls stand in one list in the order they happened; that log has to outlive the window.
class TRecordingReminderWindow : public IvdReminderWindow {
public:
    explicit TRecordingReminderWindow(TvdReminderWindowSetup setup, QStringList& log) : Setup(std::move(setup)), Log(log) {}
    void Show() override { Log.append(QStringLiteral("show")); }
    void Refresh() override { Log.append(QStringLiteral("refresh")); }
    // Leaves no entry, so expected logs do not depend on how often the window is repainted.
    void Repaint() override {}
    void Close() override { Log.append(QStringLiteral("close")); }
    TvdCustomEvent* CurrentItem() const override { return Setup.Item; }
    TvdReminderWindowSetup Setup;
    QStringList& Log;
};

// An editor that records its showing and answers as told.
class TRecordingEditor : public IvdItemEditor {
public:
    TRecordingEditor(QStringList& log, bool answer) : Log(log), Answer(answer) {}
    // Returns at once without an event loop, so a test does not block on it.
    bool ShowModal() override
    {
        Log.append(QStringLiteral("editor shown"));
        return Answer;
    }
    QStringList& Log;
    bool Answer;
};

// Dialogs answer as told and record what they were asked.
class TRecordingDialogs : public ICalendarDialogs {
public:
    // The two option texts are not logged, just caption and message, joined by a bar.
    int AskTwoOptions(const QString& caption, const QString& message, const QString&, const QString&) override
    {
        Log.append(QStringLiteral("two options: ") + caption + u'|' + message);
        return TwoOptionsAnswer;
    }
    int ShowConflicts(const QList<TvdCustomEvent*>& items) override
    {
        Log.append(QStringLiteral("conflicts: %1").arg(items.size()));
        return ConflictAnswer;
    }
    int ShowSharedEvent() override
    {
        Log.append(QStringLiteral("shared event"));
        return ShareAnswer;
    }
    bool PickResources(TvdResources&, TvdResourceList& result) override;
    bool EditResource(TvdResource&) override
    {
        Log.append(QStringLiteral("edit resource"));
        return EditResourceAnswer;
    }
    std::unique_ptr<IvdReminderWindow> CreateReminderWindow(const TvdReminderWindowSetup& setup) override
    {
        Log.append(QStringLiteral("reminder window"));
        auto window = std::make_unique<TRecordingReminderWindow>(setup, Log);
        // The caller gets ownership; Window is a plain look at the latest one, overwritten by the
        // next creation and dangling once the caller has destroyed the window.
        Window = window.get();
        return window;
    }
    bool EditAttachments(TvdAttachmentList&, bool viewOnly) override
    {
        Log.append(viewOnly ? QStringLiteral("view attachments") : QStringLiteral("edit attachments"));
        return true;
    }
    int MessageBox(const QString& caption, const QString& text, TMessageKind, int buttons) override
    {
        // Message boxes go to Boxes and not to Log, so tests compare the two separately. An empty
        // caption drops the bar as well: "text" instead of "caption|text".
        Boxes.append(caption.isEmpty() ? text : caption + u'|' + text);
        // A box with nothing but OK can be answered in one way, so BoxAnswer counts just for the
        // other button sets.
        return buttons == pbOK ? pbOK : BoxAnswer;
    }
    void Beep() override { ++Beeps; }
    // The recurrence itself is left untouched; a test sees the caption asked with and controls the
    // returned code.
    int EditRecurrence(TvdRecurrence&, const TvdRecurrenceEditorSetup& setup) override
    {
        Log.append(QStringLiteral("recurrence editor: ") + setup.Caption);
        return RecurrenceAnswer;
    }
    bool EditTimeBlocks(TvdTimeBlocks&) override
    {
        Log.append(QStringLiteral("time-block editor"));
        return true;
    }
    std::unique_ptr<IvdItemEditor> CreateTaskEditor(TvdTask&) override
    {
        // The answer is copied into the editor at creation, so changing EditorAnswer later does
        // not reach an editor that already exists.
        return std::make_unique<TRecordingEditor>(Log, EditorAnswer);
    }
    bool PickTemplate(TvdApptTemplateList&, int& index) override
    {
        Log.append(QStringLiteral("template picker"));
        // Written on Cancel as well: with the default of -1 the caller's index becomes -1 and the
        // result is false, while 0 picks the first template.
        index = PickedTemplate;
        return PickedTemplate >= 0;
    }

    QStringList Log;
    QStringList Boxes;
    int Beeps = 0;
    int TwoOptionsAnswer = 0;
    int ConflictAnswer = 0;
    int ShareAnswer = 3;
    bool EditResourceAnswer = true;
    int BoxAnswer = pbYes;
    int RecurrenceAnswer = 0;
    bool EditorAnswer = true;
    int PickedTemplate = -1; // the template picker's answer; -1 is Cancel
    QList<TvdResource*> Picked; // the picker's answer; empty is Cancel
    TRecordingReminderWindow* Window = nullptr;
};

// A view control that records the hook calls and holds its settings.
class TStandInViewControl : public IDayViewControl {
public:
    // The flags of the before hooks are left as they came in, so the caller's initial value
    // decides whether the action goes ahead.
    void DoBeforeCreate(bool&) override { Log.append(QStringLiteral("before create")); }
    void DoAfterCreate(TvdAppointment*) override { Log.append(QStringLiteral("after create")); }
    void DoBeforeEdit(TvdAppointment*, bool&) override { Log.append(QStringLiteral("before edit")); }
    void DoAfterEdit(TvdAppointment*) override { Log.append(QStringLiteral("after edit")); }
    void DoBeforeDelete(TvdAppointment*, bool&) override { Log.append(QStringLiteral("before delete")); }
    void DoAfterDelete() override { Log.append(QStringLiteral("after delete")); }
    void DoRescheduling(TvdAppointment*, bool&, TDateTime, TDateTime) override { Log.append(QStringLiteral("rescheduling")); }
    void DoRescheduled(TvdAppointment*) override { Log.append(QStringLiteral("rescheduled")); }
    // This hook and the two resource-change hooks leave no trace, so an expected Log must not list
    // them.
    void DoBeforeShowEditor(TvdAppointment*, bool&, bool&) override {}
    void DoBeforeResourceChange(TvdAppointment*, TvdResource*, TvdResource*, bool&) override {}
    void DoAfterResourceChange(TvdAppointment*) override {}
    TDateTime ControlDate() const override { return Date; }
    bool Loading() const override { return IsLoading; }
    TvdDayViewOptions DayViewOptions() const override { return Options; }
    bool KeepColorForAllDayEvent() const override { return false; }
    bool ConfirmDelete() const override { return false; }
    // Null unless a test sets Blocks, so callers also meet the case of no time blocks.
    IvdTimeBlockList* TimeBlockList() const override { return Blocks; }
    bool DragScroll(int direction) override
    {
        Scrolls.append(direction);
        return true;
    }
    void DragDrop(QPoint) override {}
    void DragOver(QPoint, bool& accept) override { accept = true; }
    void ResourceVisibilityChanged() override { Log.append(QStringLiteral("visibility changed")); }
    void SetActiveResource(TvdResource*) override { Log.append(QStringLiteral("active resource")); }
    void SetBusy(bool busy) override { Log.append(busy ? QStringLiteral("busy") : QStringLiteral("idle")); }
    // Kept in a field rather than logged, so selecting does not disturb an expected Log.
    void SelectAppointment(TvdAppointment* item) override { Selected = item; }

    QStringList Log;
    TDateTime Date = 0;
    bool IsLoading = false;
    TvdDayViewOptions Options = 0;
    IvdTimeBlockList* Blocks = nullptr;
    QList<int> Scrolls;
    TvdAppointment* Selected = nullptr;
};

class TStandInTimeBlocks : public IvdTimeBlockList {
public:
    bool Active() const override { return true; }
    // Ignores the asked range and returns the whole list, so a test has to put in just the blocks
    // meant for its range.
    QList<TvdTimeBlockSpan> LockedBlocks(TDateTime, TDateTime) const override { return Blocks; }
    QList<TvdTimeBlockSpan> Blocks;
};

// A grid of 48 half-hour rows of 20 pixels from 00:00, below a 40-pixel header.
class TStandInGrid : public IDayViewGrid {
public:
    TViewKind ViewKind() const override { return Kind; }
    void* Canvas() const override { return nullptr; }
    void* ImageList() const override { return nullptr; }
    int TimeToRow(const QString& timeText, bool endTime) const override;
    int RowCount() const override { return 48; }
    // Both rows are included. Rows 18 to 19 give a top of 40 + 18*20 = 400 and a height of 2*20 =
    // 40. Left and width are 0, so the result is good for vertical positions alone.
    QRect RowSpan(int firstRow, int lastRow) const override
    {
        return QRect(0, 40 + firstRow * 20, 0, (lastRow - firstRow + 1) * 20);
    }
    QString GetFirstSlotTime() const override;
    QString GetEndOfDayTime() const override;
    // 48 rows of 20 pixels make the height of 960; it has to change together with RowCount and
    // RowSpan.
    QRect GetGridRect() const override { return QRect(0, 40, 800, 960); }
    int ItemLineHeight() const override { return 18; }
    TIntervals Intervals() const override { return Min30; }
    TvdAppointment* SelectedAppointment() const override { return Selected; }
    // Clears the selection just when it is this very item, so no pointer to a forgotten
    // appointment stays behind and another selection survives.
    void ForgetAppointment(TvdAppointment* item) override
    {
        if (Selected == item)
            Selected = nullptr;
    }
    void LayoutChanged() override { ++Layouts; }
    void Repaint() override { ++Repaints; }
    void InvalidateRect(const QRect&) override { ++Invalidations; }
    void PaintAppointment(TvdAppointment*, int) override { ++Paints; }
    bool HasWindow() const override { return true; }
    bool Destroying() const override { return TornDown; }
    IDayViewControl* ViewControl() const override { return View; }

    TViewKind Kind = vk1Day;
    bool TornDown = false;
    TvdAppointment* Selected = nullptr;
    IDayViewControl* View = nullptr;
    // Counts of calls: a test can check that a change caused a new layout or a mere repaint
    // without anything being drawn.
    int Layouts = 0, Repaints = 0, Invalidations = 0, Paints = 0;
};

// Adds the picks to the result in their order. With none it returns false, which means Cancel, and
// leaves the result as it was.
inline bool TRecordingDialogs::PickResources(TvdResources&, TvdResourceList& result)
{
    Log.append(QStringLiteral("pick resources"));
    for (TvdResource* r : Picked)
        result.AddToList(r);
    return !Picked.isEmpty();
}

// Rounds up to the next half-hour row: 09:00 is 32400 seconds and (32400 + 1799) / 1800 gives 18,
// while 09:10 is 33000 seconds and gives 19. Start and end times are treated alike.
inline int TStandInGrid::TimeToRow(const QString& timeText, bool) const
{
    if (timeText.isEmpty())
        return -1;
    // Text that cannot be read counts as midnight and so gives row 0, unlike empty text, which
    // gives -1.
    const int seconds = ReadTimeSeconds(timeText).value_or(0);
    return (seconds + 1799) / 1800;
}

inline QString TStandInGrid::GetFirstSlotTime() const
{
    return FormatTimeText(QString(), 0);
}

// A day fraction just short of 1, about 23:59:51, so the text stays within the same day. Read back
// as 23:59, TimeToRow gives 48, one past the last row.
inline QString TStandInGrid::GetEndOfDayTime() const
{
    return FormatTimeText(QString(), 0.9999);
}
