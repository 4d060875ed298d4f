// The progress window in the running program: made on the frame the first
// time it is asked for, over the task registry and the network log, skinned
// with the program. A check that ended in error brings its Log page, the
// frame's close hides it with the other tool windows; with the frame it is
// the busy state's view.
#pragma once
#include "mail/transport/forms/FNetworkBusyView.h"

#include <QPointer>
#include <functional>

class IMailFrame;
class TFormUiServices;
class TFrmErrors;
class TFrmErrorsForm;

class TProgressWindowHost {
public:
    // tasks: the registry bound as the progress tasks; none: no window.
    TProgressWindowHost(TFormUiServices& ui, std::function<TFrmErrors*()> tasks);
    ~TProgressWindowHost();

    // The window goes; with a frame's mail side the next one is made over it.
    void Bind(IMailFrame* mail);
    TFrmErrorsForm* Window() const;
    // The window, made on first use; none without a frame or a registry.
    TFrmErrorsForm* EnsureWindow();
    INetworkBusyView& BusyView() { return FBusyView; }

private:
    void FreeWindow();

    TFormUiServices& FUi;
    std::function<TFrmErrors*()> FTasks;
    IMailFrame* FMail = nullptr;
    QPointer<TFrmErrorsForm> FWindow;
    TNetworkBusyView FBusyView;
};
