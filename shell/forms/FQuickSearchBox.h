// The frame's quick-search box as widgets: the box, its cover and clear
// button, the history drop-down, the restriction strip under the tab bar and
// the period and mark pop-ups, all showing one TQuickSearch.
#pragma once
#include "shell/CQuickSearch.h"
#include "shell/IFocusBox.h"

#include <QObject>
#include <functional>

class QLabel;
class QListWidget;
class QMenu;
class QWidget;
class TFrmApp;

class TQuickSearchBox : public QObject, public IFocusBox {
    Q_OBJECT
public:
    explicit TQuickSearchBox(TFrmApp& frame);
    ~TQuickSearchBox() override;

    void ReplaceFocusText(const QString& text) override;
    QString DisplayFocus() const override { return FState.DisplayFocus(); }

    TQuickSearch& State() { return FState; }
    // The history drop-down and its list.
    QWidget* PnlFilterPopup = nullptr;
    QListWidget* cbFocusHistory = nullptr;
    QMenu* PeriodMenu = nullptr;
    QMenu* TagMenu = nullptr;
    // The restriction labels by TFilterLabel, and "Show Me:".
    QList<QLabel*> FilterLabels;
    QLabel* LblShowMe = nullptr;

    // The contacts view's cards reload (they filter by the box text); unbound
    // while there is no contacts view.
    std::function<void()> OnReloadContacts;
    // "Show Quick Search Options" and the box's drop-down button.
    void BtnFilterPopupClick();
    void ClearHistory();
    void BtnFilterClearClick();
    // Esc in the frame: clears a filtered list; true when it did.
    bool EscapeInFrame();
    // Shows the state in the widgets.
    void Sync();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TQuickSearchHost Host();
    void EnsureHistory();
    bool ProcessCommand(const QString& command);
    // "/about": the contact's card under the box; false when none has that text.
    bool ShowContact(const QString& text);
    void BuildPopup();
    void BuildStrip();
    void BuildMenus();
    void PlaceCover();
    void ShowFocusPopup();
    void HideFocusPopup();
    void HistoryKey(int key);
    void LabelClicked(int label);
    void PopupUnder(QMenu* menu, QLabel* label);
    void FillTagMenu();
    void SyncStrip();
    void SyncBorder();

    TFrmApp& FFrame;
    TQuickSearch FState;
    bool FHistoryLoaded = false;
};
