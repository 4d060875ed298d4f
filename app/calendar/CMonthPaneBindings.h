// The side bar's month pane: made for section 1 when the frame docks its
// panes; its day summary reads the main calendar, and a double click or
// Enter opens the calendar view on the chosen day.
#pragma once
#include "app/IBindingUnit.h"

#include <QPointer>
#include <functional>

class QWidget;
class TCalendarBindings;
class TCalendarManagerBindings;
class TFormUiServices;
class TFrmApp;
class TFrmMonth;

class TMonthPaneBindings final : public IBindingUnit {
public:
    TMonthPaneBindings(TFormUiServices& ui, const TCalendarBindings& calendar, TCalendarManagerBindings& view);
    ~TMonthPaneBindings() override;

    void Bind(TFrmMain* main) override;
    TFrmMonth* Pane() const;

private:
    QWidget* CreateMonthPane(TFrmApp& frame);
    void Connect();
    void RefreshMonth();

    TFormUiServices& FUi;
    const TCalendarBindings& FCalendar;
    TCalendarManagerBindings& FView;
    std::function<QWidget*(int, TFrmApp&)> FOtherPanes;
    QPointer<QWidget> FPane; // the TFrmMonth
    bool FBound = false;
};
