// The calendar screen of the frame: the calendar manager docked in
// PnlMainPIM, switched by the frame's views 6, 7 and 8 between the calendar,
// task and month sets of parts. "Show Calendar", "Show Tasks", their toolbar
// buttons, the folder tree's view folders and the Today page's links reach
// it; leaving the calendar panel, or another pane shown there, closes it
// (the next visit makes a new one over the calendars as they are then).
#pragma once
#include "shell/ICalendarViews.h"

#include <QObject>
#include <QPointer>

class TFormUiServices;
class TFrmApp;
class TFrmCalendar;
class TFrmCalendarDB;
class TFrmCalendarDBForm;
class TvdCalendarManager;
class TvdDayViewControl;
class TvdTaskGridControl;
class QWidget;

class TCalendarScreen : public QObject, public ICalendarViews {
public:
    TCalendarScreen(TFormUiServices& ui, TFrmCalendarDB& db);
    ~TCalendarScreen() override;

    // The calendar form in PnlMainPIM and its manager, while shown.
    TFrmCalendarDBForm* Form() const;
    TvdCalendarManager* Manager() const;
    // The manager's grids, for the views that print or drive them.
    TvdDayViewControl* View() const;
    TvdTaskGridControl* Pad() const;

    // ICalendarViews
    void ApplyView(int view) override;
    void DisplayCalendar() override;
    void DisplayDiary() override;
    void DisplayTasks() override;
    void DisplayYear() override;
    void DisplayCalendarOnDate(double date) override;
    void SetMiniCalendarDate(double date) override;
    // "Show Mini Calendar": opens the mini calendar, or closes the open one.
    void ToggleMiniCalendar();
    TFrmCalendar* MiniCalendar() const;
    void CloseCalendarWindows() override;

protected:
    // Closes the manager and the mini calendar; the screen opens only while active.
    void Reset(bool active);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TvdCalendarManager* EnsureManager();
    TFrmCalendarDBForm* MakeManager(TFrmApp& frame, QWidget& host);
    void Display(int view);
    void CloseManager();
    void MarkMiniCalendar(bool shown);

    TFormUiServices& FUi;
    TFrmCalendarDB& FDB;
    bool FActive = false;
    QPointer<QWidget> FManager; // the TFrmCalendarDBForm
    QPointer<QWidget> FMini;    // the TFrmCalendar
};
