// The cancelable progress window of long local work (compacting folders), as
// the controller holds it: the cancel mark the work polls, the bar's percent,
// and the window made by the forms layer (bound in app/). Without a bound
// maker the work runs with no window and the mark stays clear.
#pragma once
#include <QString>
#include <functional>
#include <memory>

class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;
    virtual void SetProgress(int percent) = 0;
};

// Makes the window with its label text; onCancel is its "Cancel".
using TProgressWindowMaker =
    std::function<std::unique_ptr<IProgressWindow>(const QString& text, std::function<void()> onCancel)>;

class TProgressWindows {
public:
    void SetMaker(TProgressWindowMaker maker) { FMaker = std::move(maker); }

    // Frees an open window, clears the cancel mark and shows a new one.
    void CreateProgressWindow(const QString& text);
    void FreeProgressWindow();
    void SetProgress(int percent);
    bool CancelRequested() const { return FCancel; }
    // "Cancel" or Escape in the window; also a close asked while the work runs.
    void Cancel() { FCancel = true; }

private:
    TProgressWindowMaker FMaker;
    std::unique_ptr<IProgressWindow> FWindow;
    bool FCancel = false;
};
