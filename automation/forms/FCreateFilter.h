// "Create Filter": one rule as up to six condition rows and six action rows,
// for a new rule of a list or for a rule edited in place (search mode for a
// search definition). A thin view over CCreateFilter.
#pragma once
#include "automation/CCreateFilter.h"
#include "automation/forms/FAutomationHost.h"

#include <QDialog>
#include <QPoint>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

class TFrmCreateFilter : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCreateFilter(const TAutomationHost& host, QWidget* parent = nullptr);
    ~TFrmCreateFilter() override;

    // A new rule at the top of the list of that kind; true after OK.
    bool NewFilter(const QString& header, const QString& search, QWidget* centreOn, int listKind);
    // The rule edited in place.
    void EditFilter(TtwFilter& rule, QWidget* centreOn);

    void Init();
    void FillFilterValues(TtwFilter& rule);
    void BtnOKClick();
    void BtnCloseClick();
    void SetPosition(QWidget* control);
    // Another window fitted under the dialog: left edge + 4, 8 pixels narrower.
    void FitWindow(QWidget* window) const;

    // The boxes as they show now.
    TCreateFilterState State() const;
    bool SearchMode() const { return FSearchMode; }

    std::array<QWidget*, kFilterRows> PnlFilter{};
    std::array<QComboBox*, kFilterRows> cbHeader{};
    std::array<QComboBox*, kFilterRows> cbData{};
    std::array<QCheckBox*, kFilterRows> cbCase{};
    std::array<QCheckBox*, kFilterRows> cbReverse{};
    std::array<QComboBox*, kFilterRows - 1> cbBoolFil{};
    std::array<QWidget*, kFilterRows> PnlAction{};
    std::array<QComboBox*, kFilterRows> cbAction{};
    std::array<QComboBox*, kFilterRows> cbDest{};
    std::array<QCheckBox*, kFilterRows - 1> cbBoolAct{};
    QComboBox* cbAccount = nullptr;
    QComboBox* cbMatchType = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnClose = nullptr;
    QLabel* Label3 = nullptr;
    QFrame* Shape = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void CreateHeader();
    void CreateRow(int row);
    void ShowState(const TCreateFilterState& state);
    void cbHeader1Change(int row);
    void cbAction1Change(int row);
    void cbBoolFil1Change();
    void ShowValue(int row, const QString& text);
    void Run(QWidget* centreOn);

    TAutomationHost FHost;
    TFilterChoices FChoices;
    TtwFilter* FRule = nullptr;
    std::unique_ptr<TtwFilter> FNewRule;
    int FListKind = -1;
    bool FSearchMode = false;
    bool FFilling = false;
    QPoint FDragFrom;
};
