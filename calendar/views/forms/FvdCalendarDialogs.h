// The windows behind the calendar model's dialogs: the questions, the
// conflict list, the attachment list and the event editors.
#pragma once
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/views/forms/FvdBaseEventEditor.h"

class QWidget;
class TvdImageList;

class TvdCalendarDialogs : public ICalendarDialogs {
public:
    int AskTwoOptions(const QString& caption, const QString& message, const QString& firstOption,
                      const QString& secondOption) override;
    int ShowConflicts(const QList<TvdCustomEvent*>& items) override;
    int ShowSharedEvent() override;
    bool PickResources(TvdResources& resources, TvdResourceList& result) override;
    bool EditResource(TvdResource& resource) override;
    std::unique_ptr<IvdReminderWindow> CreateReminderWindow(const TvdReminderWindowSetup& setup) override;
    bool EditAttachments(TvdAttachmentList& list, bool viewOnly) override;
    bool PickTemplate(TvdApptTemplateList& list, int& index) override;
    int MessageBox(const QString& caption, const QString& text, TMessageKind kind, int buttons) override;
    void Beep() override;
    int EditRecurrence(TvdRecurrence& rule, const TvdRecurrenceEditorSetup& setup) override;
    bool EditTimeBlocks(TvdTimeBlocks& blocks) override;
    std::unique_ptr<IvdItemEditor> CreateTaskEditor(TvdTask& task) override;
    std::unique_ptr<IvdItemEditor> CreateAppointmentEditor(TvdAppointment& item, const QString& className,
                                                           TIntervals intervals) override;

    // What the editors are given: the calendar's categories, the address books.
    TvdEditorServices EditorServices;
    // The calendars' time blocks and icons the resource editor shows; each may be none.
    TvdTimeBlocks* TimeBlocks = nullptr;
    TvdImageList* ResourceImages = nullptr;

    // The window the dialogs open over: the active one.
    static QWidget* Owner();
};
