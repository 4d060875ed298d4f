// The busy state the frame shows while any network work runs: the check
// command off, the cancel commands on, the progress bar captioned and, when
// the user asks for it, the progress window shown for the time of the work.
#pragma once

// What the frame does for the busy state; app/ binds the frame's.
class INetworkBusyView {
public:
    virtual ~INetworkBusyView() = default;
    // busy: the check item and button off (the button hidden), the cancel
    // items and button on; otherwise the other way round.
    virtual void ShowBusyControls(bool busy) = 0;
    // The frame's progress bar with its percentage caption (value kept), or
    // reset to 0 without it.
    virtual void ShowProgressCaption(bool shown) = 0;
    // The frame's progress bar at percent, with the "n%" caption or none.
    virtual void ShowProgressValue(int percent, bool withCaption) = 0;
    virtual bool ProgressWindowVisible() const = 0;
    virtual void ShowProgressWindow() = 0;
    virtual void HideProgressWindow() = 0;
    // The online item's check mark and the online button's pictures.
    virtual void ShowOnlineState(bool online) = 0;
    // The Today page or the quick guide shown again, so that their counts are fresh.
    virtual void RefreshOverview() = 0;
};

class TNetworkBusyState {
public:
    INetworkBusyView* View = nullptr;

    bool NetworkBusy() const { return FBusy; }
    // The frame shows the busy controls: from the first begin of work to the
    // end of its last job.
    bool ControlsBusy() const { return FControlsBusy; }
    // Set when a mail check starts, cleared when the network work really ended.
    bool CheckRunning = false;

    // True when the state was newly entered. showWindow: [Program] ErrorsWhileOnline.
    bool DoGoOnline(bool showWindow);
    // workLeft: the progress window still has rows; the controls wait for
    // the last one. Always true.
    bool DoGoOffline(bool workLeft, bool showWindow);

private:
    bool FBusy = false;
    bool FControlsBusy = false;
    // The progress window was hidden when the work began: only then does
    // the end of the work hide it again.
    bool FWindowOpenedByBusy = false;
};
