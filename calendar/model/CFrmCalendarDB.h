// The calendar's storage: it reads every calendar's record files into the
// item collections at start, answers each request of the data action by
// changing the records in memory, and writes the files when the controller
// saves its databases. It owns the model-side components of the calendar
// (data action, reminder, time blocks, categories, date ranges, templates,
// resource groups) and the list of calendars.
#pragma once
#include "calendar/model/CtwCalendarUsers.h"
#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdDataAction.h"
#include "calendar/model/CvdEventExtras.h"
#include "calendar/model/CvdReminder.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdSmallClasses.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/model/CvdTimeBlocks.h"
#include "calendar/model/ICalendarHost.h"
#include "shell/IPimServices.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class TvdRecurrence;
class TvdRecurrences;

class TFrmCalendarDB : public QObject, public ICalendarData {
public:
    explicit TFrmCalendarDB(ICalendarHost& host, QObject* parent = nullptr);
    ~TFrmCalendarDB() override;

    // Components.
    TvdDataAction DataAction;
    TvdReminder Reminder;
    TvdTimeBlockList TimeBlockList;
    TvdCategoryList EventCategoryList;
    TvdDateRangeList DateRangeList;
    TvdApptTemplateList ApptTemplateList;
    TvdResourceGroupList ResourceGroupList;
    TvdResourceGroupList ResourceTemplateList;
    TtwCalendarUsers CalendarUsers;
    // The day view's resources: resource n shows calendar n.
    TvdResources Resources;

    TDateTime LoadWindowStart = 1.0;
    TDateTime LoadHorizon = 0;
    // The horizon from now, as at creation; the program fixes it again once
    // the calendar reads the controller's clock.
    void FixLoadHorizon();

    ICalendarHost& Host() const { return FHost; }
    TvdAppointments* AppointmentsOf(int resource) const;
    TvdTasks* TasksOf(int resource) const;

    // Record access.
    TtwFileDataSet* DataSetForEvent(const TvdCustomEvent& item) const;
    TtwFileDataSet* MainDataSet() const { return CalendarUsers.EventsFileAt(0); }
    TtwFileDataSet* MainRecurrenceFile() const { return CalendarUsers.RecurrenceFileAt(0); }
    TvdCustomEvent* FindEventByID(const QString& eventID) const;
    void SaveRecord(TvdCustomEvent& item);
    // While a batch is open, saved items refresh the month pane and publish
    // their shared calendar once, when the last batch closes: an import
    // stores thousands of items, and each refresh reads every item.
    class TBatch {
    public:
        explicit TBatch(TFrmCalendarDB& db);
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        TFrmCalendarDB& FDb;
    };

    // Loading and saving.
    void LoadResources();
    void Refresh();
    void LoadCalendarItems(TvdResource& resource);
    bool SaveResources(QString* error);
    // Why calendars could not be read at the last load, one line each.
    const QStringList& LoadFailures() const { return FLoadFailures; }
    void SetTaskSortString(TvdTask& task) const;

    // The records (CCalendarRecords.cpp).
    void WriteEventFields(TtwFileDataSet& file, const TvdCustomEvent& item) const;
    // False when the record cannot be read; the item is then incomplete.
    bool ReadRecord(TvdCustomEvent& item, TtwFileDataSet& file, bool seriesOfMain = false) const;
    void ReadFontFields(TvdCustomEvent& item, TtwFileDataSet& file) const;
    void WriteRecurrenceFields(TtwFileDataSet& file, const TvdRecurrence& rule, const QString& resourceID) const;
    void ReadRecurrenceFields(TvdRecurrence& rule, TtwFileDataSet& file) const;
    void SaveSeriesRecord(TvdCustomEvent& item);
    // The series record of a rule of calendar n, written or replaced.
    void SaveSeries(TvdRecurrence& rule, int calendar);
    void DeleteEvent(const TvdCustomEvent& item) const;
    static std::optional<QString> RepairTimeText(const QString& text);

    // Requests and the managers' handlers (CCalendarDataActions.cpp).
    void DataActionDataAction(TvdPersistent* sender, TvdDataActionVerb verb, bool& success);
    void DataActionBeforeLoadData() { TimeBlockList.SetActive(false); }
    void DataActionAfterLoadData() { TimeBlockList.SetActive(true); }
    void OnAfterCreateItem(TvdCustomEvent& item) const;
    void CalendarManagerMouseDownTask(TvdTask& task, int column);
    void CalendarManagerAfterApptEdit(TvdAppointment& appointment);
    void CalendarManagerAfterApptDelete();
    void CalendarManagerAfterTaskEdit() { FHost.RedrawToday(); }
    void CalendarManagerAfterTaskDelete() { FHost.RedrawToday(); }
    static void CalendarManagerBeforeApptResourceChange(bool& allow) { allow = false; }
    void DeleteSeriesRecords(const TvdCustomEvent& item, const QString& recurrenceID);
    void DeleteSharedCopies(const TvdCustomEvent& item);

    // Shared calendars (CCalendarShares.cpp).
    void LoadAdditionalUsers();
    void AddResource(const QString& definition, int index);
    bool PublishIfNeeded(TtwCalendarUser* user, QString* error = nullptr);
    void WritePublishCopies(TtwCalendarUser& user);
    void CopySiblingViewer(TtwCalendarUser& user);

    // ICalendarData: the calendar's entries; those of the planner, notes and
    // diaries belong to the windows and do nothing here.
    void LoadCalendars() override { LoadResources(); }
    bool SaveCalendars(QString* error) override { return SaveResources(error); }
    void LoadPlannerSettings() override {}
    bool SavePlannerSettings(QString*) override { return true; }
    void LoadNotes() override {}
    bool SaveNotes(QString*) override { return true; }
    void LoadDiaries() override {}
    bool SaveDiaries(QString*) override { return true; }
    void ReloadChangedCalendar() override;
    void RefreshCalendars() override;

private:
    struct TCalendarItems {
        std::unique_ptr<TvdAppointments> Appointments;
        std::unique_ptr<TvdTasks> Tasks;
    };
    void SetupComponents();
    TvdResource* ResourceAt(int index);
    void TrimResources(int count);
    void ReadAppointment(TvdAppointments& appointments, TtwFileDataSet& file);
    void ReadTask(TvdTasks& tasks, TtwFileDataSet& file);
    void LoadSeries(TvdResource& resource, TtwFileDataSet& file, bool isTask);
    TtwCalendarUser* UserOf(const TvdCustomEvent& item) const;
    TvdRecurrence* RuleOf(const TvdCustomEvent& item) const;
    bool LocateItem(const TvdCustomEvent& item, TtwFileDataSet& file) const;
    void WriteSeries(TtwCalendarUser& user, TvdRecurrence& rule, const QString& resourceID);
    bool InvitationChanged(const TvdCustomEvent& item, TtwFileDataSet& file) const;
    void SortTasks(TvdTasks& tasks) const;
    void ReportLoadFailure(const QString& text);

    ICalendarHost& FHost;
    int FBatchDepth = 0;
    bool FRefreshDue = false;
    QList<TtwCalendarUser*> FPublishDue;
    std::vector<TCalendarItems> FItems;
    QStringList FLoadFailures;
};
