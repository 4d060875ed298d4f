// The calendar view of the frame until the calendar screen hosts it: "Show
// Calendar", the Calendar toolbar button and the folder tree's "Calendar"
// dock a day view over the calendars into PnlMainPIM and switch to view 6;
// leaving the view, or another pane shown in the panel, closes it.
#pragma once
#include "app/IBindingUnit.h"

#include <QObject>
#include <QPointer>

class TCalendarBindings;
class TFormUiServices;
class TMailUiBindings;
class TvdDayViewControl;
class QWidget;

class TCalendarViewBindings final : public QObject, public IBindingUnit {
public:
    TCalendarViewBindings(TFormUiServices& ui, const TMailUiBindings& mail, const TCalendarBindings& calendar);
    ~TCalendarViewBindings() override;

    void Bind(TFrmMain* main) override;
    // TFrmApp.DisplayCalendar.
    void DisplayCalendar();
    TvdDayViewControl* View() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseView();

    TFormUiServices& FUi;
    const TMailUiBindings& FMail;
    const TCalendarBindings& FCalendar;
    bool FBound = false;
    QPointer<QWidget> FView; // the TvdDayViewControl
};
