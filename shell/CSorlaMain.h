// The program block without windows: the instance test, the controller's
// creation, the user selection or the load sequence, the event loop, the end.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class IStartupKit;
class IUiServices;
class TFrmMain;
struct TShellServices;

// Runs the program under the existing application object. bind is called
// once the controller exists, before anything is loaded, for the program to
// bind what reads the controller; it is unbound when the controller goes.
// kit makes the start-up objects (none: the headless kit). SIGTERM, SIGINT
// and SIGHUP close the running program as a logout does.
// Returns the exit status: 0 after a normal end, 1 after a failed start.
int SorlaMain(IUiServices& ui, const TShellServices& services, const QStringList& arguments,
              const QString& executablePath, const std::function<void(TFrmMain*)>& bind = {},
              IStartupKit* kit = nullptr);
