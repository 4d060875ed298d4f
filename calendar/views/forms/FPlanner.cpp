/*
 * Puts the year grid above a strip of period buttons and keeps the two in step. A click, or a
 * change of skin, runs BtnYearClick, which repaints the button faces and sets the grid's view from
 * the checked button. The skin's colours go into the grid model first, as the button faces are
 * derived from it.
 */
#include "calendar/views/forms/FPlanner.h"

#include "calendar/views/forms/FvdPlannerGrid.h"
#include "shell/CSkinTable.h"
#include "shell/CSkinnedWindows.h"
#include "shell/forms/FSkinColours.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The button's face colour, kept by a style sheet so the skin's palette cannot override it.
void Face(QToolButton* button, TColor color)
{
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; }")
                              .arg(CssColour(color)));
}

} // namespace

TFrmPlanner::TFrmPlanner(const TSkin& skin, QWidget* parent)
    : QWidget(parent), PnlMain(new QFrame(this)), Planner(new TvdPlannerGrid(PnlMain)), PnlBottom(new QFrame(this)),
      FGroup(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("FrmPlanner"));
    setWindowTitle(QStringLiteral("Planner"));
    TvdPlannerGridModel& grid = Planner->Model();
    grid.SaveSettingsToIni = false;
    grid.EventMarkerFlat = true;
    grid.EventsPanelHeight = 110;
    grid.SetFlat(true);
    PnlBottom->setFixedHeight(30);
    auto* buttons = new QHBoxLayout(PnlBottom);
    buttons->setContentsMargins(4, 3, 4, 3);
    const auto make = [&](const char* caption) {
        auto* button = new QToolButton(PnlBottom);
        button->setText(QString::fromLatin1(caption));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setMinimumWidth(60);
        // A button group is exclusive unless told otherwise, so checking one period unchecks the
        // one before.
        FGroup->addButton(button);
        buttons->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this] { BtnYearClick(); });
        return button;
    };
    BtnYear = make("Year");
    BtnHalf1 = make("1st Half");
    BtnHalf2 = make("2nd Half");
    BtnQ1 = make("Q1");
    BtnQ2 = make("Q2");
    BtnQ3 = make("Q3");
    BtnQ4 = make("Q4");
    buttons->addStretch();
    // Setting the check from code does not emit clicked, so the view is first applied by InitSkin
    // below. That call reads all seven buttons and therefore has to come after they are made.
    BtnYear->setChecked(true);
    auto* main = new QVBoxLayout(PnlMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(Planner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PnlMain, 1);
    layout->addWidget(PnlBottom);
    InitSkin(skin);
    SkinnedWindows().Add(TSkinnedWindow::Planner, this, [this](const TSkin& skin) { InitSkin(skin); });
}

QList<QToolButton*> TFrmPlanner::Buttons() const
{
    // The order must match kViews in BtnYearClick, which pairs buttons and views by index.
    return {BtnYear, BtnHalf1, BtnHalf2, BtnQ1, BtnQ2, BtnQ3, BtnQ4};
}

void TFrmPlanner::BtnYearClick()
{
    static const TPlannerView kViews[] = {pvYear, pv1stHalf, pv2ndHalf, pv1stQtr, pv2ndQtr, pv3rdQtr, pv4thQtr};
    const QList<QToolButton*> buttons = Buttons();
    const TColor panel = Planner->Model().Color();
    // With Q2 checked, index 4 gets the window colour and selects pv2ndQtr, while the other six
    // buttons get the grid's colour.
    for (int i = 0; i < buttons.size(); ++i) {
        Face(buttons[i], buttons[i]->isChecked() ? clWindow : panel);
        if (buttons[i]->isChecked())
            Planner->Model().SetPlannerView(kViews[i]);
    }
}

void TFrmPlanner::InitSkin(const TSkin& skin)
{
    const TColor s = SkinTableColour(skin, 66);
    const TColor t = SkinTableColour(skin, 67);
    TvdPlannerGridModel& grid = Planner->Model();
    const TColor plannerColor = BlendColor(s, 0xE0E0E0);
    grid.SetColor(plannerColor);
    grid.EvenMonthColor = BlendColor(s, 0xF0F0F0);
    grid.OddMonthColor = s;
    grid.SetWeekEndColor(MixColors(MixColors(s, 0xFF8080), s));
    grid.SetWeekEndFontColor(t);
    grid.MonthHeadingColor = plannerColor;
    grid.MonthBorderColor = MixColors(plannerColor, t);
    grid.HeadingColor = plannerColor;
    // The selector ties the rule to the object name set in the constructor, so the child widgets
    // do not pick up this background.
    setStyleSheet(QStringLiteral("#FrmPlanner { background: %1; color: %2; }").arg(CssColour(plannerColor), CssColour(t)));
    PnlBottom->setStyleSheet(QStringLiteral("background: %1;").arg(CssColour(plannerColor)));
    // This comes after SetColor because the faces of the unchecked buttons use the model's colour.
    // The checked period is kept and simply applied again.
    BtnYearClick();
    Planner->update();
}
