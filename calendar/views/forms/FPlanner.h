// "Planner": the frame's year-planner pane, the grid over a strip of seven
// period buttons. It holds no data; the program hands it the event list.
#pragma once
#include <QWidget>

class QButtonGroup;
class QFrame;
class QToolButton;
class TSkin;
class TvdPlannerGrid;

class TFrmPlanner : public QWidget {
public:
    explicit TFrmPlanner(const TSkin& skin, QWidget* parent = nullptr);
    void InitSkin(const TSkin& skin);

    QFrame* PnlMain;
    TvdPlannerGrid* Planner;
    QFrame* PnlBottom;
    QToolButton* BtnYear;
    QToolButton* BtnHalf1;
    QToolButton* BtnHalf2;
    QToolButton* BtnQ1;
    QToolButton* BtnQ2;
    QToolButton* BtnQ3;
    QToolButton* BtnQ4;

private:
    void BtnYearClick();
    QList<QToolButton*> Buttons() const;
    QButtonGroup* FGroup;
};
