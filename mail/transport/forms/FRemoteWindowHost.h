// The View Mail on Server window as the running program keeps it: made on
// first use over the frame's accounts and settings (after the program
// password when the settings ask for it), shown again while it lives. Closed
// with rows listed it only hides; closed empty it goes and its account
// becomes [Program] RemoteDefault.
#pragma once
#include <QPointer>
#include <QString>

#include <memory>

class IMailFrame;
class TFrmRemote;
class TFrmRemoteForm;

class TRemoteWindowHost {
public:
    explicit TRemoteWindowHost(IMailFrame& frame);
    ~TRemoteWindowHost();

    // "View Mail on &Server...": the window, made on first use, to the front.
    void ViewMessagesonServer1Click();
    // None while no window lives.
    TFrmRemoteForm* Window() const;
    // The living window's account; false while there is none.
    bool WindowAccount(QString& account) const;

private:
    bool MakeWindow();
    void CopySettings();
    void SaveSettings();

    IMailFrame& FFrame;
    std::unique_ptr<TFrmRemote> FRemote;
    QPointer<TFrmRemoteForm> FWindow;
};
