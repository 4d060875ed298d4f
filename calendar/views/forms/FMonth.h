// "Month": the side bar's month navigator with the selected day's summary.
// It holds no data; the program answers the summary and opens the calendar.
#pragma once
#include "foundation/CDateTime.h"

#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class TSkin;
class TvdMultiMonths;

class TFrmMonth : public QWidget {
public:
    explicit TFrmMonth(const TSkin& skin, QWidget* parent = nullptr);
    ~TFrmMonth() override;
    void InitSkin(const TSkin& skin);

    // TFrmMain.UpdateMonth: the summary text of a day.
    std::function<QString(TDateTime day)> DaySummary;
    // TFrmMain.DisplayCalendarOnDate: 0 only opens the calendar.
    std::function<void(TDateTime date)> DisplayCalendarOnDate;
    // Moves the calendar view to a day; none leaves it.
    std::function<void(TDateTime date)> ShowDate;
    // TFrmMain.UpdateMonth: the calendar view moved to the date and its
    // summary shown, the selected day for 0 or less; nothing without one.
    void UpdateMonth(TDateTime date);
    // The selected day's summary again, the calendar view left where it is.
    void RefreshSummary();

    QFrame* PnlMain;
    TvdMultiMonths* MultiMonths;
    QFrame* PnlStatus;
    QLabel* LblStatus;
    QFrame* Shape1;
    QFrame* PnlShadow;
    QFrame* ShTop;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MultiMonthsSelectDays();
    TDateTime ChosenDay(TDateTime date) const;
    void ShowSummary(TDateTime day);
    void MultiMonthsDblClick();
};
