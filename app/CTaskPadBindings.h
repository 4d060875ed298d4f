// The tasks view of the frame until the calendar screen hosts the task pad:
// "Show Tasks", the Tasks toolbar button and the folder tree's "Tasks" dock a
// task pad over the main calendar's tasks into PnlMainPIM and switch to view
// 7; leaving the view closes the pad.
#pragma once
#include "app/IBindingUnit.h"

#include <QObject>
#include <QPointer>

class TCalendarBindings;
class TFormUiServices;
class TMailUiBindings;
class TvdTaskGridControl;
class QWidget;

class TTaskPadBindings final : public QObject, public IBindingUnit {
public:
    TTaskPadBindings(TFormUiServices& ui, const TMailUiBindings& mail, const TCalendarBindings& calendar);
    ~TTaskPadBindings() override;

    void Bind(TFrmMain* main) override;
    // TFrmApp.DisplayTasks.
    void DisplayTasks();
    TvdTaskGridControl* Pad() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClosePad();

    TFormUiServices& FUi;
    const TMailUiBindings& FMail;
    const TCalendarBindings& FCalendar;
    bool FBound = false;
    QPointer<QWidget> FPad; // the TvdTaskGridControl
};
