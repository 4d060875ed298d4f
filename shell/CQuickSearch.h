// The quick-search box at the end of the frame's tab bar, without its
// widgets: the view switches and filter text, the delay before the filter
// runs, the slash commands, the history and the look of the box and of the
// restriction labels. The frame's widgets show this state and feed it events.
#pragma once
#include "foundation/FtwColors.h"
#include "shell/CViewSwitches.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class IMessageListView;
struct TMarksSettings;

// The border drawn around the box.
enum class TBoxBorder { Normal, Popup, Failed };

enum class TBoxKey { Up, Down, Escape, Enter, Space, Other };

// One restriction label of the strip under the tab bar.
enum TFilterLabel { flUnread, flAttachments, flPeriod, flMark, flSubFolders, flCount };

struct TFilterLabelLook {
    QString Caption;
    bool Opaque = false;
    bool Enabled = true;
    // The mark's colour behind a chosen mark; -1 none.
    TColor Colour = -1;
};

// The captions of the period items, "All" first.
const QStringList& PeriodCaptions();
// The pop-up's item names ("MenuAllTime", "MenuDays0" ...).
const QStringList& PeriodItemNames();

// What the box drives.
struct TQuickSearchHost {
    // The controller's main view (TMainViewKind).
    std::function<int()> View;
    // The one-shot delay timer.
    std::function<void(int interval)> StartTimer;
    std::function<void()> StopTimer;
    std::function<bool()> TimerActive;
    // None while no list is bound.
    std::function<IMessageListView*()> List;
    // The contacts view reloads its cards (it filters by the box text).
    std::function<void()> ReloadContacts;
    // Other views: the default folder opens in a tab so that the search has a list.
    std::function<void()> OpenDefaultFolder;
    // The command text without its "/"; true when it ran.
    std::function<bool(const QString& command)> ProcessCommand;
    // The history as comma text, stored as "FocusHistory".
    std::function<void(const QString& commaText)> StoreHistory;
};

class TQuickSearch {
public:
    explicit TQuickSearch(TQuickSearchHost host) : FHost(std::move(host)) {}

    // --- state ---
    QString Text;
    TViewSwitches Switches;
    QStringList History;
    TBoxBorder Border = TBoxBorder::Normal;
    // The box has the keyboard focus (the frame keeps it current).
    bool Focused = false;
    bool PopupOpen = false;
    bool CoverVisible = true;
    bool ClearVisible = false;
    bool StripVisible = false;

    // --- what the box holds ---
    QString DisplayFocus() const;
    QString DisplayFocusCommand() const;
    bool IsCommand() const { return Text.startsWith(u'/'); }
    bool Bold() const { return IsCommand(); }
    bool IsFocusEnabled() const;
    // The switches with the box's filter text, as the list reads them.
    TViewSwitches ListSwitches() const;

    // --- the delay timer ---
    int RefreshInterval() const;
    void RestartTimer();
    void TimerRefreshTimer();

    // --- typing and keys ---
    void ViewTextChange(const QString& text);
    // The key's step in the box; true when the history drop-down is to open or close.
    bool EditViewKeyUp(TBoxKey key);
    // False when the command failed (the border turns red until the next tick).
    bool RunFocusCommand();
    // "/ab " becomes "/about "; true when the text changed.
    bool AutoExpandFocusCommand();

    // --- look ---
    void SetCommandMode();
    void ToggleContentPresent();

    // --- entering and leaving ---
    void EditViewEnter();
    void EditViewExit();
    void UnfocusEditView();

    // --- the history drop-down ---
    void ShowFocusPopup();
    void HideFocusPopup();
    void LoadHistory(const QString& commaText);
    // The entry's index afterwards to select, -1 when none remain.
    int DeleteHistoryEntry(int index);
    // Loads the entry into the box and runs it when it is a command.
    void ChooseHistoryEntry(int index);
    void ClearHistory();

    // --- the restrictions ---
    void BtnFilterClearClick();
    void ToggleUnread();
    void ToggleAttachments();
    void ToggleSubFolders();
    void SetPeriod(int period);
    void SetMark(int mark);
    QList<TFilterLabelLook> SetFilterButtons(const TMarksSettings& marks) const;

private:
    void AddToHistory(const QString& text);
    void StoreHistory();
    IMessageListView* List() const;

    TQuickSearchHost FHost;
    // Set by Up and Down: the next leaving of the box adds nothing to the history.
    bool FArrowKey = false;
};
