// The program's own services for the controller: the single instance over the
// instance channel, the restart, the desktop registration and the update check.
#pragma once
#include "shell/IProgramServices.h"

#include <memory>

class TWebFileInfo;

class TDesktopProgramServices final : public ISingleInstance, public IRestart, public IRegistration,
                                      public IUpdateCheck {
public:
    TDesktopProgramServices();
    ~TDesktopProgramServices() override;

    bool IsFirstInstance() override;
    void ReleaseInstance() override;
    // arguments: without the program path.
    bool SendToRunningInstance(const QStringList& arguments, QString* why) override;
    // Frees the instance, starts the executable with the arguments and asks
    // the event loop to end; the instance is claimed again when the start fails.
    bool RestartProgram(const QStringList& arguments) override;

    bool IsDefaultMailer() override;
    bool RegisterDefaultMailer(bool silent) override;
    bool RegisterDefaultNewsReader(bool silent) override;
    bool RegisterEmlAssociation(bool silent) override;

    // The "Check for Update" command on the controller's settings.
    void CheckForUpdate(bool silent) override;
    TWebFileInfo& WebFileInfo() { return *Info; }

private:
    std::unique_ptr<TWebFileInfo> Info;
};
