// The filter manager: one page per filter list, each a tree of its rules with
// check boxes. It edits the controller's lists in place; OK saves them to
// "filters.ini", Cancel (and the close box) reads them back from the file.
#pragma once
#include "automation/IFilterTree.h"
#include "automation/forms/FAutomationHost.h"

#include <QDialog>
#include <array>

class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TFilterRuleList;
class TtwFilter;

inline constexpr int kFilterPages = 8;

class TFrmFilters : public QDialog, public IFilterTrees {
    Q_OBJECT
public:
    explicit TFrmFilters(const TAutomationHost& host, QWidget* parent = nullptr);
    ~TFrmFilters() override;

    QTabWidget* PC = nullptr;
    std::array<QTreeWidget*, kFilterPages> Trees{};
    QWidget* PnlMain = nullptr;
    QLabel* LblPass = nullptr;
    QPushButton* BtnNewFilter = nullptr;
    QPushButton* BtnAddScript = nullptr;
    QPushButton* BtnEditFilter = nullptr;
    QPushButton* BtnDeleteFilter = nullptr;
    QPushButton* BtnRun = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    QMenu* PopupFilters = nullptr;

    // The tree and list of the active page.
    QTreeWidget* GetActiveTree() const;
    TFilterRuleList* ActiveList() const;
    void UpdateFilterTrees();
    void UpdateFilterItem(TtwFilter& rule);
    TtwFilter* FocusedRule() const;

    void BtnNewFilterClick();
    void BtnEditFilterClick();
    void BtnAddScriptClick();
    void BtnDeleteFilterClick();
    void Duplicate1Click();
    void CopyTo(int kind);
    void MenuEnableClick(bool enable);
    void PopupFiltersPopup();
    // Moves the first selected rule of the source tree to the row at the
    // drop point of the active tree.
    void InTreeDragDrop(QTreeWidget* source, const QPoint& at);
    void BtnRunClick();
    void BtnOKClick();
    void BtnCancelClick();

    // --- IFilterTrees ---
    IFilterTreeItem* InsertTopItem(int kind) override;
    void Rebuild() override { UpdateFilterTrees(); }

    void reject() override { BtnCancelClick(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreatePages();
    void CreateButtons();
    void CreatePopup();
    void ForgetTreeItems();
    void SavePlacement();
    std::vector<TtwFilter*> SelectedRules() const;

    TAutomationHost FHost;
    std::array<QAction*, kFilterPages> FCopyTo{};
    QAction* FDeleteAction = nullptr;
    QAction* FDuplicateAction = nullptr;
    QMenu* FCopyMenu = nullptr;
};
