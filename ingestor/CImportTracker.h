// Progress of an import run, shown through whatever sink the window attaches:
// two bars (overall and current folder), two labels and an event pump.
#pragma once
#include <QString>

class IImportProgressSink {
public:
    virtual ~IImportProgressSink() = default;
    // bar 0 is the overall bar, 1 the current folder's
    virtual void SetBarMaximum(int bar, int maximum) = 0;
    virtual void SetBarPosition(int bar, int position) = 0;
    virtual void SetActionText(const QString& text) = 0;
    virtual void SetMessageText(const QString& text) = 0;
    virtual void ProcessPendingEvents() = 0;
};

class TImportTracker {
public:
    enum TBar { OverallBar = 0, CurrentBar = 1 };

    void SetSink(IImportProgressSink* sink) { Sink = sink; }
    // Events are pumped only with an application attached.
    void SetApplication(bool attached) { Application = attached; }

    void SetAction(const QString& text);
    void SetMessage(const QString& text);
    void KeepResponsive();
    void StepIt();
    void MoreItems(int n, bool currentOnly);
    void LessItems(int n, bool currentOnly);
    void ResetCurrent();
    void ResetAll();

    int Maximum(TBar bar) const { return Bars[bar].Maximum; }
    int Position(TBar bar) const { return Bars[bar].Position; }

private:
    struct TBarState {
        int Maximum = 0;
        int Position = 0;
    };
    void ChangeMaximum(TBar bar, int delta);
    void Show(TBar bar);

    IImportProgressSink* Sink = nullptr;
    bool Application = false;
    TBarState Bars[2];
    int UpdateCount = 0;
    int PumpInterval = 5;
};
