// The side bar's month pane in the program: made for section 1 when the
// frame docks its panes; its day summary reads the main calendar, and a
// double click or Enter opens the calendar view on the chosen day.
#pragma once
#include <QPointer>

class QWidget;
class TCalendarScreen;
class TFrmApp;
class TFrmCalendarDB;
class TFrmMonth;

class TMonthPaneLinks {
public:
    TMonthPaneLinks(TFrmCalendarDB& db, TCalendarScreen& view) : FDB(db), FView(view) {}
    virtual ~TMonthPaneLinks() = default;

    TFrmMonth* Pane() const;

protected:
    QWidget* CreateMonthPane(TFrmApp& frame);
    // Ties the pane to the calendar and its screen, or unties it.
    void ConnectPane(bool bound);
    // TFrmMain.RefreshMonth: the main calendar's days in bold, then the summary.
    void RefreshMonth();

private:
    TFrmCalendarDB& FDB;
    TCalendarScreen& FView;
    QPointer<QWidget> FPane; // the TFrmMonth
};
