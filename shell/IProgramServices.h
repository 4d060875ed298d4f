// What the controller asks of the program around it: the single instance, the
// restart, the desktop registration and the update check.
#pragma once
#include <QString>
#include <QStringList>

class ISingleInstance {
public:
    virtual ~ISingleInstance() = default;
    virtual bool IsFirstInstance() = 0;
    // Frees what IsFirstInstance took, at the program's end while the data
    // folder the lock lies in is still there.
    virtual void ReleaseInstance() = 0;
    // Hands the command line to the running instance; false when nobody took
    // it, and why says why.
    virtual bool SendToRunningInstance(const QStringList& arguments, QString* why) = 0;
};

class IRestart {
public:
    virtual ~IRestart() = default;
    // Starts the program again with these arguments and leaves the event loop
    // without the close sequence; false when it could not start.
    virtual bool RestartProgram(const QStringList& arguments) = 0;
};

// The desktop's default mail program, news reader and ".eml" opener.
class IRegistration {
public:
    virtual ~IRegistration() = default;
    virtual bool IsDefaultMailer() = 0;
    virtual bool RegisterDefaultMailer(bool silent) = 0;
    virtual bool RegisterDefaultNewsReader(bool silent) = 0;
    virtual bool RegisterEmlAssociation(bool silent) = 0;
};

class IUpdateCheck {
public:
    virtual ~IUpdateCheck() = default;
    // The check of the update page; silent tells only about a newer version.
    virtual void CheckForUpdate(bool silent) = 0;
};
